/*
 * Prints a list control page by page on a QPrinter. Each page has a header band with the title
 * (and optionally the model listing), column headings, rows, and a footer band with the page
 * number and print time. PrintList drives the job: it asks for a printer, scales the three font
 * sizes from screen to printer resolution, and sizes each column in widths of the list font's "X".
 * StartPage begins the painter or moves to a new page, and draws the footer first so that bottom
 * marks the lowest line a row may use. A listing too long to share a page with a row is printed
 * once across pages by PrintListingPages, and the rows follow it.
 */
#include "output/list_printer.h"

#include "output/print_target.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quorvel {
namespace {

constexpr ColorRef kConfiguredBandFill = 255; // pure red, whatever the profile says
constexpr int kRuleGap = 2;                   // screen pixels between a column rule and the column's text

// A rectangle given by its edges, right and bottom outside it.
QRect EdgeRect(int left, int top, int right, int bottom)
{
    // EdgeRect(0, 10, 100, 30) is 100 by 20, covering pixels 0 to 99 and 10 to 29.
    return QRect(left, top, right - left, bottom - top);
}

void DrawTextLine(QPainter& dc, const QFont& font, const std::string& text, const QRect& cell, int align)
{
    dc.setFont(font);
    dc.setPen(Qt::black);
    // Each call sets the font and a black pen, so no painter state carries over from one line to
    // the next.
    dc.drawText(cell, align | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromUtf8(text.c_str()));
}

// A horizontal or vertical line of the given width, its end point left out.
void Line(QPainter& dc, int x1, int y1, int x2, int y2, int width)
{
    // As on the canvas, the width lies centred across the line and the end point is left out: x 10
    // from y 0 to 20 at width 1 fills rows 0 to 19.
    const int before = width / 2;
    if (x1 == x2) {
        dc.fillRect(QRect(x1 - before, std::min(y1, y2), width, std::abs(y2 - y1)), Qt::black);
    } else {
        dc.fillRect(QRect(std::min(x1, x2), y1 - before, std::abs(x2 - x1), width), Qt::black);
    }
}

void FrameRect(QPainter& dc, const QRect& rect)
{
    // An empty rectangle paints nothing. The four 1-pixel edges use QRect's inclusive right() and
    // bottom(), so the frame lies on the rectangle's last row and column.
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    dc.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Qt::black);
    dc.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), Qt::black);
    dc.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), Qt::black);
    dc.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), Qt::black);
}

int Alignment(ListColumn::Format format)
{
    if (format == ListColumn::kCenter) {
        return Qt::AlignHCenter;
    }
    // Any format other than kCenter or kRight is left-aligned.
    return format == ListColumn::kRight ? Qt::AlignRight : Qt::AlignLeft;
}

std::string Cut(std::string text, std::size_t limit)
{
    if (text.size() > limit) {
        text.resize(limit);
    }
    return text;
}

bool RunListPrintDialog(QPrinter& printer, QWidget* owner, const DialogRunner& runner)
{
    QPrintDialog dialog(&printer, owner);
    // The dialog offers no page range, selection or current page, because PrintList always prints
    // every row; printing to a file stays available.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return RunDialog(dialog, runner) == QDialog::Accepted;
}

std::string FooterTime(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    char text[64];
    // The date is written day/month/year, then two spaces, then 24-hour time. m_timePrint is taken
    // in UTC, so the footer shows UTC.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d:%02d", date.day(), date.month(), date.year(),
                  clock.hour(), clock.minute(), clock.second());
    return text;
}

} // namespace

CListPrinter::CListPrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The printer starts in portrait. Configure may switch it to landscape through CheckPL.
    m_printer->setPageOrientation(QPageLayout::Portrait);
}

CListPrinter::~CListPrinter() = default;

void CListPrinter::Configure(const SpectrumGlobals& globals)
{
    settings = globals;
    // Face names are cut to kMaxFace bytes. The other settings are kept as given.
    settings.HeaderFontFace = Cut(globals.HeaderFontFace, kMaxFace);
    settings.FooterFontFace = Cut(globals.FooterFontFace, kMaxFace);
    settings.ListFontFace = Cut(globals.ListFontFace, kMaxFace);
    SetOrientation(globals.CheckPL != 0);
    // Both band fills are forced to red, whatever colour the profile holds.
    m_crHeaderFill = kConfiguredBandFill;
    m_crFooterFill = kConfiguredBandFill;
}

bool CListPrinter::SetOrientation(bool landscape)
{
    if (!m_printer) {
        return false;
    }
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return true;
}

bool CListPrinter::SelectPrinter(QWidget* owner)
{
    // A set m_selectPrinter hook replaces the print dialog entirely.
    const bool chosen =
        m_selectPrinter ? m_selectPrinter(*m_printer, owner) : RunListPrintDialog(*m_printer, owner, m_runDialog);
    if (!chosen) {
        return false;
    }
    // The flag is set as soon as a printer is chosen, even if replacing the print file is then
    // declined. ScaleFontSize gives -1 until it is set.
    m_bHavePrinter = true;
    return ConfirmReplacePrintFile(*m_printer, owner, m_runDialog);
}

void CListPrinter::AutoSizeColumns()
{
    const int count = m_hListCtrl->GetColumnCount();
    for (int i = 0; i < count; ++i) {
        m_hListCtrl->AutoSizeColumn(i);
    }
}

int CListPrinter::GetColumnTextLength(int column) const
{
    // Returns 0 without a control or header and -1 for a column out of range. Otherwise it returns
    // the longest byte length among the title and the column's cells, each capped at kMaxCellText:
    // title "m/z" and cell "181.070665" give 10.
    if (m_hListCtrl == nullptr || !m_hListCtrl->HasHeader()) {
        return 0;
    }
    ListColumn header;
    if (column < 0 || column >= m_hListCtrl->GetColumnCount()) {
        return -1;
    }
    std::size_t length = 0;
    if (m_hListCtrl->GetColumn(column, header)) {
        length = std::min(header.title.size(), kMaxCellText);
    }
    const int rows = m_hListCtrl->GetItemCount();
    for (int row = 0; row < rows; ++row) {
        length = std::max(length, std::min(m_hListCtrl->GetItemText(row, column).size(), kMaxCellText));
    }
    return static_cast<int>(length);
}

int CListPrinter::ScaleFontSize(int size) const
{
    if (!m_bHavePrinter) {
        return -1;
    }
    // A set m_nScreenDpiY takes precedence over the primary screen's logical DPI.
    int screenDpi = m_nScreenDpiY;
    if (screenDpi <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        screenDpi = screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 0;
    }
    if (screenDpi <= 0) {
        return -1;
    }
    // The product is taken in 64 bits and the result kept within int. Size 10 from a 96 dpi screen
    // to a 600 dpi printer gives 6000 / 96 = 62, truncated.
    const long long scaled = static_cast<long long>(size) * m_printer->logicalDpiY() / screenDpi;
    return static_cast<int>(
        std::clamp<long long>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int CListPrinter::RuleGap() const
{
    // The gap scales with the printer but never drops below 2: 96 to 600 dpi gives 12.
    return std::max(ScaleFontSize(kRuleGap), kRuleGap);
}

PrintOutcome CListPrinter::PrintList(QWidget* owner, const std::string& title)
{
    // Every print asks: a file chosen last time is not written over unseen.
    if (!SelectPrinter(owner)) {
        return PrintOutcome::kCancelled;
    }
    if (m_hListCtrl == nullptr || !m_hListCtrl->HasHeader()) {
        return PrintOutcome::kFailed;
    }
    // CheckRC resizes the control's own columns before they are measured, so the widths below
    // follow the new sizes.
    if (settings.CheckRC) {
        AutoSizeColumns();
    }
    const int n = m_hListCtrl->GetColumnCount();
    const int r = m_hListCtrl->GetItemCount();
    // The time is read once, so every page's footer shows the same time.
    m_timePrint = QDateTime::currentDateTimeUtc();

    Fonts fonts;
    fonts.hh = ScaleFontSize(settings.HeaderFontPointsize);
    fonts.hl = ScaleFontSize(settings.ListFontPointsize);
    fonts.hf = ScaleFontSize(settings.FooterFontPointsize);
    // A size that scales to less than a pixel, or past any page, gives no usable font.
    constexpr int kMaxFontHeight = 1 << 20;
    if (fonts.hh < 1 || fonts.hl < 1 || fonts.hf < 1 || fonts.hh > kMaxFontHeight || fonts.hl > kMaxFontHeight ||
        fonts.hf > kMaxFontHeight) {
        return PrintOutcome::kFailed;
    }
    fonts.header = FontForCellHeight(settings.HeaderFontFace, fonts.hh);
    fonts.list = FontForCellHeight(settings.ListFontFace, fonts.hl);
    fonts.footer = FontForCellHeight(settings.FooterFontFace, fonts.hf);

    // A column is one character wider than its longest text, in widths of "X": an X of 50 pixels
    // and a longest text of 10 give 550. A column of header width 0 stays 0 and is skipped by both
    // the headings and the rows.
    const int cx = QFontMetrics(fonts.list, m_printer.get()).horizontalAdvance(QLatin1Char('X'));
    std::vector<Column> columns(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        ListColumn header;
        Column& column = columns[static_cast<std::size_t>(i)];
        // A column the control cannot describe keeps its default-constructed Column.
        if (!m_hListCtrl->GetColumn(i, header)) {
            continue;
        }
        column.width = header.width != 0 ? cx * (GetColumnTextLength(i) + 1) : 0;
        column.format = header.format;
        column.title = Cut(header.title, kMaxCellText);
    }

    m_printer->setDocName(QString::fromUtf8(title.c_str()));
    QPainter dc;
    int page = 0;
    bool newPage = true;
    int rowsOnPage = 0;
    int y = 0;
    int bottom = 0;
    // A listing that leaves no room for a row (where the page would hold one
    // without it) is printed once, flowing over pages, instead of on every
    // page; the rows follow it.
    const std::size_t listing = m_pModelList != nullptr ? m_pModelList->size() : 0;
    const bool withListing = m_pModelList != nullptr;
    // The headings advance hl + 10 and a row advances hl + 6, which together make 2 * hl + 16.
    const int headingsAndRow = 2 * fonts.hl + 16;
    bool flows = false;
    if (settings.CheckPH && r > 0) {
        // This is the same bottom that StartPage sets, 10 pixels above the footer band.
        const int pageBottom = PageHeight() - GetBandHeight(fonts.hf) - 10;
        // The listing flows only when the header without the listing leaves room for the headings
        // and a row but the full header does not. When even the bare header leaves no room,
        // flowing would not help, so the listing stays in the header.
        flows = HeaderHeight(fonts, withListing, 0) + headingsAndRow <= pageBottom &&
                HeaderHeight(fonts, withListing, listing) + headingsAndRow > pageBottom;
    }
    if (flows) {
        y = PrintListingPages(dc, fonts, title, page, bottom);
        // page stays 0 only when the painter could not begin on the first page.
        if (page == 0) {
            return PrintOutcome::kFailed;
        }
        // The headings and first row share the listing's last page only when they fit below it;
        // otherwise the loop's first row starts a new page.
        newPage = y + headingsAndRow > bottom;
        if (!newPage) {
            y = PrintHeadings(dc, y, fonts, columns);
        }
    }
    for (int i = 0; i < r; ++i) {
        if (newPage) {
            if (!StartPage(dc, fonts, page, bottom)) {
                return PrintOutcome::kFailed;
            }
            newPage = false;
            rowsOnPage = 0;
            // After a flowing listing, later pages repeat only the title. Without flow, every page
            // repeats the whole listing. Without CheckPH there is no header and the headings start
            // at 0.
            y = settings.CheckPH ? PrintHeader(dc, 0, fonts, title, withListing && !flows, 0, flows ? 0 : listing) : 0;
            y = PrintHeadings(dc, y, fonts, columns);
        }
        // When the row does not fit, PrintRow returns -1 and sets newPage.
        const int next = PrintRow(dc, bottom, y, fonts, i, columns, newPage, false);
        if (next >= 0) {
            y = next;
            ++rowsOnPage;
        } else if (newPage && rowsOnPage == 0) {
            // Not even an empty page holds this row: print what fits once and go on.
            y = PrintRow(dc, bottom, y, fonts, i, columns, newPage, true);
            ++rowsOnPage;
        } else if (newPage) {
            // The row that did not fit is tried again on the fresh page.
            --i;
        }
    }
    // With no rows and no flowing listing, the painter never began and nothing is sent to the
    // printer.
    if (dc.isActive()) {
        dc.end();
    }
    return PrintOutcome::kPrinted;
}

bool CListPrinter::StartPage(QPainter& dc, const Fonts& fonts, int& page, int& bottom)
{
    // Beginning the painter on the printer opens the first page; each later page asks the printer
    // for a new one.
    if (page == 0) {
        if (!dc.begin(m_printer.get())) {
            return false;
        }
    } else {
        m_printer->newPage();
    }
    ++page;
    const int band = GetBandHeight(fonts.hf);
    PrintFooter(dc, PageHeight() - band, fonts, page);
    // Rows may go down to 10 pixels above the footer band.
    bottom = PageHeight() - band - 10;
    return true;
}

int CListPrinter::PrintListingPages(QPainter& dc, const Fonts& fonts, const std::string& title, int& page, int& bottom)
{
    const std::size_t listing = m_pModelList->size();
    // Each listing line takes 2 * hh, as PrintHeader draws it.
    const int lineHeight = 2 * fonts.hh;
    std::size_t listed = 0;
    int y = 0;
    do {
        if (!StartPage(dc, fonts, page, bottom)) {
            return 0;
        }
        // At least one line a page, so a font taller than the page still ends.
        const int room = bottom - HeaderHeight(fonts, true, 0);
        // With hh 50, the fixed header is 320 high, so a bottom of 3000 leaves 2680 and fits 26
        // lines a page.
        const std::size_t fit = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(room, 0) / lineHeight));
        const std::size_t count = std::min(fit, listing - listed);
        y = PrintHeader(dc, 0, fonts, title, true, listed, count);
        listed += count;
    } while (listed < listing);
    // The result is the y below the last part's header, where headings may follow.
    return y;
}

int CListPrinter::HeaderHeight(const Fonts& fonts, bool withListing, std::size_t count)
{
    const long long h = fonts.hh;
    // This mirrors the advance of PrintHeader: 3h to the title's end, 2h more and 2h per listed
    // line when there is a listing, then h and 20. The sum is taken in 64 bits and capped, since
    // the count can be large.
    const long long listing = withListing ? 2 * h + 2 * h * static_cast<long long>(count) : 0;
    return static_cast<int>(std::min<long long>(3 * h + listing + h + 20, std::numeric_limits<int>::max()));
}

int CListPrinter::PrintHeader(QPainter& dc, int y, const Fonts& fonts, const std::string& title, bool withListing,
                              std::size_t first, std::size_t count)
{
    const int W = PageWidth();
    const int h = fonts.hh;
    // The filled and framed band is 4h tall and covers the title only; listing lines start at y +
    // 5h, below it.
    const QRect band = EdgeRect(0, y, W - 1, y + 4 * h);
    if (settings.CheckPHR) {
        dc.fillRect(band, ToQColor(m_crHeaderFill));
    }
    // The title and listing lines use the header face at twice the header height.
    const QFont big = FontForCellHeight(settings.HeaderFontFace, 2 * h);
    DrawTextLine(dc, big, title, EdgeRect(0, y + h, W, y + 3 * h), Qt::AlignHCenter);
    int c = y + 3 * h;
    if (withListing) {
        c += 2 * h;
        for (std::size_t k = first; k < first + count && k < m_pModelList->size(); ++k) {
            DrawTextLine(dc, big, (*m_pModelList)[k], EdgeRect(0, c, W, c + 2 * h), Qt::AlignLeft);
            c += 2 * h;
        }
    }
    c += h;
    FrameRect(dc, band);
    return c + 20;
}

int CListPrinter::PrintHeadings(QPainter& dc, int y, const Fonts& fonts, const std::vector<Column>& columns)
{
    const int W = PageWidth();
    const int l = fonts.hl;
    int x = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        // With CheckTC, a column that would pass the right edge ends the line. Without it, columns
        // go on until one starts past W, and that last one is drawn even if it runs beyond W.
        if ((settings.CheckTC && x + column.width > W) || x > W) {
            break;
        }
        if (column.width == 0) {
            continue;
        }
        const int left = x;
        DrawTextLine(dc, fonts.list, column.title, EdgeRect(x, y, x + column.width - 1, y + l),
                     Alignment(column.format));
        x += column.width;
        // The rule sits RuleGap to the left of every column but index 0, reaching 10 pixels below
        // the text.
        if (settings.CheckCS && i > 0) {
            Line(dc, left - RuleGap(), y, left - RuleGap(), y + l + 10, 1);
        }
    }
    // A 3-pixel rule goes under the headings, and the rows start 10 pixels below the text's cell.
    Line(dc, 0, y + l, W, y + l, 3);
    return y + l + 10;
}

int CListPrinter::PrintRow(QPainter& dc, int bottom, int y, const Fonts& fonts, int row,
                           const std::vector<Column>& columns, bool& newPage, bool force)
{
    newPage = false;
    if (m_hListCtrl == nullptr || !m_hListCtrl->HasHeader()) {
        return -1;
    }
    const int W = PageWidth();
    const int l = fonts.hl;
    // A row needs hl pixels above bottom; a forced row skips this check.
    if (!force && y + l > bottom) {
        newPage = true;
        return -1;
    }
    if (force) {
        dc.save();
        // bottom + 10 is the top of the footer band, so a forced row is clipped just above the
        // footer.
        dc.setClipRect(EdgeRect(0, 0, W, bottom + 10));
    }
    int x = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        if ((settings.CheckTC && x + column.width > W) || x > W) {
            break;
        }
        if (column.width == 0) {
            continue;
        }
        const int left = x;
        const std::string text = Cut(m_hListCtrl->GetItemText(row, static_cast<int>(i)), kMaxCellText);
        DrawTextLine(dc, fonts.list, text, EdgeRect(x, y, x + column.width, y + l), Alignment(column.format));
        x += column.width;
        if (settings.CheckCS && i > 0) {
            Line(dc, left - RuleGap(), y, left - RuleGap(), y + l + 6, 1);
        }
    }
    if (settings.CheckLS) {
        // The separator lies 3 pixels below the row's text, halfway into the row's 6-pixel gap.
        Line(dc, 0, y + l + 3, W, y + l + 3, 1);
    }
    if (force) {
        dc.restore();
    }
    return y + l + 6;
}

void CListPrinter::PrintFooter(QPainter& dc, int y, const Fonts& fonts, int page)
{
    const int W = PageWidth();
    const int f = fonts.hf;
    // The band is f + 4 tall; the page number fills the left half and the time the right half.
    const QRect band = EdgeRect(0, y, W - 1, y + f + 4);
    if (settings.CheckPFR) {
        dc.fillRect(band, ToQColor(m_crFooterFill));
    }
    DrawTextLine(dc, fonts.footer, "Page : " + std::to_string(page), EdgeRect(2, y, W / 2, y + f + 4), Qt::AlignLeft);
    DrawTextLine(dc, fonts.footer, FooterTime(m_timePrint), EdgeRect(W / 2, y, W - 3, y + f + 4), Qt::AlignRight);
    FrameRect(dc, band);
}

bool PrintTable(CListPrinter& printer, QWidget* owner,
                const std::function<void(const std::string& text, const std::string& caption)>& messageBox,
                const std::string& caption)
{
    // Only kPrinted returns true. A cancel stays silent, and a failure shows the message only when
    // a messageBox is given.
    const PrintOutcome outcome = printer.PrintList(owner, "Quorvel Model Listing");
    if (outcome == PrintOutcome::kPrinted) {
        return true;
    }
    if (outcome == PrintOutcome::kFailed && messageBox) {
        messageBox("Failed to Print List Control", caption);
    }
    return false;
}

} // namespace quorvel

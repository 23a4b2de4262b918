#pragma once

#include "output/dialog_runner.h"
#include "output/font_description.h"
#include "output/printable_list.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {

// Section "Spectrum Globals" of the profile, with its defaults: the list
// printing settings, named as the profile names them.
struct SpectrumGlobals {
    int CheckRC = 0;                                // size the columns to their contents first
    int CheckTC = 1;                                // leave out a column that does not fit the page
    int CheckCS = 1;                                // lines between the columns
    int CheckLS = 0;                                // lines between the rows
    int CheckPH = 1;                                // the header band on every page
    std::string HeaderFontFace = "Times New Roman"; // "MIHeader Font Face"
    int HeaderFontPointsize = 12;                   // "MIHeader Font pointsize"
    std::string FooterFontFace = "Times New Roman"; // "MIFooter Font Face"
    int FooterFontPointsize = 10;                   // "MIFooter Font pointsize"
    std::string ListFontFace = "Times New Roman";   // "MIList Font Face"
    int ListFontPointsize = 10;                     // "MIList Font pointsize"
    int CheckPL = 0;                                // landscape
    int CheckPHR = 0;                               // fill the header band
    int CheckPFR = 0;                               // fill the footer band
};

// How a print ended: printed, cancelled by the user, or failed.
enum class PrintOutcome { kPrinted, kCancelled, kFailed };

// Prints a report list as a paged table: header band with the title and the
// model list box lines, column headings, rows, and a footer with the page
// number and the job's date and time (UTC). Every print shows the print
// dialog, which starts from the settings chosen last time; an existing output
// file is replaced only when the user agrees.
class CListPrinter {
public:
    // The print dialog step: true when the user chose a printer. Tests replace it.
    using SelectPrinterStep = std::function<bool(QPrinter& printer, QWidget* owner)>;

    static constexpr std::size_t kMaxFace = 254;
    static constexpr std::size_t kMaxCellText = 254;

    CListPrinter();
    virtual ~CListPrinter();
    CListPrinter(const CListPrinter&) = delete;
    CListPrinter& operator=(const CListPrinter&) = delete;

    // Applies the options in the order OnInitDialog reads them.
    void Configure(const SpectrumGlobals& globals);

    // Prints the list. Cancelled: the print dialog was cancelled or the user
    // would not replace the output file. Failed: there is no list, a font size
    // gives no font, or the job cannot start.
    PrintOutcome PrintList(QWidget* owner, const std::string& title);
    // Orientation of the printer settings; false when there are none.
    bool SetOrientation(bool landscape);

    // A cell height in printer pixels from a size in screen pixels; -1 without a printer or screen.
    int ScaleFontSize(int size) const;
    bool HasPrinter() const { return m_bHavePrinter; }
    // The printer settings and, once chosen, the printer (m_hDevMode and m_hPrinterDC).
    QPrinter& Printer() { return *m_printer; }

    CPrintableList* m_hListCtrl = nullptr;
    // Until Configure: Arial at 10 points throughout.
    SpectrumGlobals settings = {
        .HeaderFontFace = "Arial", .HeaderFontPointsize = 10, .FooterFontFace = "Arial", .ListFontFace = "Arial"};
    ColorRef m_crHeaderFill = 0xFFFFFF;
    ColorRef m_crFooterFill = 0xFFFFFF;
    const std::vector<std::string>* m_pModelList = nullptr;

    SelectPrinterStep m_selectPrinter; // the standard print dialog unless replaced
    DialogRunner m_runDialog;          // runs that standard dialog
    int m_nScreenDpiY = 0;             // 0: the primary screen's

private:
    struct Column {
        int width = 0;
        ListColumn::Format format = ListColumn::kLeft;
        std::string title;
    };
    struct Fonts {
        QFont header;
        QFont list;
        QFont footer;
        int hh = 0;
        int hl = 0;
        int hf = 0;
    };

    bool SelectPrinter(QWidget* owner);
    void AutoSizeColumns();
    int GetColumnTextLength(int column) const;
    static int GetBandHeight(int fontHeight) { return fontHeight + 4; }
    // The column rules' distance from the text: as far on paper as on screen.
    int RuleGap() const;
    // The title band and listing lines [first, first + count) below it, or no
    // listing part at all without withListing; returns where the page goes on.
    int PrintHeader(QPainter& dc, int y, const Fonts& fonts, const std::string& title, bool withListing,
                    std::size_t first, std::size_t count);
    // The height PrintHeader takes for count listing lines.
    static int HeaderHeight(const Fonts& fonts, bool withListing, std::size_t count);
    // A listing too long to repeat on every page, printed once from the first
    // page on, as many pages as it needs; returns where the last page goes on.
    int PrintListingPages(QPainter& dc, const Fonts& fonts, const std::string& title, int& page, int& bottom);
    // Begins the job or a new page and prints its footer; false when the job cannot start.
    bool StartPage(QPainter& dc, const Fonts& fonts, int& page, int& bottom);
    int PrintHeadings(QPainter& dc, int y, const Fonts& fonts, const std::vector<Column>& columns);
    int PrintRow(QPainter& dc, int bottom, int y, const Fonts& fonts, int row, const std::vector<Column>& columns,
                 bool& newPage, bool force);
    void PrintFooter(QPainter& dc, int y, const Fonts& fonts, int page);
    int PageWidth() const { return m_printer->width(); }
    int PageHeight() const { return m_printer->height(); }

    std::unique_ptr<QPrinter> m_printer;
    bool m_bHavePrinter = false;
    QDateTime m_timePrint;
};

// Print Table: PrintList with the title "Quorvel Model Listing"; on failure
// messageBox("Failed to Print List Control", caption), caption being the
// application's name; a cancel shows nothing. True when printed.
bool PrintTable(CListPrinter& printer, QWidget* owner,
                const std::function<void(const std::string& text, const std::string& caption)>& messageBox,
                const std::string& caption);

} // namespace quorvel

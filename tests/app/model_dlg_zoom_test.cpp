#include "app/sort_list_ctrl.h"
#include "app/spectrum_bounds.h"
#include "output/spectrum_view.h"
#include "tests/app/test_support.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QRubberBand>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace quorvel;

namespace {

int BaseRow(const CModelDlg& dlg, const std::string& label)
{
    for (int row = 0; row < dlg.Rows().GetItemCount(); ++row)
        if (dlg.Rows().GetItemText(row, 0) == label && dlg.Rows().GetItemText(row, 2).find("100.") == 0)
            return row;
    return -1;
}

double MassOf(const CModelDlg& dlg, int row)
{
    return std::atof(dlg.Rows().GetItemText(row, 1).c_str());
}

// The client x of an m/z on the axis the latest drawing left.
int XOf(const CModelDlg& dlg, double mass)
{
    const quorvel::ScreenAxis& axis = dlg.SpectrumAxis();
    return static_cast<int>(axis.originX + (mass - axis.start) * axis.scaleX);
}

// The m/z one pixel spans on the axis the latest drawing left.
double PixelMass(const CModelDlg& dlg)
{
    return 1.0 / dlg.SpectrumAxis().scaleX;
}

// The texts of a drawing, as a canvas is asked for them.
class TextCanvas : public CGdiCanvas {
public:
    using CGdiCanvas::CGdiCanvas;
    void TextOut(int x, int y, std::string_view text) override
    {
        texts.emplace_back(y, std::string(text));
        CGdiCanvas::TextOut(x, y, text);
    }
    std::vector<std::pair<int, std::string>> texts; // top, text
};

// The m/z tick labels of the dialog's spectrum as it stands.
QStringList MassTickLabels(const CModelDlg& dlg)
{
    QImage image(dlg.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    TextCanvas canvas(painter);
    SpectrumScales scales;
    SpectrumFocus focus;
    focus.zoom = dlg.SpectrumZoom();
    DrawingLayout layout;
    PaintSpectrum(canvas, dlg.m_rcSpectrum, dlg.Rows(), ScreenBounded(dlg.SpectrumStyleNow()), scales, focus, nullptr,
                  nullptr, &layout);
    painter.end();
    QStringList labels;
    // Below the mass axis: the m/z labels and "m/z".
    for (const auto& [top, text] : canvas.texts)
        if (top > layout.massAxis.y1() && text != "m/z")
            labels << QString::fromStdString(text);
    return labels;
}

void CalculateInsulin(CTestModelDlg& dlg)
{
    dlg.Open();
    dlg.resize(900, 700);
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C257H383N65O77S6"));
    Edit(dlg, model_id::kChargeFrom)->setText(QStringLiteral("1"));
    Edit(dlg, model_id::kChargeTo)->setText(QStringLiteral("6"));
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    Button(dlg, model_id::kNaplus)->setChecked(false);
    Click(dlg, model_id::kCalculate);
}

int MidHeight(const CModelDlg& dlg)
{
    return (dlg.m_rcSpectrum.top + dlg.m_rcSpectrum.bottom) / 2;
}

void Drag(CModelDlg& dlg, int fromX, int toX)
{
    const int y = MidHeight(dlg);
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(fromX, y));
    QTest::mouseMove(&dlg, QPoint((fromX + toX) / 2, y));
    QTest::mouseMove(&dlg, QPoint(toX, y));
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(toX, y));
}

// Drags across the whole run's spectrum from one m/z to another.
void ZoomTo(CModelDlg& dlg, double from, double to)
{
    QVERIFY(!dlg.SpectrumZoom());
    dlg.grab(); // a drawing leaves the axis the mouse works with
    Drag(dlg, XOf(dlg, from), XOf(dlg, to));
}

QImage Painted(CModelDlg& dlg)
{
    return dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int CountInRect(const QImage& image, const QRect& rect, QRgb color)
{
    int count = 0;
    for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), image.width() - 1); ++x)
        for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), image.height() - 1); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                ++count;
    return count;
}

QAction* ActionNamed(const CModelDlg& dlg, const QString& text)
{
    for (QAction* action : dlg.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

bool ShowTipAt(CModelDlg& dlg, const QPoint& at)
{
    QHelpEvent help(QEvent::ToolTip, at, dlg.mapToGlobal(at));
    QApplication::sendEvent(&dlg, &help);
    return QToolTip::isVisible();
}

QList<int> SelectedRows(const CModelDlg& dlg)
{
    QList<int> rows;
    for (const QModelIndex& index : dlg.ResultsCtrl()->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

} // namespace

class ModelDlgZoomTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void dragZoomsToTheMassRange_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("left to right") << 78.5 << 80.5 << 78.5 << 80.5;
        QTest::newRow("right to left") << 102.2 << 99.7 << 99.7 << 102.2;
        // Past the last m/z the range stops at the run's end.
        // (-1: five above the largest integer m/z, where the whole run's axis ends.)
        QTest::newRow("beyond the run") << 100.5 << 113.5 << 100.5 << -1.0;
    }

    void dragZoomsToTheMassRange()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, low);
        QFETCH(double, high);
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const QImage whole = Painted(dlg);

        const int y = MidHeight(dlg);
        const int fromX = XOf(dlg, from);
        const int toX = XOf(dlg, to);
        const double pixel = PixelMass(dlg);
        QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(fromX, y));
        QTest::mouseMove(&dlg, QPoint(toX, y));
        // The band shows the dragged span over the spectrum's height.
        auto* band = dlg.findChild<QRubberBand*>();
        QVERIFY(band && band->isVisible());
        QCOMPARE(band->geometry().left(), std::min(fromX, toX));
        QCOMPARE(band->geometry().right(), std::max(fromX, toX));
        QCOMPARE(band->geometry().top(), dlg.m_rcSpectrum.top);
        QVERIFY(!dlg.SpectrumZoom());
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(toX, y));
        QVERIFY(!band->isVisible());

        QVERIFY(dlg.SpectrumZoom());
        if (high < 0) {
            int largest = 0;
            for (int r = 0; r < dlg.Rows().GetItemCount(); ++r)
                largest = std::max(largest, std::atoi(dlg.Rows().GetItemText(r, 1).c_str()));
            high = largest + 5;
        }
        // The dragged window itself, to the pixel the mouse stood on.
        QVERIFY(std::abs(dlg.SpectrumZoom()->low - low) <= pixel);
        QVERIFY(std::abs(dlg.SpectrumZoom()->high - high) <= pixel);
        const QImage zoomed = Painted(dlg);
        QVERIFY(zoomed != whole);
        const quorvel::SpectrumRect& rc = dlg.m_rcSpectrum;
        // The same rules over the shown range: b - a + 6 steps across the frame less 30.
        // The window fills the mass axis, from the intensity axis to 11 pixels short of the right edge.
        const double width = dlg.SpectrumZoom()->high - dlg.SpectrumZoom()->low;
        QCOMPARE(dlg.spectrumScales.m_dScaleX, (rc.right - 11 - dlg.SpectrumAxis().originX) / width);
    }

    void zoomedViewDrawsOnlyItsPeaks()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        ZoomTo(dlg, 78.5, 80.5);
        const QImage image = Painted(dlg);
        const quorvel::SpectrumRect& rc = dlg.m_rcSpectrum;
        const int top = rc.top + 18;
        const int base = rc.bottom - 22;
        // C6H6+H at its place on the zoomed axis, in its blue pen, full height.
        const int h = BaseRow(dlg, "C6H6+H");
        const int x = XOf(dlg, MassOf(dlg, h));
        QVERIFY(CountInRect(image, QRect(x, top, 1, base - top), qRgb(0, 0, 255)) > (base - top) * 9 / 10);
        // Nothing of the sodium series (red pen and labels), which lies off the shown range.
        QCOMPARE(CountInRect(image, QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), qRgb(255, 0, 0)),
                 0);
        // A second drag zooms further within the shown window; past its end it stops there.
        const double pixel = PixelMass(dlg);
        const double shownHigh = dlg.SpectrumZoom()->high;
        Drag(dlg, XOf(dlg, 79.2), XOf(dlg, 80.9));
        QVERIFY(std::abs(dlg.SpectrumZoom()->low - 79.2) <= pixel);
        QCOMPARE(dlg.SpectrumZoom()->high, shownHigh);
    }

    void shortDragIsNoZoom()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.grab();
        const int x = XOf(dlg, 90.0);
        Drag(dlg, x, x + QApplication::startDragDistance() - 1);
        QVERIFY(!dlg.SpectrumZoom());
    }

    void homeDoubleClickAndShowAllReturnToTheWholeRun()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const QImage whole = Painted(dlg);

        ZoomTo(dlg, 78.5, 80.5);
        // Home in the formula box moves its cursor and keeps the zoom.
        QTest::mouseClick(Edit(dlg, model_id::kFormula), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QVERIFY(dlg.SpectrumZoom());
        // A click on the spectrum gives it the keys.
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(dlg.m_rcSpectrum.left + 10, MidHeight(dlg)));
        QCOMPARE(QApplication::focusWidget(), &dlg);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QVERIFY(!dlg.SpectrumZoom());
        QCOMPARE(Painted(dlg), whole);

        ZoomTo(dlg, 78.5, 80.5);
        QTest::mouseDClick(&dlg, Qt::LeftButton, {}, QPoint(dlg.m_rcSpectrum.left + 10, MidHeight(dlg)));
        QVERIFY(!dlg.SpectrumZoom());

        ZoomTo(dlg, 78.5, 80.5);
        QAction* showAll = ActionNamed(dlg, QStringLiteral("Show All"));
        QVERIFY(showAll);
        showAll->trigger();
        QVERIFY(!dlg.SpectrumZoom());
        QCOMPARE(Painted(dlg), whole);
    }

    void newRunShowsItsWholeRange()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        ZoomTo(dlg, 78.5, 80.5);
        QVERIFY(dlg.SpectrumZoom());
        Click(dlg, model_id::kCalculate);
        QVERIFY(!dlg.SpectrumZoom());
    }

    void insulinZoomsToADecimalWindowAndBack()
    {
        CTestModelDlg dlg;
        CalculateInsulin(dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const QImage whole = Painted(dlg);
        // The 6+ ion's base peak: the smallest m/z at 100 %.
        int six = -1;
        for (int r = 0; r < dlg.Rows().GetItemCount(); ++r)
            if (dlg.Rows().GetItemText(r, 2).find("100.") == 0 && (six < 0 || MassOf(dlg, r) < MassOf(dlg, six)))
                six = r;
        QVERIFY(six >= 0);
        const double peak = MassOf(dlg, six);
        QVERIFY(peak > 968.0 && peak < 970.0);
        // Whole numbers under the whole run.
        for (const QString& label : MassTickLabels(dlg))
            QVERIFY2(!label.contains('.'), qPrintable(label));

        // 0.6 m/z is a tenth of a pixel over the whole run: drags to 100 m/z about the
        // 6+ ion, then 6 m/z, then 0.6 m/z across its base peak: that window, ticks
        // every 0.1 with one decimal.
        ZoomTo(dlg, peak - 40, peak + 60);
        dlg.grab();
        Drag(dlg, XOf(dlg, peak - 2), XOf(dlg, peak + 4));
        dlg.grab();
        const double from = std::floor(peak * 10) / 10 - 0.2;
        Drag(dlg, XOf(dlg, from), XOf(dlg, from + 0.6));
        QVERIFY(dlg.SpectrumZoom());
        const double pixel = 1.0 / (dlg.SpectrumAxis().scaleX > 0 ? dlg.SpectrumAxis().scaleX : 1.0);
        dlg.grab();
        QVERIFY(std::abs(dlg.SpectrumZoom()->low - from) < 0.01);
        QVERIFY(std::abs(dlg.SpectrumZoom()->high - (from + 0.6)) < 0.01);
        const QStringList ticks = MassTickLabels(dlg);
        QVERIFY2(ticks.size() >= 4, qPrintable(ticks.join(' ')));
        for (const QString& label : ticks) {
            QCOMPARE(label.size() - label.indexOf('.') - 1, 1);
            QVERIFY(label.toDouble() >= from - pixel && label.toDouble() <= from + 0.6 + pixel);
        }
        // The peak still answers the pointer in the fine zoom.
        QVERIFY(ShowTipAt(dlg, QPoint(XOf(dlg, peak) + 1, MidHeight(dlg))));
        QVERIFY(QToolTip::text().endsWith(QString::fromStdString(dlg.Rows().GetItemText(six, 0)).trimmed()));
        QToolTip::hideText();
        // And a click on it selects its row.
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(XOf(dlg, peak) + 1, MidHeight(dlg)));
        QCOMPARE(SelectedRows(dlg), QList<int>{six});

        // A drag narrower than 0.01 m/z (yet past the drag distance) shows 0.01, with three decimals.
        const double middle = dlg.SpectrumZoom()->low + 0.3;
        Drag(dlg, XOf(dlg, middle), XOf(dlg, middle + 0.009));
        QVERIFY(std::abs(dlg.SpectrumZoom()->high - dlg.SpectrumZoom()->low - kMinZoomWidth) < 1e-9);
        dlg.grab();
        for (const QString& label : MassTickLabels(dlg))
            QCOMPARE(label.size() - label.indexOf('.') - 1, 3);

        // Home brings the whole run back exactly (without the selection's mark).
        dlg.ResultsCtrl()->clearSelection();
        QTest::keyClick(&dlg, Qt::Key_Home);
        QVERIFY(!dlg.SpectrumZoom());
        QCOMPARE(Painted(dlg), whole);
    }

    void wheelCountsFromTheShownStart()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        ZoomTo(dlg, 99.5, 102.5);
        dlg.grab();
        const int na = BaseRow(dlg, "C6H6+Na");
        const int h = BaseRow(dlg, "C6H6+H");
        // Just left of the sodium base peak as the zoomed view shows it: that series falls, H+ stays.
        const QPointF at(XOf(dlg, MassOf(dlg, na)) - 3, dlg.m_rcSpectrum.bottom - 40);
        QWheelEvent wheel(at, dlg.mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&dlg, &wheel);
        QCOMPARE(QString::fromStdString(dlg.Rows().GetItemText(na, 2)), QStringLiteral("      90.909091"));
        QVERIFY(dlg.Rows().GetItemText(h, 2).find("100.") == 0);
        QVERIFY(dlg.SpectrumZoom()); // the wheel keeps the view
    }

    void hoverNearAPeakShowsItsValues()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.grab();
        // Between peaks: no tip.
        QVERIFY(!ShowTipAt(dlg, QPoint(XOf(dlg, 90.0), MidHeight(dlg))));

        const int h = BaseRow(dlg, "C6H6+H");
        const int x = XOf(dlg, MassOf(dlg, h));
        QVERIFY(ShowTipAt(dlg, QPoint(x + 3, MidHeight(dlg))));
        const QString expected = QStringLiteral("m/z %1\nIntensity 100.000000\nC6H6+H")
                                     .arg(QString::fromStdString(dlg.Rows().GetItemText(h, 1)).trimmed());
        QCOMPARE(QToolTip::text(), expected);
        QVERIFY(expected.startsWith(QStringLiteral("m/z 79.05")));

        // In a zoomed view the tip follows the zoomed axis.
        ZoomTo(dlg, 99.5, 102.5);
        dlg.grab();
        const int na = BaseRow(dlg, "C6H6+Na");
        QVERIFY(ShowTipAt(dlg, QPoint(XOf(dlg, MassOf(dlg, na)) - 2, MidHeight(dlg))));
        QVERIFY(QToolTip::text().endsWith(QStringLiteral("\nC6H6+Na")));
        QToolTip::hideText();
    }

    void selectedRowsAreMarkedInTheSpectrum()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const QRgb mark = dlg.palette().color(QPalette::Active, QPalette::Highlight).rgb();
        const int h = BaseRow(dlg, "C6H6+H");
        const int na = BaseRow(dlg, "C6H6+Na");
        const QImage before = Painted(dlg);
        const int top = dlg.m_rcSpectrum.top + 18;
        const int base = dlg.m_rcSpectrum.bottom - 22;
        const QRect hColumn(XOf(dlg, MassOf(dlg, h)), top, 1, base - top);
        const QRect naColumn(XOf(dlg, MassOf(dlg, na)), top, 1, base - top);
        QCOMPARE(CountInRect(before, hColumn, mark), 0);

        CSortListCtrl& list = *dlg.ResultsCtrl();
        list.scrollTo(list.model()->index(h, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(h, 1)).center());
        const QImage marked = Painted(dlg);
        QVERIFY(CountInRect(marked, hColumn, mark) > (base - top) * 9 / 10);
        QCOMPARE(CountInRect(marked, naColumn, mark), 0);

        // Clearing the selection takes the mark away: the spectrum is as before.
        list.clearSelection();
        const quorvel::SpectrumRect& rc = dlg.m_rcSpectrum;
        const QRect spectrum(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        QCOMPARE(Painted(dlg).copy(spectrum), before.copy(spectrum));
    }

    void clickingAPeakSelectsAndShowsItsRow()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.grab();
        CSortListCtrl& list = *dlg.ResultsCtrl();
        // The last base peak in list order, scrolled out of sight.
        int row = -1;
        for (int r = 0; r < dlg.Rows().GetItemCount(); ++r)
            if (dlg.Rows().GetItemText(r, 2).find("100.") == 0)
                row = r;
        QVERIFY(row > 0);
        list.scrollToTop();
        const QModelIndex index = list.model()->index(row, 0);
        QVERIFY(!list.viewport()->rect().contains(list.visualRect(index)));

        const int x = XOf(dlg, MassOf(dlg, row));
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(x + 1, MidHeight(dlg)));
        QCOMPARE(SelectedRows(dlg), QList<int>{row});
        QVERIFY(list.viewport()->rect().contains(list.visualRect(index)));
        QVERIFY(!dlg.SpectrumZoom());

        // A click away from every peak leaves the selection.
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(XOf(dlg, 90.0), MidHeight(dlg)));
        QCOMPARE(SelectedRows(dlg), QList<int>{row});
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgZoomTest)
#include "model_dlg_zoom_test.moc"

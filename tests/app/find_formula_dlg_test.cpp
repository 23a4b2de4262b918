/*
 * Qt Test cases that drive the find-formula dialog through its widgets, as a user would. Helpers
 * look widgets up by object name, replace their text with select-all and typing, and click Find.
 * They wait up to kSearchWaitMs for Searching() to turn false and read the candidate table's cells
 * as display text. The cases cover input messages, a hand-checked caffeine [M+H]+ search, numeric
 * header sorting, and handing a candidate to a CTestModelDlg main window. They also cover scoring
 * against a synthetic caffeine spectrum, the candidate limit, stopping a running search, and the
 * settings file. init runs RemoveIni before each case, so saved fields from one case do not reach
 * the next.
 */
#include "app/candidate_table_model.h"
#include "app/find_formula_dlg.h"
#include "app/finder_inputs.h"
#include "tests/app/test_support.h"

#include "chem/calculator.h"
#include "scoring/candidate_pattern.h"
#include "spectra/spectrum.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace quorvel;

namespace {

// Time limit for one search, in milliseconds. When it runs out, qWaitFor returns false and the
// caller's QVERIFY fails.
constexpr int kSearchWaitMs = 20000;

// qFatal ends the whole test run rather than failing one case, so a renamed or missing widget is
// reported at once by name.
template <typename Widget> Widget* Field(const QWidget& dlg, const char* name)
{
    auto* widget = dlg.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no field %s", name);
    return widget;
}

// Replaces a box's text as a user does: select all, then type.
void Type(QWidget* box, const QString& text)
{
    // Ctrl+A then Delete empties the box whatever it held, so the typed text does not mix with the
    // old value.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void TypeIn(const QWidget& dlg, const char* name, const QString& text)
{
    Type(Field<QLineEdit>(dlg, name), text);
}

void TypeNumber(const QWidget& dlg, const char* name, int value)
{
    // QString::number gives "-2" for -2, so a negative charge is typed with its minus sign.
    Type(Field<QSpinBox>(dlg, name), QString::number(value));
}

void ClickFind(const CFindFormulaDlg& dlg)
{
    QTest::mouseClick(Field<QPushButton>(dlg, "find"), Qt::LeftButton);
}

bool WaitForSearch(const CFindFormulaDlg& dlg)
{
    // qWaitFor keeps the event loop running while it polls, so the search's end can be delivered
    // to the dialog.
    return QTest::qWaitFor([&] { return !dlg.Searching(); }, kSearchWaitMs);
}

// A search typed into the fields, Find clicked and its end awaited.
void Search(CFindFormulaDlg& dlg, const QString& mz, const QString& tolerance)
{
    TypeIn(dlg, "mz", mz);
    TypeIn(dlg, "tolerance", tolerance);
    ClickFind(dlg);
    // A failing QVERIFY returns only from Search. The case that called it goes on, though the
    // failure is already recorded.
    QVERIFY(WaitForSearch(dlg));
}

QString Cell(const CFindFormulaDlg& dlg, int row, int column)
{
    // Reads the display role, so numbers are compared as the table formats them.
    return dlg.CandidateView()->model()->index(row, column).data().toString();
}

int RowCount(const CFindFormulaDlg& dlg)
{
    return dlg.CandidateView()->model()->rowCount();
}

// The table row showing formula, or -1.
int RowOf(const CFindFormulaDlg& dlg, const QString& formula)
{
    // Rows follow the current sort order, so a row found here is stale after a header click.
    for (int row = 0; row < RowCount(dlg); ++row) {
        if (Cell(dlg, row, CCandidateTableModel::kFormula) == formula)
            return row;
    }
    return -1;
}

QStringList RowCells(const CFindFormulaDlg& dlg, int row)
{
    QStringList cells;
    for (int column = 0; column < CCandidateTableModel::kColumnCount; ++column)
        cells << Cell(dlg, row, column);
    return cells;
}

void ClickHeader(const CFindFormulaDlg& dlg, int column)
{
    QHeaderView* header = dlg.CandidateView()->horizontalHeader();
    // The middle of the column's section, in viewport coordinates that take any horizontal scroll
    // into account.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

QList<double> ColumnNumbers(const CFindFormulaDlg& dlg, int column)
{
    QList<double> numbers;
    for (int row = 0; row < RowCount(dlg); ++row)
        numbers << Cell(dlg, row, column).toDouble();
    return numbers;
}

// Caffeine's [M+H]+ sticks as the calculator gives them, M+1 and M+2 a little
// off as a measurement would be: the stand-in for a measured spectrum.
spectra::Spectrum CaffeineSpectrum()
{
    FinderRequest request;
    request.mz = 195.0877;
    request.adduct = "H+";
    CCalculator calculator;
    spectra::Spectrum spectrum;
    spectrum.info.mode = spectra::SpectrumMode::Centroid;
    int index = 0;
    // The calculator's [M+H]+ pattern for caffeine. Even-indexed peaks are raised 3% and
    // odd-indexed ones lowered 3%, then all are scaled by 1000: intensities a, b, c become 1030a,
    // 970b, 1030c.
    for (const spectra::TheoreticalPeak& peak : CandidatePattern(calculator, request, "C8H10N4O2")) {
        spectrum.mz.push_back(peak.mz);
        spectrum.intensity.push_back(peak.intensity * (index++ % 2 == 0 ? 1.03 : 0.97) * 1000);
    }
    return spectrum;
}

} // namespace

class FindFormulaDlgTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void badInputsSayWhatIsWrongAndDoNotSearch_data()
    {
        QTest::addColumn<QString>("mz");
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<int>("charge");
        QTest::addColumn<QString>("adduct");
        QTest::addColumn<QString>("message");
        const QString chnops = QStringLiteral("C H N O P S");
        // Each row's message must equal StatusText exactly, so any change of wording fails here.
        QTest::newRow("no m/z") << ""
                                << "5" << chnops << 1 << "H+"
                                << "m/z: type the ion's m/z, as 609.2807";
        QTest::newRow("m/z not a number") << "19x5"
                                          << "5" << chnops << 1 << "H+"
                                          << "m/z must be a number, not \"19x5\"";
        QTest::newRow("negative m/z") << "-5"
                                      << "5" << chnops << 1 << "H+"
                                      << "m/z must be a number above 0, not -5";
        QTest::newRow("zero m/z") << "0"
                                  << "5" << chnops << 1 << "H+"
                                  << "m/z must be a number above 0, not 0";
        QTest::newRow("zero tolerance") << "195.0877"
                                        << "0" << chnops << 1 << "H+"
                                        << "tolerance must be a number above 0 ppm, not 0";
        QTest::newRow("tolerance above 1000 ppm") << "195.0877"
                                                  << "1500" << chnops << 1 << "H+"
                                                  << "tolerance 1500 ppm is above the limit of 1000 ppm";
        QTest::newRow("tolerance not a number") << "195.0877"
                                                << "five" << chnops << 1 << "H+"
                                                << "tolerance: write a number, as 5 or 0.5, not \"five\"";
        QTest::newRow("unknown element") << "195.0877"
                                         << "5"
                                         << "C H Xx" << 1 << "H+"
                                         << "element ranges 'C H Xx': unknown element 'Xx' at character 5";
        QTest::newRow("lower count above upper")
            << "195.0877"
            << "5"
            << "C10-5 H" << 1 << "H+"
            << "element ranges 'C10-5 H': lower count 10 above upper count 5 at character 5";
        QTest::newRow("element twice") << "195.0877"
                                       << "5"
                                       << "C H C" << 1 << "H+"
                                       << "element ranges 'C H C': element C given twice at character 5";
        QTest::newRow("charge 0") << "195.0877"
                                  << "5" << chnops << 0 << "H+"
                                  << "charge must not be 0: its sign gives the polarity";
        QTest::newRow("adduct of the other polarity") << "195.0877"
                                                      << "5" << chnops << 1 << "-H"
                                                      << "adduct -H makes negative ions, but charge 1 is positive";
    }

    void badInputsSayWhatIsWrongAndDoNotSearch()
    {
        QFETCH(QString, mz);
        QFETCH(QString, tolerance);
        QFETCH(QString, elements);
        QFETCH(int, charge);
        QFETCH(QString, adduct);
        QFETCH(QString, message);
        // No measured spectrum, the same state SetMeasured(nullptr) gives later.
        CFindFormulaDlg dlg(nullptr, {});
        dlg.show();
        TypeIn(dlg, "mz", mz);
        TypeIn(dlg, "tolerance", tolerance);
        TypeIn(dlg, "elements", elements);
        TypeNumber(dlg, "charge", charge);
        Field<QComboBox>(dlg, "adduct")->setCurrentText(adduct);
        ClickFind(dlg);
        // These inputs are refused before a search starts. No rows appear, and the button keeps
        // its "&Find" label instead of the "&Stop" it shows while a search runs.
        QCOMPARE(dlg.StatusText(), message);
        QVERIFY(!dlg.Searching());
        QCOMPARE(RowCount(dlg), 0);
        QCOMPARE(Field<QPushButton>(dlg, "find")->text(), QStringLiteral("&Find"));
    }

    void caffeineIsAmongTheCandidatesOfItsProtonatedIon()
    {
        CFindFormulaDlg dlg(nullptr, {});
        dlg.show();
        Search(dlg, QStringLiteral("195.0877"), QStringLiteral("3"));
        // By hand: C8H10N4O2 = 8*12 + 10*1.00782503 + 4*14.00307401 + 2*15.99491462 = 194.080376 u;
        // + H - e = 195.087652; 195.0877 minus that is 0.04797 mDa (on the fourth decimal's
        // rounding edge: the element masses' last digits decide it) or 0.246 ppm; RDBE
        // 1 + 8 - 10/2 + 4/2 = 6.
        const int row = RowOf(dlg, QStringLiteral("C8H10N4O2"));
        QVERIFY(row >= 0);
        QStringList cells = RowCells(dlg, row);
        // The mDa error cell is removed and checked to 0.0001, since its last digit sits on a
        // rounding edge. The other cells, in column order, must then match exactly, with an empty
        // score because no spectrum was given.
        QVERIFY(std::abs(cells.takeAt(CCandidateTableModel::kErrorMilliDalton).toDouble() - 0.04797) <= 0.0001);
        QCOMPARE(cells, QStringList({"C8H10N4O2", "194.080376", "195.087652", "0.246", "6.0",
                                     "counts,senior,rdbe,rdbe-integer,nitrogen,ratios", ""}));
        // 195.0877 - H + e.
        QVERIFY2(dlg.StatusText().endsWith(QStringLiteral(" for a neutral mass of 194.080424 u.")),
                 qPrintable(dlg.StatusText()));
        for (int r = 0; r < RowCount(dlg); ++r) {
            const double mz = Cell(dlg, r, CCandidateTableModel::kIonMz).toDouble();
            // Every listed ion lies within the 3 ppm window, which is 0.000585 at 195.0877. The
            // 1e-3 ppm slack absorbs the rounding of the displayed m/z.
            QVERIFY(std::abs(195.0877 - mz) / 195.0877 * 1e6 <= 3.0 + 1e-3);
            QCOMPARE(Cell(dlg, r, CCandidateTableModel::kScore), QString()); // no spectrum
        }
    }

    void headerClicksSortByErrorSizeBothWays()
    {
        CFindFormulaDlg dlg(nullptr, {});
        dlg.show();
        // No rules and a wide window: many candidates, errors of both signs.
        for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
            box->setChecked(false);
        Search(dlg, QStringLiteral("195.0877"), QStringLiteral("20"));
        QList<double> errors = ColumnNumbers(dlg, CCandidateTableModel::kErrorPpm);
        QVERIFY(errors.size() > 5);
        QVERIFY(std::any_of(errors.begin(), errors.end(), [](double e) { return e < 0; }));
        QVERIFY(std::any_of(errors.begin(), errors.end(), [](double e) { return e > 0; }));

        ClickHeader(dlg, CCandidateTableModel::kErrorPpm);
        errors = ColumnNumbers(dlg, CCandidateTableModel::kErrorPpm);
        // The first click sorts by rising absolute error and the second by falling absolute error;
        // the sign plays no part.
        for (int i = 1; i < errors.size(); ++i)
            QVERIFY(std::abs(errors[i - 1]) <= std::abs(errors[i]));
        ClickHeader(dlg, CCandidateTableModel::kErrorPpm);
        errors = ColumnNumbers(dlg, CCandidateTableModel::kErrorPpm);
        for (int i = 1; i < errors.size(); ++i)
            QVERIFY(std::abs(errors[i - 1]) >= std::abs(errors[i]));

        // Numbers sort as numbers (-9.5 before -3.0), which a sort of their texts would not do.
        ClickHeader(dlg, CCandidateTableModel::kRdbe);
        const QList<double> rdbe = ColumnNumbers(dlg, CCandidateTableModel::kRdbe);
        QVERIFY(std::is_sorted(rdbe.begin(), rdbe.end()));
        QStringList texts;
        for (int row = 0; row < RowCount(dlg); ++row)
            texts << Cell(dlg, row, CCandidateTableModel::kRdbe);
        QStringList textOrder = texts;
        textOrder.sort();
        // Only holds when the column has values whose text order differs from their number order,
        // such as "10.0" before "2.0" as text.
        QVERIFY(textOrder != texts);
    }

    void aCandidateChosenIsCalculatedInTheMainWindow()
    {
        CTestModelDlg main;
        main.Open();
        Button(main, model_id::kPositive)->setChecked(true);
        Button(main, model_id::kHplus)->setChecked(true);
        // Ctrl+F reaches the window's shortcut only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
        CFindFormulaDlg* finder = main.FindFormulaDlg();
        QVERIFY(finder != nullptr && finder->isVisible());
        QVERIFY(main.FindFormulaAction()->text().startsWith(QStringLiteral("Find Formula")));
        Search(*finder, QStringLiteral("195.0877"), QStringLiteral("3"));
        const int row = RowOf(*finder, QStringLiteral("C8H10N4O2"));
        QVERIFY(row >= 0);

        QTableView* table = finder->CandidateView();
        const QRect cell = table->visualRect(table->model()->index(row, CCandidateTableModel::kFormula));
        // As the window system delivers a double click: a click, then the second press as a double click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // The double click hands the formula to the main window, which calculates it right away.
        QCOMPARE(Edit(main, model_id::kFormula)->text(), QStringLiteral("C8H10N4O2"));
        // [M+H]+ with the electron taken off, as the finder lists it: 194.080376 + 1.007825 - 0.000549.
        QCOMPARE(AdductRunOrder(main.Rows()), QStringList({"C8H10N4O2+H"}));
        QVERIFY(main.ElectronMassAction()->isChecked());
        // The electron mass option is on, so the main window's m/z equals the finder's ion m/z.
        QVERIFY(std::abs(main.Rows().Mz(0) - Cell(*finder, row, CCandidateTableModel::kIonMz).toDouble()) <= 1e-6);
        QCOMPARE(QString::fromStdString(main.Rows().GetItemText(0, 1)).trimmed(), QStringLiteral("195.087652"));
        QVERIFY(finder->isVisible());

        // Enter on another candidate calculates that one.
        const int other = row == 0 ? 1 : 0;
        const QString otherFormula = Cell(*finder, other, CCandidateTableModel::kFormula);
        table->setFocus();
        table->setCurrentIndex(table->model()->index(other, 0));
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(Edit(main, model_id::kFormula)->text(), otherFormula);
        QCOMPARE(AdductRunOrder(main.Rows()), QStringList({otherFormula + "+H"}));
        QVERIFY(!finder->Searching()); // Enter did not press Find
        QVERIFY(main.calls.empty());
    }

    // The main window's polarity, adducts, charges and electron mass give way
    // to the finder's ion. Caffeine [M-2H]2- by hand, with H 1.007825032 and
    // the electron 0.000548580: (194.08037552 - 2.01565006 + 0.00109716) / 2.
    void theChosenIonSetsPolarityAdductAndChargeInTheMainWindow()
    {
        CTestModelDlg main;
        main.Open();
        Button(main, model_id::kPositive)->setChecked(true);
        Button(main, model_id::kHplus)->setChecked(true);
        Button(main, model_id::kNaplus)->setChecked(true);
        // The main window starts positive, with H+ and Na+ and charges up to 3, and the electron
        // mass off. Every one of these must be replaced by the finder's ion.
        Edit(main, model_id::kChargeTo)->setText(QStringLiteral("3"));
        QVERIFY(!main.ElectronMassAction()->isChecked());
        main.OnFindFormula();
        CFindFormulaDlg* finder = main.FindFormulaDlg();
        TypeNumber(*finder, "charge", -2);
        // Typing a negative charge changes the adduct to -H without further input.
        QCOMPARE(Field<QComboBox>(*finder, "adduct")->currentText(), QStringLiteral("-H"));
        Search(*finder, QStringLiteral("96.032911"), QStringLiteral("3"));
        const int row = RowOf(*finder, QStringLiteral("C8H10N4O2"));
        QVERIFY(row >= 0);
        // Fields changed after the search do not change the ion of its list.
        TypeNumber(*finder, "charge", 1);
        // The candidate keeps the ion of the search that listed it, so the charge 1 typed since
        // then has no effect.
        finder->UseCandidate(row);

        QVERIFY(Button(main, model_id::kNegative)->isChecked());
        QVERIFY(!Button(main, model_id::kHplus)->isChecked() && !Button(main, model_id::kNaplus)->isChecked());
        QCOMPARE(Edit(main, model_id::kChargeFrom)->text(), QStringLiteral("2"));
        QCOMPARE(Edit(main, model_id::kChargeTo)->text(), QStringLiteral("2"));
        QVERIFY(main.ElectronMassAction()->isChecked());
        // The electron mass choice is also written to the profile, not only shown in the menu.
        QCOMPARE(main.GetProfileInt(settings::kSection, settings::kElectronMassCorrection, 0), 1);
        QCOMPARE(AdductRunOrder(main.Rows()), QStringList({"C8H10N4O2-2H"}));
        const double mz = main.Rows().Mz(0);
        QVERIFY2(std::abs(mz - Cell(*finder, row, CCandidateTableModel::kIonMz).toDouble()) <= 1e-6,
                 qPrintable(QString::number(mz, 'f', 7)));
        // (194.08037552 - 2.01565006 + 0.00109716) / 2 = 192.06582262 / 2 = 96.03291131.
        QVERIFY(std::abs(mz - 96.0329113) <= 1e-6);
    }

    void theContextMenuOpensTheFinderOnce()
    {
        CTestModelDlg main;
        main.Open();
        // Opening twice checks that the second opening reuses the closed dialog; one child is
        // expected afterwards.
        for (int opening = 0; opening < 2; ++opening) {
            // Queued before the context-menu event is sent, so it runs while the menu is showing
            // and finds the menu as the active popup. It picks the entry whose text ends in the
            // ellipsis character. When no entry matches it presses Escape, so the menu does not
            // block the test, and the QVERIFY after sendEvent then fails.
            QTimer::singleShot(0, &main, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu != nullptr);
                for (QAction* action : menu->actions()) {
                    if (action->text() == QStringLiteral("Find Formula\u2026")) {
                        menu->setActiveAction(action);
                        QTest::keyClick(menu, Qt::Key_Return);
                        return;
                    }
                }
                QTest::keyClick(menu, Qt::Key_Escape);
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), main.mapToGlobal(QPoint(20, 20)));
            QApplication::sendEvent(&main, &event);
            QVERIFY(main.FindFormulaDlg() != nullptr && main.FindFormulaDlg()->isVisible());
            main.FindFormulaDlg()->close();
        }
        QCOMPARE(main.findChildren<CFindFormulaDlg*>().size(), 1);
        QCOMPARE(main.FindFormulaAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    }

    void aMeasuredSpectrumFillsTheScoreAndRanksCaffeineFirst()
    {
        const spectra::Spectrum spectrum = CaffeineSpectrum();
        CFindFormulaDlg dlg(&spectrum, {});
        dlg.show();
        Search(dlg, QStringLiteral("195.0877"), QStringLiteral("5"));
        QVERIFY(RowCount(dlg) > 1);
        QCOMPARE(Cell(dlg, 0, CCandidateTableModel::kFormula), QStringLiteral("C8H10N4O2"));
        const QList<double> scores = ColumnNumbers(dlg, CCandidateTableModel::kScore);
        for (int row = 0; row < RowCount(dlg); ++row)
            QVERIFY(!Cell(dlg, row, CCandidateTableModel::kScore).isEmpty());
        // Reversed iterators check that scores fall down the table. The strict comparison that
        // follows means caffeine wins outright rather than tying.
        QVERIFY(std::is_sorted(scores.rbegin(), scores.rend()));
        QVERIFY(scores[0] > scores[1]);
        QVERIFY2(dlg.StatusText().contains(QStringLiteral("ranked by isotope fit")), qPrintable(dlg.StatusText()));
        // A first click on Score puts the best first again, after another column's sort.
        ClickHeader(dlg, CCandidateTableModel::kIonMz);
        QVERIFY(Cell(dlg, 0, CCandidateTableModel::kFormula) != QStringLiteral("C8H10N4O2"));
        ClickHeader(dlg, CCandidateTableModel::kScore);
        QCOMPARE(Cell(dlg, 0, CCandidateTableModel::kFormula), QStringLiteral("C8H10N4O2"));

        // Without the spectrum the next search leaves the column empty.
        dlg.SetMeasured(nullptr);
        Search(dlg, QStringLiteral("195.0877"), QStringLiteral("5"));
        QCOMPARE(Cell(dlg, 0, CCandidateTableModel::kScore), QString());
    }

    // The spectrum opened in the main window, before or after the finder opens, scores its candidates.
    void theMainWindowsMeasuredSpectrumScoresTheCandidates()
    {
        CTestModelDlg main;
        main.Open();
        QString sticks;
        const spectra::Spectrum spectrum = CaffeineSpectrum();
        for (std::size_t i = 0; i < spectrum.mz.size(); ++i)
            sticks += QStringLiteral("%1\t%2\n").arg(spectrum.mz[i], 0, 'f', 6).arg(spectrum.intensity[i], 0, 'f', 3);
        // Finds an action by its exact text anywhere under the main window. It returns false when
        // none matches, so the QVERIFY around it fails.
        const auto trigger = [&main](const QString& text) {
            for (QAction* action : main.findChildren<QAction*>()) {
                if (action->text() == text) {
                    action->trigger();
                    return true;
                }
            }
            return false;
        };
        // The finder is opened before the spectrum is pasted, so it must pick up a spectrum that
        // arrives later.
        main.FindFormulaAction()->trigger();
        CFindFormulaDlg* finder = main.FindFormulaDlg();
        QVERIFY(finder != nullptr);
        QGuiApplication::clipboard()->setText(sticks);
        QVERIFY(trigger(QStringLiteral("Paste Measured Spectrum")));
        QVERIFY(main.MeasuredSpectrum() != nullptr);
        Search(*finder, QStringLiteral("195.0877"), QStringLiteral("5"));
        QCOMPARE(Cell(*finder, 0, CCandidateTableModel::kFormula), QStringLiteral("C8H10N4O2"));
        QVERIFY(!Cell(*finder, 0, CCandidateTableModel::kScore).isEmpty());

        QVERIFY(trigger(QStringLiteral("Close Measured Spectrum")));
        Search(*finder, QStringLiteral("195.0877"), QStringLiteral("5"));
        // After Close Measured Spectrum, the next search leaves the score column empty again.
        QCOMPARE(Cell(*finder, 0, CCandidateTableModel::kScore), QString());
    }

    void theCandidateLimitIsSaid()
    {
        CFindFormulaDlg dlg(nullptr, {});
        dlg.show();
        // Three candidates with every rule off at 609.2807 is far below what the search finds, so
        // it must stop at the limit.
        TypeNumber(dlg, "maxCandidates", 3);
        for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
            box->setChecked(false);
        Search(dlg, QStringLiteral("609.2807"), QStringLiteral("5"));
        QCOMPARE(RowCount(dlg), 3);
        QVERIFY2(dlg.StatusText().startsWith(QStringLiteral("Stopped at 3 candidates")), qPrintable(dlg.StatusText()));
    }

    void aLongSearchRunsBehindTheWindowAndEscapeStopsIt()
    {
        CFindFormulaDlg dlg(nullptr, {});
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
            box->setChecked(false);
        // A limit of a million candidates, a high m/z and eight elements keep the search running
        // after ClickFind returns. The tolerance is the default 5 ppm because init cleared the
        // settings.
        TypeNumber(dlg, "maxCandidates", 1000000);
        TypeIn(dlg, "mz", QStringLiteral("1172.5"));
        TypeIn(dlg, "elements", QStringLiteral("C H N O P S Cl Br"));
        ClickFind(dlg);
        // The click came back with the search still under way.
        QVERIFY(dlg.Searching());
        QCOMPARE(Field<QPushButton>(dlg, "find")->text(), QStringLiteral("&Stop"));
        // The first Escape only stops the search; the second one closes the dialog.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(WaitForSearch(dlg));
        QVERIFY2(dlg.StatusText().startsWith(QStringLiteral("Stopped: ")), qPrintable(dlg.StatusText()));
        QVERIFY(dlg.isVisible()); // Escape stopped the search, not the window
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());

        // The close box during a search stops it and closes.
        dlg.show();
        ClickFind(dlg);
        QVERIFY(dlg.Searching());
        // close() during a search returns true, and the wait afterwards shows the search was
        // stopped as well.
        QVERIFY(dlg.close());
        QVERIFY(!dlg.isVisible());
        QVERIFY(WaitForSearch(dlg));
        QVERIFY2(dlg.StatusText().startsWith(QStringLiteral("Stopped: ")), qPrintable(dlg.StatusText()));
    }

    void theFieldsAreKeptInTheSettingsFile()
    {
        {
            CFindFormulaDlg dlg(nullptr, {});
            dlg.show();
            TypeIn(dlg, "mz", QStringLiteral("609.2807"));
            TypeNumber(dlg, "charge", 2);
            Field<QComboBox>(dlg, "adduct")->setCurrentText(QStringLiteral("Na+"));
            TypeIn(dlg, "tolerance", QStringLiteral("0.5"));
            Field<QComboBox>(dlg, "toleranceUnit")->setCurrentText(QStringLiteral("mDa"));
            TypeIn(dlg, "elements", QStringLiteral("C0-60 H0-120 N0-6 O0-12"));
            // Clicking toggles senior and ratios off, so the saved Rules list leaves them out.
            QTest::mouseClick(Field<QCheckBox>(dlg, "rule_senior"), Qt::LeftButton);
            QTest::mouseClick(Field<QCheckBox>(dlg, "rule_ratios"), Qt::LeftButton);
            TypeNumber(dlg, "maxCandidates", 500);
            ClickFind(dlg);
            QVERIFY(WaitForSearch(dlg));
        }
        const std::string ini = ReadIni();
        for (const char* line :
             {"[FindFormula]", "Mz=609.2807", "Charge=2", "Adduct=Na+", "Tolerance=0.5", "ToleranceUnit=mDa",
              "Elements=C0-60 H0-120 N0-6 O0-12", "Rules=counts,rdbe,rdbe-integer,nitrogen", "MaxCandidates=500"})
            QVERIFY2(ini.find(std::string(line) + "\n") != std::string::npos, line);

        // A second dialog, never shown, must load every field back from the file.
        CFindFormulaDlg again(nullptr, {});
        const FinderInputs inputs = again.Inputs();
        QCOMPARE(inputs.mz, std::string("609.2807"));
        QCOMPARE(inputs.charge, 2);
        QCOMPARE(inputs.adduct, std::string("Na+"));
        QCOMPARE(inputs.tolerance, std::string("0.5"));
        QVERIFY(inputs.toleranceUnit == ToleranceUnit::kMilliDalton);
        QCOMPARE(inputs.elements, std::string("C0-60 H0-120 N0-6 O0-12"));
        QVERIFY(!Field<QCheckBox>(again, "rule_senior")->isChecked());
        QVERIFY(Field<QCheckBox>(again, "rule_nitrogen")->isChecked());
        QCOMPARE(inputs.maxCandidates, 500);
    }

    void withoutSettingsOrWithUnreadableOnesTheFieldsAreTheCommandLinesDefaults_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::newRow("no file") << QString();
        // Every value here is one the dialog cannot use: an unknown adduct, rule and unit, and a
        // negative limit. Each must fall back to its default.
        QTest::newRow("unreadable values")
            << QStringLiteral("[FindFormula]\nAdduct=Xy+\nRules=bogus\nToleranceUnit=furlong\nMaxCandidates=-4\n");
    }

    void withoutSettingsOrWithUnreadableOnesTheFieldsAreTheCommandLinesDefaults()
    {
        QFETCH(QString, ini);
        // The "no file" row writes nothing, since init has already run RemoveIni.
        if (!ini.isEmpty())
            WriteIni(ini.toStdString());
        CFindFormulaDlg dlg(nullptr, {});
        QCOMPARE(Field<QComboBox>(dlg, "adduct")->currentText(), QStringLiteral("H+"));
        QCOMPARE(Field<QLineEdit>(dlg, "tolerance")->text(), QStringLiteral("5"));
        QCOMPARE(Field<QComboBox>(dlg, "toleranceUnit")->currentText(), QStringLiteral("ppm"));
        QCOMPARE(Field<QLineEdit>(dlg, "elements")->text(), QStringLiteral("C H N O P S"));
        QCOMPARE(Field<QSpinBox>(dlg, "charge")->value(), 1);
        QCOMPARE(Field<QSpinBox>(dlg, "maxCandidates")->value(), 10000);
        const QList<QCheckBox*> rules = dlg.findChildren<QCheckBox*>();
        // Six rule check boxes, all checked by default.
        QCOMPARE(rules.size(), 6);
        for (const QCheckBox* box : rules)
            QVERIFY(box->isChecked());
    }
};

QUORVEL_APP_TEST_MAIN(FindFormulaDlgTest)
#include "find_formula_dlg_test.moc"

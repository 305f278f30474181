// The chart dialogs as a user meets them: the chart drawn and its legend given to screen readers, "Hist /
// Cam" switching the picture, "Développer" opening dialog_22 (Développement d'un niveau) and the nested
// chart, and the menu command of the main window.
#include "app/main_window.h"
#include "charts/ui/composition_chart_dialog.h"
#include "charts/ui/qt_chart_dialogs.h"
#include "print/ui/qt_printing_service.h"
#include "session/chart_commands.h"
#include "session/workspace.h"

#include "core/search_fixture.h"
#include "support/fake_platform.h"
#include "support/recording_canvas.h"
#include "support/temp_dir.h"
#include "ui/accessible_names.h"
#include "ui/modal_helper.h"

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

// The text carries both parts of a section, its code and its name, as in "31 Physique". The charts
// show the name, while the list of categories shows the whole text.
ClassificationEntry entry(const std::string &text)
{
    ClassificationEntry e;
    setFixedText(e.text, text);
    return e;
}

// Cards 3 (Sciences) twice, 7 (Arts) once; under 3 the sections 31 and 32.
struct ChartDialogsTest : ::testing::Test
{
    // The order of these three members matters. The fixture f is built from the two before it, and
    // members are initialised in the order of declaration and destroyed in reverse.
    QtChartDialogs qtDialogs { nullptr };
    test::ForwardingPrintingService printing; // the fixture's recording service unless a test names another
    test::SearchFixture f { qtDialogs, printing };

    ChartDialogsTest()
    {
        // Done in the constructor's body because the recording service lives inside f, which does
        // not exist yet when the forwarding service is built.
        printing.forwardTo(f.printing);
        // Positions count from 1, so the first character of the Cote gives the category: 31 and 32
        // both count under 3, and 7 under 7.
        f.ws.cards.header->markCharPos = 1;
        // The entries are put in memory by hand and no bank file is read, so the bank has to be
        // marked as loaded here.
        f.ws.banks.classificationLoaded = true;
        for (const char *t : { "3 Sciences", "7 Arts", "31 Physique", "32 Chimie" })
            f.ws.banks.classification.entries.push_back(entry(t));
        // Three cards with two under 3 and one under 7: 2 / 3 is the 66.67 % and 1 / 3 the 33.33 %
        // that the tests expect.
        for (const char *cote : { "31", "7", "32" })
            setFieldText(f.add({ "Brevet" }), FieldClassCode, cote);
    }
    // Buttons are found by their number, used as object name. A missing button fails the test but
    // leaves only this helper, so the handler that called it goes on.
    void click(QWidget *dialog, int id)
    {
        auto *b = dialog->findChild<QPushButton *>(QString::number(id));
        ASSERT_TRUE(b) << id;
        b->click();
    }
};

// Draws the view into an image and drops the alpha byte, so results compare directly with 0xRRGGBB
// values. The coordinates are image pixels, which equal those of the view when the device pixel
// ratio is 1.
QRgb pixel(ChartView *view, int x, int y)
{
    return view->grab().toImage().pixel(x, y) & 0xFFFFFF;
}

TEST_F(ChartDialogsTest, SwitchRedrawsThePieAsAHistogramAndBack)
{
    // Guards the test against passing empty: if no dialog opened, none of the expectations in the
    // handler would run.
    bool seen = false;
    test::onNextModal([&](QWidget *w) {
        seen = true;
        EXPECT_EQ(w->objectName(), "Dialog_21");
        EXPECT_EQ(w->windowTitle(), QString("Composition du fonds"));
        auto *view = w->findChild<ChartView *>();
        ASSERT_TRUE(view);
        // What a screen reader reads of the painted area.
        QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(view);
        ASSERT_TRUE(a11y);
        EXPECT_EQ(a11y->text(QAccessible::Name), QString("Graphique"));
        EXPECT_EQ(a11y->text(QAccessible::Description),
            QString("   2    66.67 %  Sciences\n   1    33.33 %  Arts"));
        // Each line is read as a static text where it is painted.
        ASSERT_EQ(a11y->childCount(), 2);
        EXPECT_EQ(a11y->child(1)->role(), QAccessible::StaticText);
        EXPECT_EQ(a11y->child(1)->text(QAccessible::Name), QString("   1    33.33 %  Arts"));
        // The pie: cyan for Sciences (two thirds clockwise from three o'clock), magenta for Arts.
        EXPECT_EQ(pixel(view, 170, 200), 0x00FFFFu);
        // Sciences takes 240 degrees clockwise from three o'clock, up to about eleven o'clock.
        // Arts has the remaining 120 degrees at the upper right, where this point lies.
        EXPECT_EQ(pixel(view, 170, 40), 0xFF00FFu);
        // The same button switches in both directions, so the second press further down has to
        // bring the pie back.
        click(w, 112);
        // The bars: Sciences 200 pixels high from x 20, Arts 100 high from x 120.
        EXPECT_EQ(pixel(view, 70, 60), 0x00FFFFu);
        EXPECT_EQ(pixel(view, 170, 200), 0xFF00FFu);
        // The point that lay in the slice of Arts is now above its bar, which is half as high as
        // that of Sciences. This tells a real change of picture from a mere change of colours.
        EXPECT_EQ(pixel(view, 170, 40), 0xFFFFFFu);
        click(w, 112);
        EXPECT_EQ(pixel(view, 170, 40), 0xFF00FFu);
        EXPECT_EQ(f.platform.beeps, 0);
        click(w, 1);
    });
    showCollectionChart(f.ws);
    EXPECT_TRUE(seen);
    // The level is 1 while the first chart is open and 2 in a nested one, and it has to be back at
    // 0 once all are closed.
    EXPECT_EQ(f.ws.charts.chartLevel, 0);
}

TEST_F(ChartDialogsTest, DevelopOpensTheNestedChartOfTheChosenCategory)
{
    QString nestedTitle, nestedLegend;
    int levelInNested = 0;
    bool backToFirst = false;
    test::onNextModal([&](QWidget *chart) {
        // Each inner handler is set up before the click that opens its dialog, because that click
        // returns only when the dialog has closed. The second argument names the chart already
        // open, so that it is not taken for the new dialog.
        test::onNextModal(
            [&](QWidget *develop) {
                EXPECT_EQ(develop->objectName(), "dialog_22");
                EXPECT_EQ(develop->windowTitle(), QString("Développement d'un niveau"));
                auto *list = develop->findChild<QListWidget *>("102");
                auto *edit = develop->findChild<QLineEdit *>("101");
                ASSERT_TRUE(list && edit);
                EXPECT_EQ(list->accessibleName(), QString("Catégories disponibles :"));
                EXPECT_EQ(edit->accessibleName(), QString("Catégorie choisie :"));
                ASSERT_EQ(list->count(), 2);
                // Sorted by their texts.
                EXPECT_EQ(list->item(0)->text(), QString("3 Sciences"));
                EXPECT_EQ(list->item(1)->text(), QString("7 Arts"));
                // OK with nothing chosen keeps the dialog open.
                list->setCurrentRow(-1);
                EXPECT_EQ(edit->text(), QString());
                click(develop, 1);
                EXPECT_TRUE(develop->isVisible());
                test::onNextModal(
                    [&](QWidget *nested) {
                        nestedTitle = nested->windowTitle();
                        nestedLegend = nested->findChild<ChartView *>()->accessibleDescription();
                        levelInNested = f.ws.charts.chartLevel;
                        click(nested, 1);
                    },
                    chart); // not `develop`: the nested chart may take the closed dialog's place in memory
                // Both lines are made current in turn to show that the field follows the list. Row
                // 0 comes last, so Sciences is the category developed by the OK below.
                list->setCurrentRow(1);
                EXPECT_EQ(edit->text(), QString("7 Arts"));
                list->setCurrentRow(0);
                EXPECT_EQ(edit->text(), QString("3 Sciences"));
                click(develop, 1);
            },
            chart);
        click(chart, 111);
        // Evaluated after the nested chart has closed: the first chart must still be visible, the
        // level must be down from 2 to 1, and the legend must again be that of the whole file.
        backToFirst = chart->isVisible() && f.ws.charts.chartLevel == 1
            && chart->findChild<ChartView *>()->accessibleDescription().startsWith(
                "   2    66.67 %  Sciences");
        click(chart, 1);
    });
    showCollectionChart(f.ws);
    EXPECT_EQ(nestedTitle, QString("Composition du fonds : Sciences"));
    // Percentages are taken within the category developed: of the two cards under 3, one is in 31
    // and one in 32, so each has 50 % and Arts does not appear.
    EXPECT_EQ(nestedLegend, QString("   1    50.00 %  Physique\n   1    50.00 %  Chimie"));
    EXPECT_EQ(levelInNested, 2);
    EXPECT_TRUE(backToFirst);
    EXPECT_EQ(f.ws.charts.chartLevel, 0);
}

TEST_F(ChartDialogsTest, ChartAndDevelopDialogsNameTheirControlsForScreenReaders)
{
    std::string chartFaults, developFaults;
    QString chartName, legend;
    bool developSeen = false;
    test::onNextModal([&](QWidget *chart) {
        // The report is a text of the faults found, so an empty one means that none was. It is
        // kept and compared after the dialogs are closed.
        chartFaults = test::accessibilityReport(chart);
        auto *view = chart->findChild<ChartView *>();
        ASSERT_TRUE(view);
        chartName = view->accessibleName();
        legend = view->accessibleDescription();
        test::onNextModal(
            [&](QWidget *develop) {
                developSeen = true;
                developFaults = test::accessibilityReport(develop);
                // Annuler leaves without opening a nested chart, so the next click is again on the
                // first chart.
                click(develop, 2);
            },
            chart);
        click(chart, 111);
        click(chart, 1);
    });
    showCollectionChart(f.ws);
    EXPECT_EQ(chartFaults, "");
    EXPECT_TRUE(developSeen);
    EXPECT_EQ(developFaults, "");
    EXPECT_FALSE(chartName.isEmpty());
    EXPECT_EQ(legend, QString("   2    66.67 %  Sciences\n   1    33.33 %  Arts"));
}

// The list takes the focus when the dialog opens, which makes its first line current
// without selecting it: nothing is chosen until the user selects a line.
TEST_F(ChartDialogsTest, NoCategoryIsChosenBeforeTheUserSelectsOne)
{
    // Starts with a text the field cannot hold at that point, so the empty string expected at the
    // end proves that the field was really read.
    std::string chosenAtOpen = "unread";
    bool stayedOpen = false;
    int nestedCharts = 0;
    test::onNextModal([&](QWidget *chart) {
        test::onNextModal(
            [&](QWidget *develop) {
                // A widget gets the keyboard focus only in an active window. The test waits for
                // both, since reading the field earlier would miss the moment at which the focus
                // makes a line current.
                develop->activateWindow();
                auto *list = develop->findChild<QListWidget *>("102");
                auto *edit = develop->findChild<QLineEdit *>("101");
                ASSERT_TRUE(list && edit);
                EXPECT_TRUE(QTest::qWaitForWindowActive(develop));
                EXPECT_TRUE(test::waitFor([list] { return list->hasFocus(); }));
                chosenAtOpen = edit->text().toStdString();
                click(develop, 1);
                stayedOpen = develop->isVisible();
                click(develop, 2);
            },
            chart);
        click(chart, 111);
        // This holds the chart level, not a count of dialogs: 1 stands for the first chart alone,
        // with no nested one open.
        nestedCharts = f.ws.charts.chartLevel;
        click(chart, 1);
    });
    showCollectionChart(f.ws);
    EXPECT_EQ(chosenAtOpen, "");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(nestedCharts, 1);
}

TEST_F(ChartDialogsTest, PrintButtonPrintsTheKindShownOnOnePage)
{
    // This local name hides the forwarding service of the fixture and refers to the recording one,
    // to which the constructor forwards.
    test::RecordingPrintingService &printing = f.printing;
    test::onNextModal([&](QWidget *w) {
        // Switches to the bars before printing, so a print that ignored the picture shown would
        // draw pie slices and fail the counts below.
        click(w, 112);
        click(w, 110);
        EXPECT_TRUE(w->isVisible()); // the chart stays open
        click(w, 1);
    });
    showCollectionChart(f.ws);
    ASSERT_EQ(printing.kinds, (std::vector<PrinterKind> { PrinterKind::Chart }));
    EXPECT_EQ(printing.jobTitles[0], "Composition du fonds");
    EXPECT_EQ(printing.canvas.pages, 1);
    // The printed legend is spaced differently from the one on screen: five blanks between the
    // count and the percentage instead of four.
    EXPECT_TRUE(printing.canvas.findText("   2     66.67 %  Sciences"));
    int bars = 0, pies = 0;
    for (const auto &i : printing.canvas.items) {
        // A comparison adds 1 when true and 0 when false, so one pass counts both shapes.
        bars += i.kind == test::DrawnItem::Rectangle;
        pies += i.kind == test::DrawnItem::Pie;
    }
    EXPECT_EQ(bars, 4); // two bars and their two legend boxes
    EXPECT_EQ(pies, 0);
}

// The output of a poppler tool run on a file; empty (and a failure) when it is missing.
QString poppler(const QString &tool, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(exe.isEmpty()) << tool.toStdString() << " missing (package poppler-utils)";
    QProcess p;
    p.start(exe, args);
    // Waits at most 30 seconds. The result is not looked at: after a timeout or a failed start the
    // function returns whatever was written, possibly nothing, and the caller's expectations fail
    // on that.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ChartDialogsTest, PrintedThroughThePrintingServiceAsAOnePagePdf)
{
    test::TempDir dir;
    QtPrintingService qtPrinting(nullptr, f.platform);
    const std::string pdf = dir.file("graphique.pdf");
    qtPrinting.setUnattendedPdf(pdf);
    // The session was given the forwarding service when the fixture was built, so changing its
    // target is enough to send this test's job to the real one.
    printing.forwardTo(qtPrinting);
    test::onNextModal([&](QWidget *w) {
        click(w, 110);
        click(w, 1);
    });
    showCollectionChart(f.ws);
    // Fatal, because the two tools below have nothing to read without the file.
    ASSERT_TRUE(std::filesystem::is_regular_file(pdf));
    const QString file = QString::fromStdString(pdf);
    const QString info = poppler(QStringLiteral("pdfinfo"), { file });
    // The pattern wants a line end right after the 1, so a document of 10 or more pages does not
    // pass for one page.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // The dash makes pdftotext write to its standard output, where the helper reads it, instead of
    // to a file.
    const QString text = poppler(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
    for (const char *expected : { "Composition du fonds", "66.67 %", "Sciences", "33.33 %", "Arts" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(ChartMenuTest, CompositionOfTheNewFileShowsTheEmptyChartMessage)
{
    test::FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    QString title, legend;
    test::onNextModal([&](QWidget *chart) {
        title = chart->windowTitle();
        legend = chart->findChild<ChartView *>()->accessibleDescription();
        QTest::keyClick(chart, Qt::Key_Escape);
    });
    // Goes through the menu action rather than dispatch, so the link from the menu to the command
    // is tested too.
    w.action(cmd::ChartFile)->trigger();
    EXPECT_EQ(title, QString("Composition du fonds"));
    // With no card to count, the legend carries a message in place of the lines of counts and
    // percentages.
    EXPECT_EQ(legend, QString("Aucune concordance dans le fichier courant"));
    EXPECT_EQ(w.workspace().charts.chartLevel, 0);
}

} // namespace
} // namespace tav

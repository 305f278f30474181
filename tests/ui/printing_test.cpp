// The Qt printing service: real PDF files read back with poppler's pdfinfo and pdftotext,
// the print dialog's checks, the abort dialog, and the dialogs of the printing commands.
#include "app/main_window.h"
#include "common/safe_file.h"
#include "core/card_fixture.h"
#include "print/card_printouts.h"
#include "print/sheet_printouts.h"
#include "print/ui/page_preview_dialog.h"
#include "print/ui/print_service_dialogs.h"
#include "print/ui/qt_canvas.h"
#include "print/ui/qt_print_dialogs.h"
#include "print/ui/qt_printing_service.h"
#include "search/ui/search_history_dialogs.h"
#include "session/command_states.h"
#include "session/print_commands.h"
#include "support/fake_print_dialogs.h"
#include "support/recording_canvas.h"
#include "support/temp_dir.h"
#include "ui/fake_print_server.h"
#include "ui/modal_helper.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tav {
namespace {

// Runs a poppler tool on a file; fails the test when the tool is missing.
QString poppler(const QString &tool, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(exe.isEmpty()) << tool.toStdString() << " missing (package poppler-utils)";
    // EXPECT_FALSE records the failure but doesn't stop the test, so the function leaves here with
    // an empty text instead of starting a program without a name.
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count from the "Pages:" line of pdfinfo. That label has six characters, so
// "Pages:           3" is cut to the blanks and the digit, trimmed and converted to 3. Without
// such a line, as for a missing or broken file, the answer is -1, which no test expects.
int pdfPages(const std::string &path)
{
    const QString info = poppler(QStringLiteral("pdfinfo"), { QString::fromStdString(path) });
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// "-" makes pdftotext write to its standard output. Pages are separated by form feeds, which the
// collation check further down relies on.
QString pdfText(const std::string &path)
{
    return poppler(QStringLiteral("pdftotext"), { QString::fromStdString(path), QStringLiteral("-") });
}

// Reads the bytes unchanged, so sizes and contents can be compared with those of a PDF. A file
// that cannot be opened gives an empty text.
std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The Qt printing service prints through the fixture's own platform: it is built after
// the workspace, which reaches it through a forwarding service.
struct ForwardedPrinting
{
    // Held in a base class and not as a member of the fixture: bases are built before members, and
    // the card fixture, also a base, needs this object in its constructor.
    test::ForwardingPrintingService forwarding;
};

struct QtPrintFixture : ForwardedPrinting, test::CardFixture
{
    test::TempDir dir;
    // No printer unless a test adds one: nothing here reaches the machine's print server.
    test::FakePrintServer server;
    // Built after both bases and after `server`, to which it refers. On destruction it goes first,
    // while the platform and the server still exist.
    QtPrintingService service { nullptr, platform, server };

    QtPrintFixture()
        : test::CardFixture(forwarding)
    {
        // Until this call the workspace holds a forwarding service with no target, so nothing may
        // print earlier than here.
        forwarding.forwardTo(service);
        // Twelve cards whose number, title and class code carry the same index, so a text found in
        // a PDF tells which card it came from. The page counts in the tests derive from this
        // twelve.
        for (int i = 1; i <= 12; ++i)
            add({ { FieldNumber, "N" + std::to_string(i) }, { FieldTitle, "Titre " + std::to_string(i) },
                { FieldClassCode, "C" + std::to_string(i) } });
    }
};

TEST(QtPrinting, QuarterPagesPrintedToAPdfFileHaveTheirPagesAndTexts)
{
    QtPrintFixture f;
    const std::string pdf = f.dir.file("quarts.pdf");
    // With an unattended file no print dialog opens, which is why no modal handler is registered
    // in this test.
    f.service.setUnattendedPdf(pdf);
    std::vector<int> sheets;
    f.service.onSheet = [&](int sheet) { sheets.push_back(sheet); };
    printQuarters(f.ws);
    EXPECT_TRUE(f.platform.messages.empty());
    ASSERT_TRUE(std::filesystem::is_regular_file(pdf));
    // Four cards share a sheet, so twelve cards fill three. The callback must report the same
    // three, numbered from 1.
    EXPECT_EQ(pdfPages(pdf), 3);
    EXPECT_EQ(sheets, (std::vector<int> { 1, 2, 3 }));
    const QString text = pdfText(pdf);
    // The texts come from the first card, the last one and one in between, so a lost first or last
    // sheet would show.
    for (const char *expected : { "Titre 1", "Titre 12", "Cote : C7", "Offreurs :" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Nothing but the PDF file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}), 1);
}

TEST(QtPrinting, PrintDialogChecksTheRangeAndCopiesThenPrintsThemWithTheAbortDialog)
{
    QtPrintFixture f;
    // A choice without a printer name stands for the PDF file, as the label in the dialog confirms
    // below.
    f.service.setPrinter(PrinterChoice {});
    // A name typed without an extension gets ".pdf".
    const std::string pdf = f.dir.file("fiches.pdf");
    // The answer for the file dialog is queued beforehand, because the service asks for it during
    // print().
    f.platform.savePaths.push_back(f.dir.file("fiches"));
    // The whole conversation with the dialog takes place in this handler, while
    // printCompleteCards() below waits for the dialog to close. The four refused attempts must
    // therefore leave it open for the final, accepted one.
    test::onNextModal([&](QWidget *w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("Dialog_27"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Impression des fiches"));
        EXPECT_EQ(w->findChild<QLabel *>("102")->text(), QStringLiteral("Fichier PDF"));
        EXPECT_FALSE(w->findChild<QAbstractButton *>("104")->isEnabled());
        // The copies are collated, as the box shows, and that cannot be changed.
        EXPECT_FALSE(w->findChild<QAbstractButton *>("112")->isEnabled());
        EXPECT_TRUE(w->findChild<QAbstractButton *>("112")->isChecked());
        EXPECT_TRUE(w->findChild<QRadioButton *>("103")->isChecked());
        // The upper end is filled in with the number of pages, here one for each of the twelve
        // cards.
        EXPECT_EQ(w->findChild<QLineEdit *>("109")->text(), QStringLiteral("12"));
        auto *from = w->findChild<QLineEdit *>("107");
        auto *to = w->findChild<QLineEdit *>("109");
        auto *copies = w->findChild<QLineEdit *>("111");
        // Typing in the range chooses it; letters are refused.
        from->clear();
        // The letter is filtered out and the digit kept, so "x0" leaves "0". Typing is simulated
        // key by key because setText() would bypass the filter.
        QTest::keyClicks(from, "x0");
        EXPECT_EQ(from->text(), QStringLiteral("0"));
        EXPECT_TRUE(w->findChild<QRadioButton *>("105")->isChecked());
        struct Step
        {
            const char *from, *to, *copies, *message;
        };
        // A single fault in each row: a start below 1, an end above the 12 pages, an end before
        // the start though both are in range, and no copies. Were two wrong at once, the order of
        // the checks would decide which message appears.
        for (const Step &s : { Step { "0", "12", "1", "Valeur hors de l'intervalle (1-12)." },
                 Step { "5", "13", "1", "Valeur hors de l'intervalle (1-12)." },
                 Step { "5", "3", "1", "Intervalle invalide" },
                 Step { "5", "6", "0", "Valeur hors de l'intervalle (1-999)." } }) {
            from->setText(QString::fromUtf8(s.from));
            to->setText(QString::fromUtf8(s.to));
            copies->setText(QString::fromUtf8(s.copies));
            // Comparing with the count just before the click proves that this click gave exactly
            // one message.
            const std::size_t before = f.platform.messages.size();
            QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
            ASSERT_EQ(f.platform.messages.size(), before + 1) << s.message;
            EXPECT_EQ(f.platform.messages.back(),
                (test::RecordedMessage { MessageOwner::ActiveDialog, s.message, "Impression des fiches",
                    MessageIcon::Exclamation, MessageButtons::Ok }));
            EXPECT_TRUE(w->isVisible());
        }
        // The range fields still hold 5 and 6 from the last row; only the copies were wrong. Two
        // pages in two copies make the four sheets checked below.
        copies->setText(QStringLiteral("2"));
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    // The abort dialog shows each sheet as it starts.
    std::vector<QString> shown;
    // Looks up the abort dialog at each sheet and keeps its progress text. The numbers run over
    // the sheets of the job, 1 to 4, and not over the card pages 5 and 6.
    f.service.onSheet = [&](int) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("AbortDialog") && w->isVisible()) {
                EXPECT_EQ(w->windowTitle(), QStringLiteral("Impression"));
                shown.push_back(w->findChild<QLabel *>("progress")->text());
            }
    };
    // Taken before the dialog opens. The four refused attempts add four messages, and any further
    // one would mean that the printing itself complained.
    const std::size_t messages = f.platform.messages.size();
    printCompleteCards(f.ws);
    EXPECT_EQ(f.platform.messages.size(), messages + 4);
    EXPECT_EQ(f.platform.fileDialogExtensions, std::vector<std::string> { "PDF" });
    EXPECT_EQ(shown, (std::vector<QString> { "Page 1", "Page 2", "Page 3", "Page 4" }));
    // Cards 5 and 6, two copies.
    EXPECT_EQ(pdfPages(pdf), 4);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("Titre 5")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Titre 6")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("Titre 4")));
    // Collated: 5, 6, 5, 6.
    QStringList order;
    // Splits the text into pages at the form feeds. pdftotext ends the last page with one too, so
    // empty parts are skipped, or a fifth page would be counted as a "6".
    for (const QString &page : text.split(u'\f', Qt::SkipEmptyParts))
        order.push_back(page.contains(QStringLiteral("Titre 5")) ? QStringLiteral("5") : QStringLiteral("6"));
    EXPECT_EQ(order, (QStringList { "5", "6", "5", "6" }));
    // The permissions of a new file, not those of the temporary file it was written as.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // umask() can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected permissions are 0666 & ~022 = 0644.
    EXPECT_EQ(std::filesystem::status(pdf).permissions(), static_cast<std::filesystem::perms>(0666 & ~mask));
}

TEST(QtPrinting, AnnulerInTheAbortDialogStopsTheJobAndKeepsTheFileThatWasThere)
{
    QtPrintFixture f;
    f.service.setPrinter(PrinterChoice {});
    const std::string pdf = f.dir.file("liste.pdf");
    {
        // An existing file at the chosen path: its content is the evidence that a cancelled job
        // doesn't touch it.
        std::ofstream(pdf) << "ancien";
    }
    f.platform.savePaths.push_back(pdf);
    test::onNextModal(
        [](QWidget *w) { QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton); });
    // Cancels while sheet 2 of 12 is being printed, from inside the print loop. At that point part
    // of the new document exists, so both the old file and the clean-up are put to the test.
    f.service.onSheet = [&](int sheet) {
        if (sheet != 2)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("AbortDialog"))
                QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton);
    };
    printCompleteCards(f.ws);
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "'Tavorne' pas imprimé. Impression annulée..",
            "Erreur d'impression", MessageIcon::Exclamation, MessageButtons::Ok }));
    // The old bytes are intact and the folder holds this file alone, so what had been drawn was
    // thrown away without taking the name.
    EXPECT_EQ(fileText(pdf), "ancien");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}), 1);
}

TEST(QtPrinting, PreviewShowsThePagesOfTheChosenRangeBeforePrinting)
{
    QtPrintFixture f;
    f.service.setPrinter(PrinterChoice {});
    // Starts at a value the preview cannot give, so a preview that did not open fails the
    // comparison below.
    int previewPages = -1;
    test::onNextModal([&](QWidget *print) {
        // The range is chosen explicitly here because setText() doesn't stand for a user typing in
        // the fields.
        print->findChild<QRadioButton *>("105")->setChecked(true);
        print->findChild<QLineEdit *>("107")->setText(QStringLiteral("2"));
        print->findChild<QLineEdit *>("109")->setText(QStringLiteral("4"));
        // Registered before the click on "113", since the preview runs inside that click. The
        // print dialog is still open underneath and is passed along.
        test::onNextModal(
            [&](QWidget *preview) {
                EXPECT_EQ(preview->objectName(), QStringLiteral("PrintPreview"));
                auto *pages = qobject_cast<PagePreviewDialog *>(preview);
                ASSERT_NE(pages, nullptr);
                previewPages = pages->sheetCount();
                static_cast<QDialog *>(preview)->reject();
            },
            print);
        QTest::mouseClick(print->findChild<QPushButton *>("113"), Qt::LeftButton);
        // Closing the preview returns to the print dialog, which still has to be answered. It is
        // cancelled, so the pages were drawn for the screen only.
        EXPECT_TRUE(print->isVisible());
        QTest::mouseClick(print->findChild<QPushButton *>("2"), Qt::LeftButton);
    });
    printCompleteCards(f.ws);
    // Sheets 2, 3 and 4: both ends of the range are included.
    EXPECT_EQ(previewPages, 3);
    // Annuler in the print dialog: nothing printed, no file asked for.
    EXPECT_TRUE(f.platform.fileDialogExtensions.empty());
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(QtPrinting, AFileThatCannotBeWrittenIsReportedAndNothingIsCreated)
{
    QtPrintFixture f;
    // The folder "absent" doesn't exist, so the file cannot be created. The empty folder at the
    // end shows that the service does not create the missing one either.
    f.service.setUnattendedPdf(f.dir.file("absent/quarts.pdf"));
    QuarterPrintout printout(f.ws.cards);
    EXPECT_EQ(f.service.print(PrinterKind::Card, printout), PrintResult::Failed);
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "'Quart' pas imprimé. Erreur rencontrée pendant l'impression..", "Erreur d'impression",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}), 0);
}

// The names of a folder's files.
std::vector<std::string> filesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order. Sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the text of a printing failure and adds the final full stop. A reason that brings its own
// therefore ends in two: "Impression annulée." gives "Impression annulée..".
std::string printError(const std::string &job, const std::string &reason)
{
    return "'" + job + "' pas imprimé. " + reason + ".";
}

TEST(QtPrinting, APdfTakesItsNameOnlyWhenCompleteAndAFailedWriteSaysWhyAndKeepsTheOldFile)
{
    // The compact list of the twelve cards, written once whole to learn its size.
    QtPrintFixture f;
    const std::string pdf = f.dir.file("good.pdf");
    f.service.setUnattendedPdf(pdf);
    PartialPrintout whole(f.ws.cards, {}, {});
    ASSERT_EQ(f.service.print(PrinterKind::Card, whole), PrintResult::Printed);
    const std::string good = fileText(pdf);
    // With more than 2000 bytes, the failure points 0, 1, 1000, half the size and size - 1 are
    // distinct and in rising order, so no case repeats another.
    ASSERT_GT(good.size(), 2000u);
    ASSERT_EQ(pdfPages(pdf), 2);
    // The old file stays whole when the disk fills up at any point of the new one (also in
    // its last bytes, the trailer), and when its flush, its sync or its rename fails.
    struct Case
    {
        const char *what;
        WriteFaults faults;
        std::string reason;
    };
    std::vector<Case> cases;
    // The last point lets all but one byte through. A failure that late is noticed only if the
    // final write is checked as well.
    for (std::int64_t after : { std::int64_t { 0 }, std::int64_t { 1 }, std::int64_t { 1000 },
             static_cast<std::int64_t>(good.size() / 2), static_cast<std::int64_t>(good.size() - 1) }) {
        WriteFaults faults;
        // Limits the fault to this file, so that other writes go on as usual.
        faults.onlyFor = "good.pdf";
        faults.failAfterBytes = after;
        cases.push_back({ "full disk", faults, "Plus d'espace disque" });
    }
    for (int step = 0; step < 3; ++step) {
        WriteFaults faults;
        faults.onlyFor = "good.pdf";
        (step == 0 ? faults.failOnFlush : step == 1 ? faults.failOnSync : faults.failOnRename) = true;
        cases.push_back({ step == 0 ? "flush"
                : step == 1         ? "sync"
                                    : "rename",
            faults,
            step < 2 ? "Erreur rencontrée pendant l'impression."
                     : "Enregistrement impossible\r\n" + pdf + "\r\nAccès refusé" });
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(c.faults.failAfterBytes));
        // Puts the old content back for each case, so that a file replaced by an earlier case
        // cannot influence this one. The temporary stream closes it before printing starts.
        std::ofstream(pdf, std::ios::binary | std::ios::trunc) << "ancien";
        f.platform.messages.clear();
        PartialPrintout printout(f.ws.cards, {}, {});
        {
            // The faults last for this block only. They are lifted before the checks read the
            // folder and before the next case writes its old file.
            ScopedWriteFaults faults(c.faults);
            EXPECT_EQ(f.service.print(PrinterKind::Card, printout), PrintResult::Failed);
        }
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::MainWindow, printError("Tavorne", c.reason),
                "Erreur d'impression", MessageIcon::Exclamation, MessageButtons::Ok }));
        EXPECT_EQ(fileText(pdf), "ancien");
        // The temporary file must be gone after a failure at any stage, including a rename that
        // fails once it is fully written.
        EXPECT_EQ(filesIn(f.dir.path()), std::vector<std::string> { "good.pdf" });
    }
    // Without a fault the new file replaces the old one, complete.
    f.platform.messages.clear();
    PartialPrintout again(f.ws.cards, {}, {});
    EXPECT_EQ(f.service.print(PrinterKind::Card, again), PrintResult::Printed);
    EXPECT_TRUE(f.platform.messages.empty());
    // Sizes are compared and not bytes, because a PDF records the time it was made and that
    // differs between two runs.
    EXPECT_EQ(fileText(pdf).size(), good.size());
    EXPECT_EQ(pdfPages(pdf), 2);
}

TEST(QtPrinting, AReadOnlyPdfIsRefusedWithItsCauseAndNothingIsDrawn)
{
    QtPrintFixture f;
    const std::string pdf = f.dir.file("protege.pdf");
    std::ofstream(pdf) << "ancien";
    // Takes away the write permission of the file but not of the folder. A rename over it could
    // still succeed there, so the refusal has to come from a check of the file itself.
    std::filesystem::permissions(
        pdf, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    f.service.setUnattendedPdf(pdf);
    std::vector<int> sheets;
    f.service.onSheet = [&](int sheet) { sheets.push_back(sheet); };
    QuarterPrintout printout(f.ws.cards);
    EXPECT_EQ(f.service.print(PrinterKind::Card, printout), PrintResult::Failed);
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0).text,
        printError("Quart", "Enregistrement impossible\r\n" + pdf + "\r\nAccès refusé"));
    EXPECT_EQ(f.platform.messages.at(0).caption, "Erreur d'impression");
    // No sheet was started, so the check comes before the drawing and a long job isn't prepared in
    // vain.
    EXPECT_TRUE(sheets.empty());
    EXPECT_EQ(fileText(pdf), "ancien");
    EXPECT_EQ(filesIn(f.dir.path()), std::vector<std::string> { "protege.pdf" });
}

// A print fixture whose server has the printer "Bureau", chosen.
struct PrinterFixture : QtPrintFixture
{
    // Saved by a member initialiser, which runs before the constructor's body replaces the
    // variable. The destructor needs the old value.
    QByteArray oldTemp = qgetenv("TMPDIR");
    test::TempDir spool;

    PrinterFixture()
    {
        // The printing service's spool files go to a folder of the test's own.
        qputenv("TMPDIR", QByteArray::fromStdString(spool.path().string()));
        // Two printers, so that tests can switch between them or remove one and see what becomes
        // of the choice.
        server.add(QStringLiteral("Bureau"));
        server.add(QStringLiteral("Atelier"));
        PrinterChoice bureau;
        bureau.printerName = QStringLiteral("Bureau");
        service.setPrinter(bureau);
    }
    ~PrinterFixture()
    {
        // An unset variable reads as empty, so an empty value is restored by unsetting it. This
        // runs before the member `spool` deletes its folder, so TMPDIR does not go on naming a
        // folder that is gone.
        if (oldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    }
    // Prints the complete printout with the print dialog's OK.
    PrintResult printWithOk()
    {
        test::onNextModal(
            [](QWidget *w) { QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton); });
        CompletePrintout printout(
            ws.cards, [](CardRecord &) { return std::pair<std::string, std::string>(); });
        return service.print(PrinterKind::Card, printout);
    }
    // Writes the PDF that the fake server received to a file, since the poppler tools need a path.
    // It goes to `dir` and not to `spool`, so it doesn't disturb the checks that the spool folder
    // is empty. An index without a job throws.
    std::string submitted(std::size_t job)
    {
        const std::string path = dir.file("job" + std::to_string(job) + ".pdf");
        std::ofstream(path, std::ios::binary) << server.jobs.at(job).pdf.toStdString();
        return path;
    }
};

TEST(QtPrinting, APrinterJobIsSentWholeOnceCompleteAndAnnulerSendsNothing)
{
    PrinterFixture f;
    EXPECT_EQ(f.printWithOk(), PrintResult::Printed);
    ASSERT_EQ(f.server.jobs.size(), 1u);
    EXPECT_EQ(f.server.jobs[0].printer, QStringLiteral("Bureau"));
    EXPECT_EQ(f.server.jobs[0].title, QStringLiteral("Tavorne"));
    EXPECT_EQ(f.server.jobs[0].copies, 1);
    // The server gets one document with a page for each card, not twelve separate jobs.
    EXPECT_EQ(pdfPages(f.submitted(0)), 12);
    EXPECT_TRUE(f.platform.messages.empty());
    // Annuler at the second sheet, or while the last sheet is drawn: no job at all.
    for (int at : { 2, 12 }) {
        SCOPED_TRACE(at);
        f.service.onSheet = [&](int sheet) {
            if (sheet != at)
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("AbortDialog"))
                    QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton);
        };
        f.platform.messages.clear();
        EXPECT_EQ(f.printWithOk(), PrintResult::Cancelled);
        // Still the single job of the successful run above.
        EXPECT_EQ(f.server.jobs.size(), 1u);
        EXPECT_EQ(f.platform.messageTexts(),
            std::vector<std::string> { printError("Tavorne", "Impression annulée.") });
    }
    // No spool file is left behind.
    EXPECT_TRUE(filesIn(f.spool.path()).empty());
}

TEST(QtPrinting, APrinterThatRefusesJobsGetsNoneAndTheReasonIsGiven)
{
    struct Case
    {
        const char *what;
        bool acceptingAtStart;
        QString stateMessage;
        QString serverAnswer;
        std::string reason;
    };
    // The reason has three shapes: the printer's state message in parentheses, no parentheses when
    // it has none, and the server's own answer when the printer seemed ready and the submission
    // was then turned down.
    for (const Case &c : {
             Case { "refusing when the job starts", false, QStringLiteral("Rejecting Jobs"), {},
                 "L'imprimante Bureau n'accepte pas de travaux (Rejecting Jobs)" },
             Case {
                 "refusing without a reason", false, {}, {}, "L'imprimante Bureau n'accepte pas de travaux" },
             Case { "refused at the submission", true, {},
                 QStringLiteral("Destination \"Bureau\" is not accepting jobs."),
                 "Erreur rencontrée pendant l'impression (Destination \"Bureau\" is not accepting jobs.)" },
         }) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case. The printer is chosen while it still accepts jobs, and
        // its state changes only afterwards, as it would for a printer that stops between the
        // choice and the job.
        PrinterFixture f;
        f.server.printers[QStringLiteral("Bureau")].acceptingJobs = c.acceptingAtStart;
        f.server.printers[QStringLiteral("Bureau")].stateMessage = c.stateMessage;
        f.server.refuseSubmission = c.serverAnswer;
        EXPECT_EQ(f.printWithOk(), PrintResult::Failed);
        EXPECT_TRUE(f.server.jobs.empty());
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::MainWindow, printError("Tavorne", c.reason),
                "Erreur d'impression", MessageIcon::Exclamation, MessageButtons::Ok }));
        EXPECT_TRUE(filesIn(f.spool.path()).empty());
    }
}

TEST(QtPrinting, APrinterRemovedAfterTheSetUpPrintsNothingAndTheDialogsThenShowWhatIsChosen)
{
    PrinterFixture f;
    // Names the printer the service should fall back on once the chosen one has disappeared.
    f.server.defaultName = QStringLiteral("Bureau");
    // "Atelier" is chosen in the set-up, then removed from the server.
    test::onNextModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Imprimante sélectionnée"));
        auto *printers = w->findChild<QComboBox *>("101");
        EXPECT_EQ(printers->currentText(), QStringLiteral("Bureau"));
        printers->setCurrentIndex(printers->findText(QStringLiteral("Atelier")));
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    f.service.setupPrinter();
    EXPECT_EQ(f.service.printerTitle(), QStringLiteral("Atelier"));
    // Removed after the service has stored the name, so the service keeps a choice the server no
    // longer knows until it next looks.
    f.server.printers.remove(QStringLiteral("Atelier"));
    // The print dialog opens on the printer really chosen: "Atelier" is gone, the server's
    // default is chosen again.
    QString shown;
    test::onNextModal([&](QWidget *w) {
        shown = w->findChild<QLabel *>("102")->text();
        QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton);
    });
    CompletePrintout printout(f.ws.cards, [](CardRecord &) { return std::pair<std::string, std::string>(); });
    // Cancelled on purpose: this first round only checks what the dialog shows. The same printout
    // is used again for the next one.
    EXPECT_EQ(f.service.print(PrinterKind::Card, printout), PrintResult::Cancelled);
    EXPECT_EQ(shown, QStringLiteral("Bureau"));
    // "Bureau" goes while the print dialog is open: when the job starts nothing is printed
    // and no message is shown.
    test::onNextModal([&](QWidget *w) {
        EXPECT_EQ(w->findChild<QLabel *>("102")->text(), QStringLiteral("Bureau"));
        // Now the printer vanishes after the dialog has named it and before OK. The service has to
        // look again when the job starts, since the check made on opening is out of date.
        f.server.printers.remove(QStringLiteral("Bureau"));
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    std::vector<int> sheets;
    f.service.onSheet = [&](int sheet) { sheets.push_back(sheet); };
    EXPECT_EQ(f.service.print(PrinterKind::Card, printout), PrintResult::NoPrinter);
    // No sheet, no job, no message and no spool file: the missing printer is noticed before any
    // work begins. The caller learns of it from NoPrinter alone.
    EXPECT_TRUE(sheets.empty());
    EXPECT_TRUE(f.server.jobs.empty());
    EXPECT_TRUE(f.platform.messages.empty());
    EXPECT_TRUE(filesIn(f.spool.path()).empty());
    // The set-up and the dialogs then show the printer that is chosen: with no printer
    // left, the PDF file.
    EXPECT_EQ(f.service.printerTitle(), QStringLiteral("Fichier PDF"));
    test::onNextModal([](QWidget *w) {
        EXPECT_EQ(w->findChild<QComboBox *>("101")->currentText(), QStringLiteral("Fichier PDF"));
        QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton);
    });
    f.service.setupPrinter();
}

TEST(QtPrinting, JobsAreLaidOutOnThePrintersOwnPaperAndTheSetUpShowsIt)
{
    PrinterFixture f;
    PrinterDetails letter;
    letter.defaultPageSize = QPageSize(QPageSize::Letter);
    letter.defaultOrientation = QPageLayout::Landscape;
    // "Bureau" already exists from the fixture; adding it again gives it these details. It is
    // already the chosen printer, so the service must ask for them afresh.
    f.server.add(QStringLiteral("Bureau"), letter);
    // The printer's own paper and orientation.
    const QPageLayout layout = f.service.pageLayout();
    // isEquivalentTo() compares the dimensions and not the names, so the same paper under another
    // name would pass.
    EXPECT_TRUE(layout.pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(f.printWithOk(), PrintResult::Printed);
    ASSERT_EQ(f.server.jobs.size(), 1u);
    const QString info = poppler(QStringLiteral("pdfinfo"), { QString::fromStdString(f.submitted(0)) });
    // Letter is 612 x 792 points, so landscape gives 792 x 612. The submitted document itself has
    // to be turned, not just the layout object.
    EXPECT_TRUE(info.contains(QStringLiteral("792 x 612 pts (letter)"))) << info.toStdString();
    // The printouts are given that sheet: the printable area of Letter, landscape, at 300
    // pixels per inch.
    const QRect area = layout.paintRectPixels(300);
    // A margin of 75 pixels is a quarter of an inch at 300 per inch. The width is 3300 - 150 =
    // 3150 pixels and the height 2550 - 150 = 2400.
    EXPECT_EQ(area.width(), 11 * 300 - 2 * 75);
    EXPECT_EQ(area.height(), static_cast<int>(8.5 * 300) - 2 * 75);

    // The set-up shows the printer's own settings, and keeps what is chosen in it.
    test::onNextModal([](QWidget *w) {
        EXPECT_EQ(w->findChild<QComboBox *>("102")->currentText(), QPageSize(QPageSize::Letter).name());
        EXPECT_EQ(w->findChild<QComboBox *>("102")->accessibleName(), QStringLiteral("Format :"));
        EXPECT_TRUE(w->findChild<QRadioButton *>("104")->isChecked());
        // Another printer shows its own.
        auto *printers = w->findChild<QComboBox *>("101");
        // Changing the printer refreshes the paper and orientation at once, within the open
        // dialog. "Atelier" was added without details and shows A4 in portrait.
        printers->setCurrentIndex(printers->findText(QStringLiteral("Atelier")));
        EXPECT_EQ(w->findChild<QComboBox *>("102")->currentText(), QPageSize(QPageSize::A4).name());
        EXPECT_TRUE(w->findChild<QRadioButton *>("103")->isChecked());
        // Back to "Bureau" before its settings are changed, so that A4 and portrait are stored as
        // a choice for that printer and replace its own Letter landscape.
        printers->setCurrentIndex(printers->findText(QStringLiteral("Bureau")));
        auto *papers = w->findChild<QComboBox *>("102");
        papers->setCurrentIndex(papers->findText(QPageSize(QPageSize::A4).name()));
        w->findChild<QRadioButton *>("103")->click();
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    f.service.setupPrinter();
    EXPECT_EQ(f.printWithOk(), PrintResult::Printed);
    ASSERT_EQ(f.server.jobs.size(), 2u);
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), { QString::fromStdString(f.submitted(1)) })
                    .contains(QStringLiteral("595 x 842 pts (A4)")));
    // Opened a second time to check that the choice was kept: the printer's own defaults must not
    // come back over what the user set.
    test::onNextModal([](QWidget *w) {
        EXPECT_EQ(w->findChild<QComboBox *>("102")->currentText(), QPageSize(QPageSize::A4).name());
        EXPECT_TRUE(w->findChild<QRadioButton *>("103")->isChecked());
        QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton);
    });
    f.service.setupPrinter();
}

// A printout of `sheets` sheets, one call of printPage each, that refuses memory at the
// `refuseAt`-th call of printPage (0: never).
struct LongPrintout : Printout
{
    int sheets;
    int refuseAt;
    // Counts the calls over the printout's whole life, so sheets drawn for a preview and sheets
    // drawn for the job add up.
    int calls = 0;
    LongPrintout(int sheets, int refuseAt = 0)
        : sheets(sheets)
        , refuseAt(refuseAt)
    { }
    std::string jobTitle() const override { return "Long"; }
    // Gives the number of pages without drawing, so `calls` is advanced by printPage() alone.
    PageCount getPageCount() override { return { sheets, true }; }
    bool hasNextPage(int page) override { return page <= sheets; }
    void printPage(Canvas &canvas, int page) override
    {
        // Equality makes the refusal happen once: the call after it succeeds again. The counter is
        // raised first and so starts at 1, which is why a `refuseAt` of 0 matches nothing.
        if (++calls == refuseAt)
            throw std::bad_alloc();
        // The page number in the text makes a sheet recognisable, and its place near the top lets
        // the test search only the upper part of the picture for it.
        canvas.drawText(128, 2 * canvas.lineHeight(), "Feuille " + std::to_string(page));
    }
};

// The width of a text in the printer's default font on a page of 300 pixels per inch.
double printedWidth(const char *text)
{
    // One pixel is enough: nothing is drawn, the image only lends its resolution to the font
    // metrics. Qt wants dots per metre, and an inch is 0.0254 m, so 300 per inch becomes about
    // 11811.
    QImage page(1, 1, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(300 / 0.0254));
    page.setDotsPerMeterY(qRound(300 / 0.0254));
    return QFontMetrics(qtFont({}), &page).horizontalAdvance(QString::fromUtf8(text));
}

TEST(QtPrinting, ThePreviewDrawsOnlyTheSheetShownAndAMemoryRefusalClosesItWithTheMessage)
{
    QtPrintFixture f;
    const QPageLayout layout = pdfPageLayout({});
    {
        // So many sheets that keeping a picture of each would be costly. The counts below show
        // that only those displayed are drawn.
        LongPrintout printout(5000);
        PagePreviewDialog preview(nullptr, f.platform, printout, 1, 5000, layout, 300, "Long");
        // prepare() goes through the printout to count its sheets and draws the first. It answers
        // whether the preview can be shown.
        ASSERT_TRUE(preview.prepare());
        EXPECT_EQ(preview.sheetCount(), 5000);
        EXPECT_EQ(preview.sheetsDrawn(), 1);
        QTest::mouseClick(preview.findChild<QPushButton *>("last"), Qt::LeftButton);
        EXPECT_EQ(preview.currentSheet(), 5000);
        QTest::mouseClick(preview.findChild<QPushButton *>("previous"), Qt::LeftButton);
        EXPECT_EQ(preview.currentSheet(), 4999);
        EXPECT_TRUE(preview.findChild<QPushButton *>("first")->isEnabled());
        EXPECT_TRUE(preview.findChild<QPushButton *>("next")->isEnabled());
        // One drawing for the first sheet, one for 5000 and one for 4999: jumping to the end
        // doesn't draw the sheets in between.
        EXPECT_EQ(preview.sheetsDrawn(), 3);
        // The sheet shown is the one asked for, drawn at the page's size on the screen.
        const QPixmap shown = preview.findChild<QLabel *>("sheet")->pixmap();
        EXPECT_FALSE(shown.isNull());
        EXPECT_LT(shown.width(), 1200);
        EXPECT_EQ(preview.findChild<QLineEdit *>("page")->text(), QStringLiteral("4999"));
        // Its text has the size it has on paper: the ink of "Feuille 4999" spans its
        // measured width, at the picture's scale.
        const QImage ink = shown.toImage();
        // The bounds start crossed, left at the width and right at -1, and each dark pixel draws
        // them in. If there is no ink they stay crossed and ASSERT_GT below stops the test before
        // the measurement.
        int left = ink.width(), right = -1;
        // Only the top quarter is searched, as the text stands two line heights down. The grey
        // limit of 128 leaves out the pale edge pixels of smoothed letters.
        for (int y = 0; y < ink.height() / 4; ++y)
            for (int x = 0; x < ink.width(); ++x)
                if (qGray(ink.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The picture's width over that of the full sheet at 300 per inch. Dividing the ink's
        // width by it brings the measurement back to the printer's pixels, the unit of
        // printedWidth().
        const double scale = static_cast<double>(ink.width()) / layout.fullRectPixels(300).width();
        ASSERT_GT(right, left);
        const double printed = printedWidth("Feuille 4999");
        // The tolerance of 15 % is needed because the advance width includes the blank beside the
        // outer letters, which ink does not, and because the small picture rounds to whole pixels.
        EXPECT_NEAR((right - left) / scale, printed, printed * 0.15);
        EXPECT_EQ(preview.findChild<QLabel *>("count")->text(), QStringLiteral("/ 5000"));
        EXPECT_TRUE(f.platform.messages.empty());
    }
    // A refusal while the sheets are counted, while the first sheet is drawn, and while
    // another is drawn later.
    for (int refuseAt : { 1, 2500, 5001, 5003 }) {
        SCOPED_TRACE(refuseAt);
        f.platform.messages.clear();
        LongPrintout printout(5000, refuseAt);
        PagePreviewDialog preview(nullptr, f.platform, printout, 1, 5000, layout, 300, "Long");
        const bool prepared = preview.prepare();
        // Entered for 5003 alone. The refusal then comes during the click on "next", and the
        // dialog has to close itself instead of showing a sheet it could not draw.
        if (prepared) {
            EXPECT_GT(refuseAt, 5001);
            preview.show();
            QTest::mouseClick(preview.findChild<QPushButton *>("next"), Qt::LeftButton);
            EXPECT_FALSE(preview.isVisible());
        }
        // One message on either path: a failing prepare() reports it itself, so its caller must
        // not report it again.
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::ActiveDialog,
                "Veuillez enregistrer\r\net fermer l'application", "Espace mémoire insuffisant",
                MessageIcon::Error, MessageButtons::Ok }));
    }
    // Through the print dialog: the refusal is reported, the dialog stays and prints.
    const std::string pdf = f.dir.file("long.pdf");
    f.platform.savePaths.push_back(pdf);
    f.platform.messages.clear();
    // Three sheets, refused at the first call. The preview uses up that refusal, and the job that
    // follows goes through with the same printout.
    LongPrintout printout(3, 1);
    test::onNextModal([&](QWidget *print) {
        // No handler is registered for a preview, since it fails while preparing and doesn't open.
        QTest::mouseClick(print->findChild<QPushButton *>("113"), Qt::LeftButton);
        EXPECT_TRUE(print->isVisible());
        QTest::mouseClick(print->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    f.service.setPrinter(PrinterChoice {});
    EXPECT_EQ(f.service.print(PrinterKind::General, printout), PrintResult::Printed);
    // The one message comes from the preview; the printing after it adds none.
    EXPECT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(pdfPages(pdf), 3);
}

TEST(QtPrintDialogs, LabelSettingsRefuseZeroLabelsPerLineAndAcceptDigitsOnly)
{
    // Declared before the fixture, which takes a reference to it and must be destroyed first.
    QtPrintDialogs dialogs(nullptr);
    test::CardFixture f(dialogs);
    f.add({ { FieldClassCode, "C1" } });
    test::RecordingPrintingService &service = f.printing;
    test::onNextModal([&](QWidget *w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("dialog_23"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Impression des étiquettes"));
        auto *perLine = w->findChild<QLineEdit *>("101");
        EXPECT_EQ(perLine->text(), QStringLiteral("3"));
        EXPECT_EQ(perLine->accessibleName(), QStringLiteral("Nombre d'étiquettes par ligne :"));
        EXPECT_EQ(w->findChild<QLineEdit *>("102")->text(), QStringLiteral("700"));
        perLine->clear();
        // The letter is refused and the zero accepted by the field. Zero is a valid digit but not
        // a valid number of labels, so it is caught only at OK, with a message and the dialog left
        // open.
        QTest::keyClicks(perLine, "a0");
        EXPECT_EQ(perLine->text(), QStringLiteral("0"));
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(f.platform.messages.size(), 1u);
        perLine->clear();
        QTest::keyClicks(perLine, "123456");
        // The field holds four characters, so the last two of the six digits are dropped as they
        // are typed.
        EXPECT_EQ(perLine->text(), QStringLiteral("1234"));
        perLine->setText(QStringLiteral("2"));
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    printLabels(f.ws);
    // The accepted value is stored in the header of the card file. The zero refused earlier must
    // not have got there.
    EXPECT_EQ(f.ws.cards.header->labelsPerLine, 2);
    EXPECT_EQ(service.jobTitles, std::vector<std::string> { "Etiquettes" });
}

TEST(QtPrintDialogs, PartialOptionsOpenTickedAndStudentChoiceStartsOnTout)
{
    QtPrintDialogs dialogs(nullptr);
    test::onNextModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Impression en Sélection"));
        EXPECT_TRUE(w->findChild<QAbstractButton *>("101")->isChecked());
        EXPECT_TRUE(w->findChild<QAbstractButton *>("102")->isChecked());
        // Only one of the two ticks is removed, so the result shows that each box reaches its own
        // option: "101" the history and "102" the name.
        w->findChild<QAbstractButton *>("101")->click();
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    const std::optional<PartialOptions> options = dialogs.runPartialOptions();
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->withHistory);
    EXPECT_TRUE(options->withName);

    test::onNextModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Impression de l'historique"));
        EXPECT_TRUE(w->findChild<QRadioButton *>("101")->isChecked());
        w->findChild<QRadioButton *>("102")->click();
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    // The second button gives false, which is an answer. Annuler gives an empty optional, so
    // callers must test for a value before they read it.
    EXPECT_EQ(dialogs.runStudentHistoryChoice(), std::optional<bool>(false));
    test::onNextModal(
        [](QWidget *w) { QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton); });
    EXPECT_EQ(dialogs.runStudentHistoryChoice(), std::nullopt);
}

TEST(QtPrintDialogs, SearchHistoryPrintButtonPrintsAndKeepsTheDialogOpen)
{
    int prints = 0;
    SearchHistoryDialog dialog(nullptr, { "Niveau 1" }, [&] { ++prints; });
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>("110"), Qt::LeftButton);
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(dialog.isVisible());
    // Without a print callback there is nothing for the button to call, so it has to be disabled.
    // In the dialog above, the click ran the callback once and left the window open.
    SearchHistoryDialog without(nullptr, { "Niveau 1" });
    EXPECT_FALSE(without.findChild<QPushButton *>("110")->isEnabled());
}

TEST(QtPrinting, MenuCommandsOfTheMainWindowPrintThroughItsPrintingService)
{
    test::FakePlatform platform;
    {
        // A window built without replacements creates the Qt service and dialogs itself; the casts
        // check the real types behind the workspace's references. The block destroys this window
        // before the second one is made.
        MainWindow own(&platform);
        EXPECT_NE(dynamic_cast<QtPrintingService *>(&own.workspace().printing), nullptr);
        EXPECT_NE(dynamic_cast<QtPrintDialogs *>(&own.workspace().printDialogs), nullptr);
    }
    // Declared before the window, because the window is given their addresses and they must
    // outlive it.
    test::RecordingPrintingService service;
    test::FakePrintDialogs dialogs;
    MainWindowDialogs replacements;
    replacements.printing = &service;
    replacements.printDialogs = &dialogs;
    MainWindow w(&platform, replacements);
    // The answer to the label settings is queued in advance: of the five commands, the label
    // printing asks for it.
    dialogs.labelForms.push_back({ "3", "700", "370" });
    for (int id :
        { cmd::PrintComplete, cmd::PrintPartial, cmd::PrintQuarters, cmd::PrintLabels, cmd::PrinterSetup }) {
        // The actions bear the command number as their object name, so the test goes through the
        // menu's own action and not straight to the command.
        QAction *action = w.findChild<QAction *>(QString::number(id));
        ASSERT_NE(action, nullptr) << id;
        EXPECT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }
    // Four jobs for five commands: the printer set-up prints nothing and is counted on its own
    // below.
    EXPECT_EQ(service.jobTitles, (std::vector<std::string> { "Tavorne", "Tavorne", "Quart", "Etiquettes" }));
    EXPECT_EQ(service.kinds,
        (std::vector<PrinterKind> {
            PrinterKind::Card, PrinterKind::Card, PrinterKind::Card, PrinterKind::Label }));
    EXPECT_EQ(service.setupCalls, 1);
    // The new file holds an empty card, whose class code is printed as fourteen blanks to keep the
    // column's width.
    EXPECT_NE(
        service.canvas.findText("Cote : " + std::string(14, ' ')), nullptr); // the empty card's list line
}

} // namespace
} // namespace tav

// The printing service against a real print server: a CUPS server of the test's own,
// started on a private socket in the test's folder (nothing else on the machine prints
// into it), with a queue that writes each job to a file, a queue that refuses jobs and a
// queue with Letter paper in landscape by default. Skipped when CUPS is not installed
// (packages cups and cups-client), or when the test does not run as root (the server's
// filters run as the user "lp").
#include "core/card_fixture.h"
#include "print/card_printouts.h"
#include "print/ui/print_server.h"
#include "print/ui/qt_printing_service.h"
#include "support/fake_dialog_set.h"
#include "support/temp_dir.h"
#include "ui/modal_helper.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tav {
namespace {

namespace fs = std::filesystem;

// Starts a cupsd of its own under `root`, points this process and its children at it, and stops it
// when it goes out of scope. The constructor has to finish before anything that talks to CUPS is
// built, and the object has to outlive such users. The tests therefore declare it after the
// temporary folder and before the printing fixture, so that destruction runs the other way round.
class PrivateCups
{
public:
    explicit PrivateCups(const fs::path &root)
        : root_(root)
    {
        for (const char *dir : { "etc", "spool/tmp", "cache", "state", "log", "out" })
            fs::create_directories(root_ / dir);
        fs::permissions(root_ / "out", fs::perms::all);
        fs::permissions(root_ / "spool/tmp", fs::perms::all | fs::perms::sticky_bit);
        // The server's socket is a file in the private folder. The system limits a Unix socket
        // path to about a hundred characters, so `root` has to stay short.
        socket_ = (root_ / "cups.sock").string();
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // configuration is whole on disk before the server is started. PreserveJobFiles keeps the
        // document of a finished job in the spool folder, which is what jobFiles() counts.
        std::ofstream(root_ / "etc/cupsd.conf")
            << "Listen " << socket_ << "\nBrowsing No\nWebInterface No\n"
            << "PreserveJobFiles Yes\nDefaultAuthType None\n<Location />\n  Order allow,deny\n"
            << "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
            << "    Order deny,allow\n  </Limit>\n</Policy>\n";
        // The spool, cache, state and log paths all point below `root_`, while the programs and
        // data come from the installed CUPS. FileDevice has to be on, or the server would refuse
        // the "file:/dev/null" queues that the tests add.
        std::ofstream(root_ / "etc/cups-files.conf")
            << "ServerRoot " << (root_ / "etc").string() << "\nRequestRoot " << (root_ / "spool").string()
            << "\nTempDir " << (root_ / "spool/tmp").string() << "\nCacheDir " << (root_ / "cache").string()
            << "\nStateDir " << (root_ / "state").string() << "\nErrorLog "
            << (root_ / "log/error_log").string() << "\nAccessLog " << (root_ / "log/access_log").string()
            << "\nPageLog " << (root_ / "log/page_log").string()
            << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\nUser lp\nGroup lp\n";
        fs::permissions(root_,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                | fs::perms::others_exec);
        // "-f" keeps cupsd in the foreground. Without it the process would detach, and `server_`
        // could neither report its state nor stop it.
        server_.start(QStringLiteral("/usr/sbin/cupsd"),
            { QStringLiteral("-f"), QStringLiteral("-c"),
                QString::fromStdString((root_ / "etc/cupsd.conf").string()), QStringLiteral("-s"),
                QString::fromStdString((root_ / "etc/cups-files.conf").string()) });
        server_.waitForStarted();
        // A started process does not listen yet, so the socket file is polled for at most 100 x 50
        // ms, five seconds. A timeout is not reported here: running() tells the test.
        for (int i = 0; i < 100 && !fs::exists(socket_); ++i)
            QTest::qWait(50);
        // Two settings for two kinds of client: the environment variable reaches the command line
        // tools started through QProcess, and cupsSetServer() redirects the CUPS library inside
        // this process.
        qputenv("CUPS_SERVER", QByteArray::fromStdString(socket_));
        cupsSetServer(socket_.c_str());
    }
    ~PrivateCups()
    {
        cupsSetServer(nullptr);
        qunsetenv("CUPS_SERVER");
        server_.terminate();
        server_.waitForFinished(5000);
    }
    // Both conditions count: a process may run without having opened its socket, and a socket file
    // may outlast a server that has died.
    bool running() const { return fs::exists(socket_) && server_.state() == QProcess::Running; }
    // Runs a CUPS command on this server; answers its exit status.
    int run(const QString &program, const QStringList &args)
    {
        QProcess p;
        // The search is limited to these two folders and does not use PATH, because administration
        // commands such as lpadmin are often in a folder that an ordinary PATH leaves out.
        p.start(QStandardPaths::findExecutable(
                    program, { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin") }),
            args);
        p.waitForFinished(20000);
        return p.exitCode();
    }
    // A queue that takes each job as it comes (the server keeps the job's file).
    void addQueue(const QString &name)
    {
        // "-E" after "-p" enables the queue and lets it accept jobs. A raw queue runs no filter,
        // so the file kept in the spool is the document as the program sent it, and its output
        // goes to /dev/null.
        run(QStringLiteral("lpadmin"),
            { QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file:/dev/null"), QStringLiteral("-m"), QStringLiteral("raw") });
    }
    // The files of the jobs the server received, as it keeps them.
    std::vector<fs::path> jobFiles() const
    {
        // CUPS names a job's document "d" plus numbers and its control file "c" plus numbers, so
        // the first letter picks out the documents and skips the "tmp" folder as well. The
        // iteration order is unspecified: take front() only once the size is known to be 1.
        std::vector<fs::path> files;
        for (const auto &entry : fs::directory_iterator(root_ / "spool"))
            if (entry.path().filename().string().front() == 'd')
                files.push_back(entry.path());
        return files;
    }
    std::string log() const
    {
        std::ifstream in(root_ / "log/error_log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The jobs the server has, finished or not.
    int jobCount()
    {
        // No printer name, jobs of every user, and finished jobs included: a job that the queue
        // has already disposed of still counts, so the result doesn't depend on how fast the
        // server works.
        cups_job_t *jobs = nullptr;
        const int n = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(n, jobs);
        return n;
    }

private:
    fs::path root_;
    std::string socket_;
    QProcess server_;
};

// The order of the bases matters: the forwarding service is built first because the card fixture
// takes a reference to it. The real service needs the fixture's `platform`, so it comes later as a
// member, and only the constructor's body can connect the two.
struct RealServerFixture : test::ForwardingPrintingService, test::CardFixture
{
    test::TempDir dir;
    QtPrintingService service { nullptr, platform };

    RealServerFixture()
        : test::CardFixture(static_cast<test::ForwardingPrintingService &>(*this))
    {
        forwardTo(service);
        // The complete printout puts one card on a page, so these thirty cards give the 30 pages
        // that the first test expects.
        for (int i = 1; i <= 30; ++i)
            add({ { FieldNumber, "N" + std::to_string(i) }, { FieldTitle, "Titre " + std::to_string(i) } });
    }
    // Prints the complete cards on `printer` and accepts the print dialog. An omitted `onSheet`
    // also clears the callback of an earlier call, so a cancelling callback doesn't leak into the
    // next job.
    PrintResult printWithOk(const QString &printer, const std::function<void(int)> &onSheet = {})
    {
        PrinterChoice choice;
        choice.printerName = printer;
        service.setPrinter(choice);
        service.onSheet = onSheet;
        // Registered before print(), which doesn't return while its dialog is open. Button "1" is
        // OK.
        test::onNextModal(
            [](QWidget *w) { QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton); });
        CompletePrintout printout(
            ws.cards, [](CardRecord &) { return std::pair<std::string, std::string>(); });
        return service.print(PrinterKind::Card, printout);
    }
};

TEST(RealPrintServer, JobsCancelledRefusedOrForARemovedPrinterNeverReachTheServer)
{
    if (!fs::exists("/usr/sbin/cupsd")
        || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), { QStringLiteral("/usr/sbin") })
               .isEmpty())
        GTEST_SKIP() << "CUPS is not installed (packages cups and cups-client)";
    test::TempDir root;
    // The server's filters and the file queue run as the user "lp".
    fs::permissions(root.path(),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    PrivateCups cups(root.path() / "cups");
    ASSERT_TRUE(cups.running());
    cups.addQueue(QStringLiteral("bureau"));
    cups.addQueue(QStringLiteral("refuse"));
    // The queue stays visible to clients but turns jobs away. The text after "-r" is the reason
    // that must come back in parentheses in the program's message below.
    cups.run(QStringLiteral("cupsreject"),
        { QStringLiteral("-r"), QStringLiteral("Plateau en panne"), QStringLiteral("refuse") });
    cups.addQueue(QStringLiteral("parti"));
    RealServerFixture f;
    // Checks that the program's own view of the print server is the private one before anything is
    // printed.
    ASSERT_TRUE(systemPrintServer().printer(QStringLiteral("bureau")).has_value());

    // A complete job reaches the queue whole.
    EXPECT_EQ(f.printWithOk(QStringLiteral("bureau")), PrintResult::Printed);
    EXPECT_TRUE(f.platform.messages.empty());
    ASSERT_EQ(cups.jobFiles().size(), 1u) << cups.log();
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"),
            QStringList { QString::fromStdString(cups.jobFiles().front().string()) });
        info.waitForFinished(20000);
        // pdfinfo aligns its values in a column, hence the run of spaces before the number.
        EXPECT_TRUE(
            QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Pages:           30")));
    }
    // This one job is the baseline: the cancelled, refused and removed-printer cases below must
    // leave the count at 1.
    EXPECT_EQ(cups.jobCount(), 1);

    // Annuler at the third sheet: the server receives no job.
    const auto cancel = [](int sheet) {
        // The callback runs in the middle of print(), so the abort dialog is open and can be found
        // among the top-level widgets. Button "2" is Annuler. Sheet 3 of 30 leaves a job that is
        // begun but far from complete.
        if (sheet == 3)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("AbortDialog"))
                    QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton);
    };
    EXPECT_EQ(f.printWithOk(QStringLiteral("bureau"), cancel), PrintResult::Cancelled);
    // The two full stops are expected: the reason ends with one of its own and the message adds
    // another.
    EXPECT_EQ(f.platform.messageTexts(),
        std::vector<std::string> { "'Tavorne' pas imprimé. Impression annulée.." });
    EXPECT_EQ(cups.jobCount(), 1);

    // A queue that refuses jobs: its reason, no job.
    f.platform.messages.clear();
    EXPECT_EQ(f.printWithOk(QStringLiteral("refuse")), PrintResult::Failed);
    EXPECT_EQ(f.platform.messageTexts(),
        std::vector<std::string> {
            "'Tavorne' pas imprimé. L'imprimante refuse n'accepte pas de travaux (Plateau en panne)." });
    EXPECT_EQ(cups.jobCount(), 1);

    // A printer removed once chosen: nothing printed, no message, and the print dialog then
    // names the printer really chosen.
    f.platform.messages.clear();
    PrinterChoice parti;
    parti.printerName = QStringLiteral("parti");
    f.service.setPrinter(parti);
    test::onNextModal([&](QWidget *w) {
        // The label is read before the queue is deleted, which shows that the dialog opened on
        // "parti". The deletion then falls between the choice and the start of the job.
        EXPECT_EQ(w->findChild<QLabel *>("102")->text(), QStringLiteral("parti"));
        cups.run(QStringLiteral("lpadmin"), { QStringLiteral("-x"), QStringLiteral("parti") });
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    CompletePrintout printout(f.ws.cards, [](CardRecord &) { return std::pair<std::string, std::string>(); });
    EXPECT_EQ(f.service.print(PrinterKind::Card, printout), PrintResult::NoPrinter);
    EXPECT_TRUE(f.platform.messages.empty());
    EXPECT_EQ(cups.jobCount(), 1);
    EXPECT_EQ(cups.jobFiles().size(), 1u);
    // The service has to give up the missing printer, not just fail once with it.
    EXPECT_NE(f.service.printerTitle(), QStringLiteral("parti"));

    // A queue whose device fails takes the job at once: the program does not wait for the
    // device, and the server keeps the job.
    cups.run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("panne"), QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("socket://127.0.0.1:9"), QStringLiteral("-m"), QStringLiteral("raw") });
    // Started after the queue is created, so that only the printing is measured.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(f.printWithOk(QStringLiteral("panne")), PrintResult::Printed);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(f.platform.messages.empty());
    // The job of "bureau" and this one: being accepted by the server is enough for Printed,
    // whatever the device does.
    EXPECT_EQ(cups.jobCount(), 2);
}

TEST(RealPrintServer, JobsAreLaidOutOnTheQueuesDefaultPaperAndOrientation)
{
    // A raw queue has no paper of its own to report. This test needs a printer description, so it
    // borrows the one of the CUPS PDF printer.
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    if (::geteuid() != 0)
        GTEST_SKIP() << "a print server of the test's own runs as root";
    if (!fs::exists("/usr/sbin/cupsd") || !QFile::exists(ppd))
        GTEST_SKIP() << "CUPS or its PDF printer is not installed (packages cups, cups-client, "
                        "printer-driver-cups-pdf)";
    test::TempDir root;
    fs::permissions(root.path(),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    PrivateCups cups(root.path() / "cups");
    ASSERT_TRUE(cups.running());
    // In IPP, orientation-requested 4 means landscape. Both defaults are set on the queue itself,
    // so the program can only learn them by asking the server.
    cups.run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("lettre"), QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file:/dev/null"), QStringLiteral("-P"), ppd, QStringLiteral("-o"),
            QStringLiteral("PageSize=Letter"), QStringLiteral("-o"),
            QStringLiteral("orientation-requested-default=4") });
    RealServerFixture f;
    PrinterChoice lettre;
    // Only the name is chosen. Paper and orientation are left unset, so the layout below has to
    // come from the queue.
    lettre.printerName = QStringLiteral("lettre");
    f.service.setPrinter(lettre);
    const QPageLayout layout = f.service.pageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter) << layout.pageSize().name().toStdString();
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    // The set-up shows the queue's own settings.
    test::onNextModal([](QWidget *w) {
        EXPECT_EQ(w->findChild<QComboBox *>("101")->currentText(), QStringLiteral("lettre"));
        EXPECT_TRUE(w->findChild<QComboBox *>("102")->currentText().contains(QStringLiteral("Letter")))
            << w->findChild<QComboBox *>("102")->currentText().toStdString();
        EXPECT_TRUE(w->findChild<QRadioButton *>("104")->isChecked());
        // The set-up is left with Annuler, so the job printed next still relies on the queue's
        // defaults.
        QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton);
    });
    f.service.setupPrinter();
    EXPECT_EQ(f.printWithOk(QStringLiteral("lettre")), PrintResult::Printed);
    ASSERT_EQ(cups.jobFiles().size(), 1u) << cups.log();
    QProcess info;
    info.start(
        QStringLiteral("pdfinfo"), QStringList { QString::fromStdString(cups.jobFiles().front().string()) });
    info.waitForFinished(20000);
    // Letter is 8.5 x 11 inches, or 612 x 792 points at 72 to the inch. Landscape swaps the two.
    EXPECT_TRUE(
        QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("792 x 612 pts (letter)")));
}

} // namespace
} // namespace tav

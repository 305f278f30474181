// The writer loops of support/writer_loop.h for the printout to a PDF file: the compact
// list printed over an existing PDF file with each file operation failing in turn, then
// killed at each step of its commit and before each file operation. After each run the
// folder holds the old PDF file whole (a failure reported, or a kill before the file took
// its name) or the new one complete (a success), every other file as it was, and nothing
// else but the printout's own temporary file that a kill left. A PDF file carries the
// time it was made: the files are compared with that time masked.
#include "common/safe_file.h"
#include "core/card_fixture.h"
#include "print/sheet_printouts.h"
#include "print/ui/qt_printing_service.h"
#include "support/fake_dialog_set.h"
#include "support/temp_dir.h"
#include "support/writer_loop.h"
#include "ui/fake_print_server.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace tav::test {
namespace {

constexpr const char *kPdf = "liste.pdf";

// Prints the compact list of `cards` cards titled "<prefix> n" to `folder`/liste.pdf;
// `start` is called right before the printing service writes. Answers whether it printed.
bool printList(
    const std::string &folder, const std::string &prefix, int cards, const std::function<void()> &start)
{
    ForwardingPrintingService forwarding;
    CardFixture f(forwarding);
    FakePrintServer server;
    QtPrintingService service(nullptr, f.platform, server);
    forwarding.forwardTo(service);
    for (int i = 1; i <= cards; ++i)
        f.add({ { FieldNumber, "N" + std::to_string(i) }, { FieldTitle, prefix + " " + std::to_string(i) } });
    service.setUnattendedPdf(folder + "/" + kPdf);
    PartialPrintout printout(f.ws.cards, {}, {});
    start();
    return service.print(PrinterKind::Card, printout) == PrintResult::Printed;
}

// The PDF file's bytes with the time it was made masked.
Bytes masked(const Bytes &pdf)
{
    std::string text(pdf.begin(), pdf.end());
    const std::string key = "/CreationDate (D:";
    if (const std::size_t at = text.find(key); at != std::string::npos)
        for (std::size_t i = at + key.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            text[i] = '0';
    return Bytes(text.begin(), text.end());
}

// The folder as it is compared: the PDF's time masked; the printout's own temporary files
// (".liste.pdf.XXXXXX") apart, counted in `temporaries`.
std::map<std::string, Bytes> shownFolder(const std::string &folder, int *temporaries = nullptr)
{
    std::map<std::string, Bytes> files;
    for (auto &[name, bytes] : folderSnapshot(folder)) {
        if (name.rfind(std::string(".") + kPdf + ".", 0) == 0
            && name.size() == std::string(kPdf).size() + 8) {
            if (temporaries)
                ++*temporaries;
            continue;
        }
        files[name] = name == kPdf ? masked(bytes) : bytes;
    }
    return files;
}

// What a PDF reader shows of liste.pdf: its pages and its text.
std::string readPdf(const std::string &folder)
{
    QProcess text;
    text.start(
        QStringLiteral("pdftotext"), { QString::fromStdString(folder + "/" + kPdf), QStringLiteral("-") });
    text.waitForFinished(30000);
    return std::to_string(text.exitCode()) + ":" + text.readAllStandardOutput().toStdString();
}

struct PdfStates
{
    std::map<std::string, Bytes> oldFiles, newFiles;
    std::string oldShown, newShown;
    std::int64_t operations = 0;
};

// The old PDF file (three cards) beside a file and a temporary file that are not the
// printout's; the new one (forty cards) learnt by a run without a fault.
PdfStates learn(const std::string &folder)
{
    PdfStates s;
    EXPECT_TRUE(printList(folder, "Ancien", 3, [] {}));
    writeBytes(folder + "/temoin.txt", Bytes { 't', 'e', 'm', 'o', 'i', 'n' });
    writeBytes(folder + "/.temoin.pdf.Ab12Cd", Bytes { 'x' });
    const auto old = folderSnapshot(folder);
    s.oldFiles = shownFolder(folder);
    s.oldShown = readPdf(folder);
    WriteFaults counting;
    EXPECT_TRUE(printList(folder, "Nouveau", 40, [&] { setWriteFaults(&counting); }));
    s.operations = fileOperationCount();
    setWriteFaults(nullptr);
    s.newFiles = shownFolder(folder);
    s.newShown = readPdf(folder);
    EXPECT_NE(s.oldShown, s.newShown);
    EXPECT_EQ(s.newShown.rfind("0:", 0), 0u) << "the new PDF file reads";
    EXPECT_NE(s.newShown.find("Nouveau 40"), std::string::npos);
    restoreFolder(folder, old);
    return s;
}

TEST(PdfWriterLoop, EveryFailedFileOperationLeavesTheOldPdfWholeOrTheNewOneComplete)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const PdfStates s = learn(folder);
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(s.operations, 3);
    const auto old = folderSnapshot(folder);
    int failures = 0;
    for (std::int64_t n = 1; n <= s.operations + 1; ++n) {
        restoreFolder(folder, old);
        WriteFaults faults;
        faults.failOperation = n;
        const bool ok = printList(folder, "Nouveau", 40, [&] { setWriteFaults(&faults); });
        const std::int64_t done = fileOperationCount();
        setWriteFaults(nullptr);
        failures += ok ? 0 : 1;
        int temporaries = 0;
        EXPECT_TRUE(shownFolder(folder, &temporaries) == (ok ? s.newFiles : s.oldFiles))
            << "operation " << n << " failed, the printout answered " << ok;
        EXPECT_EQ(temporaries, 0) << "operation " << n;
        EXPECT_EQ(readPdf(folder), ok ? s.newShown : s.oldShown) << "operation " << n;
        if (HasFailure())
            return;
        if (done < n) {
            EXPECT_TRUE(ok) << "no operation failed";
            break;
        }
    }
    EXPECT_GT(failures, 0);
}

int gKillAtStep = 0;
int gStepsSeen = 0;
void killAtStep(const char *)
{
    if (++gStepsSeen == gKillAtStep)
        ::raise(SIGKILL);
}

// Prints in a child started by `arm`; answers whether the child was killed.
bool printKilled(const std::string &folder, const std::function<void()> &arm)
{
    const pid_t child = ::fork();
    if (child == 0) {
        printList(folder, "Nouveau", 40, arm);
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void expectOneState(
    const std::string &folder, const PdfStates &s, const std::string &when, int &sawOld, int &sawNew)
{
    const auto files = shownFolder(folder);
    const bool isOld = files == s.oldFiles && readPdf(folder) == s.oldShown;
    const bool isNew = files == s.newFiles && readPdf(folder) == s.newShown;
    EXPECT_TRUE(isOld || isNew) << "killed " << when;
    (isNew ? sawNew : sawOld) += 1;
}

TEST(PdfWriterLoop, AKillAtEachStepOfTheCommitOrBeforeEachFileOperationLeavesOneWholePdf)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const PdfStates s = learn(folder);
    ASSERT_FALSE(HasFailure());
    const auto old = folderSnapshot(folder);
    gStepsSeen = 0;
    gKillAtStep = 0;
    ASSERT_TRUE(printList(folder, "Nouveau", 40, [] { setCommitStepHook(&killAtStep); }));
    setCommitStepHook(nullptr);
    const int steps = gStepsSeen;
    ASSERT_GT(steps, 0);
    int sawOld = 0, sawNew = 0;
    for (int step = 1; step <= steps; ++step) {
        restoreFolder(folder, old);
        ASSERT_TRUE(printKilled(folder,
            [step] {
                gStepsSeen = 0;
                gKillAtStep = step;
                setCommitStepHook(&killAtStep);
            }))
            << "killed at step " << step;
        expectOneState(folder, s, "at step " + std::to_string(step), sawOld, sawNew);
        if (HasFailure())
            return;
    }
    static WriteFaults faults; // installed in the child
    for (std::int64_t n = 1; n <= s.operations; ++n) {
        restoreFolder(folder, old);
        faults = WriteFaults {};
        faults.killAtOperation = n;
        ASSERT_TRUE(printKilled(folder, [] { setWriteFaults(&faults); })) << "killed at operation " << n;
        expectOneState(folder, s, "before operation " + std::to_string(n), sawOld, sawNew);
        if (HasFailure())
            return;
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

} // namespace
} // namespace tav::test

// Prints every printout of a demo folder to PDF files, with no display and no dialog:
//
//     tavorne-print-samples DEMO_FOLDER OUT_FOLDER
//
// and measures the compact list of a large card file printed to PDF (pages per second,
// peak memory against the card file's size):
//
//     tavorne-print-samples --make-large FOLDER
//     tavorne-print-samples --compact-list CARD_FILE OUT.pdf
//
// The dialogs are scripted: the print dialogs print every page once, "dialog_34" (Impression en
// Sélection) keeps both options, "dialog_38" (Impression de l'historique) chooses "Tout", the
// history's name is "Démonstration".
#include "bench/large_card_file.h"
#include "cards/card_file.h"
#include "print/card_printouts.h"
#include "print/ui/page_preview_dialog.h"
#include "print/ui/qt_printing_service.h"
#include "session/brevet_history_commands.h"
#include "session/chart_commands.h"
#include "session/file_commands.h"
#include "session/print_commands.h"
#include "session/student_commands.h"
#include "session/title_search_commands.h"
#include "session/workspace.h"
#include "students/brevet_history.h"
#include "students/classes.h"
#include "support/fake_chart_dialogs.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_print_dialogs.h"
#include "support/fake_screen.h"
#include "support/fake_search_dialogs.h"

#include <QApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

using namespace tav;
namespace fs = std::filesystem;

// A workspace whose dialogs and screen are fakes but whose printing service is the real one, so
// the commands produce actual PDF files. The order of the members matters: the printing service
// uses the platform, and the workspace uses everything declared above it.
struct Session
{
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    test::FakeSearchDialogs &searchDialogs = fakes.searchDialogs;
    test::FakePrintDialogs &printDialogs = fakes.printDialogs;
    QtPrintingService printing { nullptr, platform };
    Workspace ws { platform, screen, dialogs, fakes.all(printing) };

    Session() { buildNewCardList(ws); }
    // Opens the card file as "Ouvrir" does (order, history, banks).
    bool open(const std::string &path)
    {
        // The shift is done in 64 bits because 2^40 does not fit in an int.
        platform.memory = std::int64_t { 1 } << 40;
        platform.openPaths.push_back(path);
        openCardFile(ws);
        // Success is read from the session's state: the path must equal the one asked for,
        // character for character, and no message may have been shown. A file that opens with a
        // message therefore counts as a failure.
        if (ws.currentPath == path && platform.messages.empty())
            return true;
        for (const std::string &m : platform.messageTexts())
            std::cerr << m << '\n';
        return false;
    }
};

// The highest resident memory of the process so far, which Linux gives in kilobytes. It never goes
// down, so the difference between two calls shows growth beyond the earlier peak, not the memory
// in use.
long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Answers 0 when every printout was made and 1 otherwise. A failed printout is counted and the
// next ones still run, but a card file, selection or student history that cannot be had ends the
// run at once.
int printSamples(const fs::path &demo, const fs::path &out)
{
    std::error_code ec;
    fs::create_directories(out, ec);
    // Made absolute before the current folder changes, or a relative output folder would then be
    // looked for inside the demo folder.
    const fs::path outDir = fs::absolute(out);
    fs::current_path(demo);
    Session s;
    if (!s.open((fs::absolute(demo) / "demo.tvg").string()))
        return 1;
    int failures = 0;
    auto print = [&](const char *name, const std::function<void()> &command) {
        const fs::path file = outDir / name;
        // An earlier run's file is removed first, so that a file found after the command was made
        // by it.
        fs::remove(file, ec);
        s.printing.setUnattendedPdf(file.string());
        // Messages accumulate over the session, so a new one is recognised by the count growing
        // during the command.
        const std::size_t messages = s.platform.messages.size();
        command();
        const bool made = fs::is_regular_file(file) && s.platform.messages.size() == messages;
        std::cout << (made ? "" : "NOT PRINTED: ") << file.string() << '\n';
        failures += !made;
    };

    s.ws.print.partialWithName = true;
    print("fiches-completes.pdf", [&] { printCompleteCards(s.ws); });
    print("liste.pdf", [&] { printPartialCards(s.ws); });
    print("quarts.pdf", [&] { printQuarters(s.ws); });
    // Answers the label dialog with the card file's own layout. Like the other scripted answers,
    // it must be queued before the command that reads it.
    s.printDialogs.labelForms.push_back({ std::to_string(s.ws.cards.header->labelsPerLine),
        std::to_string(s.ws.cards.header->labelPitchX), std::to_string(s.ws.cards.header->labelPitchY) });
    print("etiquettes.pdf", [&] { printLabels(s.ws); });

    // A selection: the titles holding the word "Lecteur".
    TitleSearchForm form;
    form.wholeTitle = false;
    form.wholeWord = true;
    form.word = "Lecteur";
    s.searchDialogs.titleForms.push_back(form);
    searchByTitle(s.ws);
    // Level 1 shows that the search made a selection. Without one, the next printouts would not
    // show the selection they are named after.
    if (s.ws.cards.currentLevel != 1) {
        std::cerr << "the title search made no selection (" << s.ws.cards.cardCount << " cards, "
                  << s.searchDialogs.runs.size() << " dialogs)\n";
        return 1;
    }
    s.printDialogs.partialAnswers.push_back(PartialOptions { true, true });
    print("liste-selection.pdf", [&] { printPartialCards(s.ws); });
    s.platform.inputs.push_back(std::string("Démonstration"));
    print("historique-recherche.pdf", [&] { printSearchHistory(s.ws); });

    StudentState &st = s.ws.students;
    s.platform.openPaths.push_back((fs::absolute(demo) / "CM2.TCL").string());
    // The order of the conditions matters. The class must be open before the student can be found,
    // and the student must be current before the history is loaded, since the load takes the
    // current student. The first failure skips the rest.
    if (!openClass(s.ws) || !(st.currentStudent = findStudent(st, "LUCIE")) || !loadStudentHistory(st)) {
        std::cerr << "no history of LUCIE in CM2.TCL\n";
        return 1;
    }
    s.printDialogs.historyChoices.push_back(true);
    print("historique-eleve.pdf", [&] { printStudentHistory(s.ws); });
    // The history is released only after the printout that reads it.
    freeStudentHistory(st);

    // The composition chart of the whole file, printed as a pie, then as a histogram.
    test::FakeChartDialogs &chartDialogs = s.fakes.chartDialogs;
    // Queued here but run inside showCollectionChart below, once the chart exists. The captured
    // references stay valid because that call is made before this function returns.
    chartDialogs.actions.push_back([&](Workspace &ws, CompositionChart &chart) {
        print("graphique-camembert.pdf", [&] { printChart(ws, chart); });
        toggleChartKind(ws, chart);
        print("graphique-histogramme.pdf", [&] { printChart(ws, chart); });
    });
    showCollectionChart(s.ws);
    // Read after the chart dialog has run, so the failures of both chart printouts are included.
    return failures == 0 ? 0 : 1;
}

int printCompactList(const std::string &cardFile, const std::string &pdf)
{
    // Taken before the session exists, so the last figures cover the opening as well as the
    // printing.
    const long atStart = peakResidentKb();
    Session s;
    if (!s.open(cardFile))
        return 1;
    std::error_code ec;
    const auto cardBytes = fs::file_size(cardFile, ec);
    const long before = peakResidentKb();
    int sheets = 0;
    // Keeps the number of the latest sheet, which after printing serves as the page count.
    s.printing.onSheet = [&](int sheet) { sheets = sheet; };
    s.printing.setUnattendedPdf(pdf);
    // The clock covers the printing alone, not the opening of the card file.
    const auto start = std::chrono::steady_clock::now();
    printPartialCards(s.ws);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = peakResidentKb();
    if (!s.platform.messages.empty() || !fs::is_regular_file(pdf)) {
        std::cerr << "not printed\n";
        for (const std::string &m : s.platform.messageTexts())
            std::cerr << m << '\n';
        return 1;
    }
    std::printf("cards %u, pages %d, %.1f s, %.0f pages/s\n", s.ws.cards.cardCount, sheets, seconds,
        sheets / seconds);
    // File sizes are in millions of bytes, whereas the memory figures below divide kilobytes by
    // 1024.
    std::printf("card file %.1f MB, PDF %.1f MB\n", static_cast<double>(cardBytes) / 1e6,
        static_cast<double>(fs::file_size(pdf, ec)) / 1e6);
    std::printf("peak resident: %.1f MB at start, %.1f MB with the file open, %.1f MB after printing\n",
        atStart / 1024.0, before / 1024.0, after / 1024.0);
    // The ratios turn kilobytes into bytes before dividing by the file size. Growth of 20480 KB
    // prints as 20.0 MB, and for a card file of 10,485,760 bytes as 2.00 times.
    std::printf("printing added %.1f MB (%.2f times the card file); opening and printing added %.1f MB (%.2f "
                "times)\n",
        (after - before) / 1024.0, (after - before) * 1024.0 / static_cast<double>(cardBytes),
        (after - atStart) / 1024.0, (after - atStart) * 1024.0 / static_cast<double>(cardBytes));
    return 0;
}

// The preview of the complete printout of a card file: its set-up (every sheet laid out,
// none drawn), then its last sheet drawn; the time and the peak memory of each.
int previewComplete(const std::string &cardFile)
{
    Session s;
    if (!s.open(cardFile))
        return 1;
    const long before = peakResidentKb();
    CompletePrintout printout(s.ws.cards, [&s](CardRecord &card) {
        // Both buffers are cleared for each card, so that a read that fills nothing gives empty
        // texts rather than those of the card before.
        s.ws.historyBuffer.learningMethods.fill(0);
        s.ws.historyBuffer.validationTests.fill(0);
        readHistoryRecord(s.ws, card);
        // Copied into strings because the next card reuses the same buffers.
        return std::pair<std::string, std::string>(
            fixedText(s.ws.historyBuffer.learningMethods), fixedText(s.ws.historyBuffer.validationTests));
    });
    const int cards = static_cast<int>(s.ws.cards.cardCount);
    const auto start = std::chrono::steady_clock::now();
    PagePreviewDialog preview(nullptr, s.platform, printout, 1, cards, pdfPageLayout({}), 300, "Tavorne");
    const bool prepared = preview.prepare();
    const double setUp = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long afterSetUp = peakResidentKb();
    if (prepared)
        preview.showSheet(preview.sheetCount());
    // Measured from the same start as the set-up time, so the total includes it. For the drawing
    // alone, subtract the one from the other.
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string &m : s.platform.messageTexts())
        std::cerr << m << '\n';
    // Tested after the messages are written, so that the reason for a failed set-up is seen.
    if (!prepared)
        return 1;
    std::printf("cards %d, sheets %d, set-up %.1f s, last sheet shown after %.1f s, sheets drawn %d\n", cards,
        preview.sheetCount(), setUp, total, preview.sheetsDrawn());
    std::printf("peak resident: %.1f MB with the file open, %.1f MB after the set-up, %.1f MB at the end\n",
        before / 1024.0, afterSetUp / 1024.0, peakResidentKb() / 1024.0);
    return 0;
}

} // namespace

// Answers 0 for success, 1 for a failure or an exception, and 2 when the arguments fit no form.
int main(int argc, char **argv)
{
    // Must come before the QApplication, whose constructor chooses the platform plugin. A value
    // already set in the environment is kept.
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // The options are tested before the plain form with two folders. "--make-large FOLDER"
        // also has two arguments and would otherwise be taken for a demo folder and an output
        // folder.
        if (args.size() == 2 && args[0] == "--make-large") {
            const tav::bench::LargeCardFile made = tav::bench::makeLargeCardFile(args[1]);
            std::cout << made.path << '\n';
            return 0;
        }
        if (args.size() == 3 && args[0] == "--compact-list")
            return printCompactList(args[1], args[2]);
        if (args.size() == 2 && args[0] == "--preview-complete")
            return previewComplete(args[1]);
        if (args.size() == 2)
            return printSamples(args[0], args[1]);
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    std::cerr << "usage: tavorne-print-samples DEMO_FOLDER OUT_FOLDER\n"
                 "       tavorne-print-samples --make-large FOLDER\n"
                 "       tavorne-print-samples --compact-list CARD_FILE OUT.pdf\n"
                 "       tavorne-print-samples --preview-complete CARD_FILE\n";
    return 2;
}

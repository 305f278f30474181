// A student history file: the input is "ELEVEA.CM2", the history of the first student of
// a class beside a sample card file. The history dialog shows it; the student prepares a
// brevet (an entry appended) and validates it (the entry dated), and the card file is
// saved and read back.
#include "fuzz/fuzz_support.h"

#include "session/brevet_commands.h"
#include "session/brevet_history_commands.h"
#include "session/student_commands.h"
#include "students/brevet_history.h"
#include "students/brevets.h"
#include "students/classes.h"

using namespace tav;
using namespace tav::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    sampleCardFiles();
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const std::string path = folder.file("fiches.tvg");
    writeSampleCardFiles(path);
    const std::string classPath = folder.file("CM2.TCL");
    // Two zero-filled records, each beginning with a name. Replacing 6 bytes by 6 keeps the
    // length, so the second name stays at the start of the second record.
    std::string classBytes(2 * kStudentRecordSize, '\0');
    classBytes.replace(0, 6, "ELEVEA");
    classBytes.replace(kStudentRecordSize, 6, "ELEVEB");
    writeFile(classPath, classBytes);
    // The history sits beside the class file, named after the student with the class file's base
    // name as extension.
    const std::string historyPath = folder.file("ELEVEA.CM2");
    writeFile(historyPath, std::string_view(reinterpret_cast<const char *>(data), size));

    Session s;
    check(openWithCommand(s, path), "the sample card file opens");
    Workspace &ws = s.ws;
    s.platform.openPaths.push_back(classPath);
    check(openClass(ws), "the class opens");
    check(fixedText(ws.students.currentStudent->name) == "ELEVEA", "the first student is current");

    // The division drops a partial entry at the end: two and a half entries count as 2, and the
    // dialog must then show 6 lines over its two lists.
    const std::size_t entries = size / kStudentHistoryEntrySize;
    showStudentHistory(ws);
    check(s.studentDialogs.historyViews.size() == 1, "the history dialog was shown");
    const StudentHistoryView &view = s.studentDialogs.historyViews.back();
    check(view.preparedLines.size() + view.validatedLines.size() == 3 * entries, "three lines per entry");

    // Takes the first available card in sorted order; the loop also ends on null, which the check
    // after it catches before the card is used.
    CardRecord *card = ws.cards.firstSorted();
    while (card && fieldView(*card, FieldAvailability) != kAvailable)
        card = CardList::nextSorted(card);
    check(card != nullptr, "the sample has a free card");
    ws.cards.currentCard = card;
    // Both answers are queued before the two brevet commands run.
    s.platform.answers = { MessageAnswer::Yes, MessageAnswer::Yes };
    prepareBrevet(ws);
    // The new entry's position equals the old entry count, and it is checked only while it fits in
    // 16 bits: 65535 is checked, 65536 is not.
    if (entries <= 0xFFFF) {
        check(readFile(historyPath).size() == (entries + 1) * kStudentHistoryEntrySize,
            "a preparation appends one entry after the whole entries");
        check(card->studentEntry == entries, "the card names its entry");
    }
    validateBrevet(ws);
    const std::string after = readFile(historyPath);
    if (entries <= 0xFFFF) {
        // Positions count from 0, so the appended entry starts right after the old ones: with 2
        // old entries, at twice the entry size.
        StudentHistoryEntry entry;
        decodeStudentHistoryEntry(
            reinterpret_cast<const std::uint8_t *>(after.data()) + entries * kStudentHistoryEntrySize, entry);
        check(entry.validatedYear == static_cast<std::uint16_t>(s.platform.date.year)
                && entry.preparedYear == static_cast<std::uint16_t>(s.platform.date.year),
            "the validation dates the entry of the preparation");
    }
    checkAvailabilityMarks(ws.cards);

    walkCardFile(s);
    // Saving comes last, so the file compared holds the card as both commands left it.
    saveAndCompare(s);
    folder.checkNothingOutside();
    return 0;
}

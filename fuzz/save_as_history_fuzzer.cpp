// Save As's copy of the brevet history file: the input is split into a choice byte, the old
// history file beside the sample card file and a file already standing under the new
// history name. The choice says whether the old history file is there and whether the new
// name holds a file before. After Save As, the new history file is the old one's whole
// records (or empty records for every card when there was none), the old file is as it
// was, and the new card file reopens reconciled with its copy.
#include "fuzz/fuzz_support.h"

#include "session/brevet_history_commands.h"
#include "session/file_commands.h"
#include "students/brevet_history.h"

using namespace tav;
using namespace tav::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    sampleCardFiles();
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 3);
    const unsigned choice = parts[0].empty() ? 0 : static_cast<unsigned char>(parts[0][0]);
    const std::string path = folder.file("fiches.tvg");
    writeSampleCardFiles(path);
    const std::string oldHistory = folder.file("fiches.tv0");
    const bool hadOld = (choice & 1) == 0;
    if (hadOld)
        writeFile(oldHistory, parts[1]);
    else
        std::remove(oldHistory.c_str());
    const std::string newPath = folder.file("copie.tvg");
    const std::string newHistory = folder.file("copie.tv0");
    if (choice & 2)
        writeFile(newHistory, parts[2]);

    Session s;
    check(openWithCommand(s, path), "the sample card file opens");
    const std::string oldBytes = hadOld ? readFile(oldHistory) : std::string();
    s.platform.savePaths.push_back(newPath);
    check(saveCardFileAs(s.ws), "Save As writes the new card file");
    check(s.ws.currentPath == newPath, "the new card file is open");
    check(historyFilePath(s.ws) == newHistory, "the new history file is named after it");

    const std::string copy = readFile(newHistory);
    if (hadOld) {
        check(readFile(oldHistory) == oldBytes, "the old history file is as it was");
        const std::size_t whole = oldBytes.size() - oldBytes.size() % kHistoryRecordSize;
        check(copy == oldBytes.substr(0, whole), "the copy is the old file's whole records");
    } else {
        std::uint32_t records = 0;
        for (const CardRecord *c : s.ws.cards.cards())
            records = c->sequenceNo + 1u > records ? c->sequenceNo + 1u : records;
        const CardRecord *last = s.ws.cards.lastCard();
        check(
            copy == std::string(std::size_t { last ? last->sequenceNo + 1u : 0u } * kHistoryRecordSize, '\0'),
            "without an old history file, the new one holds empty records");
    }

    // The new card file reopens with its cards in line with the copy.
    Session reopened;
    check(openWithCommand(reopened, newPath), "the new card file opens");
    for (const CardRecord *c : reopened.ws.cards.cards()) {
        BrevetHistoryRecord record;
        check(readHistoryRecordAt(newHistory, c->sequenceNo, record), "the copy can be read");
        check(fixedText(record.studentFile).substr(0, 12) == fieldView(*c, FieldObtainedBy),
            "a card names the student of its copied record");
    }
    checkAvailabilityMarks(reopened.ws.cards);
    folder.checkNothingOutside();
    return 0;
}

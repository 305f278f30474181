// The brevet history file of a card file: the input is the ".tv0" beside a sample card
// file. Opening reconciles the cards with it; the walk reads every card's record, writes
// the current card's texts, prepares nothing, saves and reads back.
#include "fuzz/fuzz_support.h"

#include "session/brevet_history_commands.h"
#include "session/navigation.h"
#include "students/brevet_history.h"

#include <cstring>

using namespace tav;
using namespace tav::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    sampleCardFiles();
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const std::string path = folder.file("fiches.tvg");
    writeSampleCardFiles(path);
    writeFile(folder.file("fiches.tv0"), std::string_view(reinterpret_cast<const char *>(data), size));

    Session s;
    check(openWithCommand(s, path), "the sample card file opens");
    Workspace &ws = s.ws;
    const std::string history = historyFilePath(ws);
    check(!history.empty(), "the history file is named after the card file");

    // After the reconciliation every card names the student its record names.
    for (CardRecord *c : ws.cards.cards()) {
        BrevetHistoryRecord record;
        check(readHistoryRecordAt(history, c->sequenceNo, record), "the history file can be read");
        check(fixedText(record.studentFile).substr(0, 12) == fieldView(*c, FieldObtainedBy),
            "a card names the student of its history record");
        check(readHistoryRecord(ws, *c) == 0, "a card's record can be read");
    }
    checkAvailabilityMarks(ws.cards);

    // The complementary texts of the last card are written and read back.
    goLast(ws);
    CardRecord *card = ws.cards.currentCard;
    check(readHistoryRecord(ws, *card) == 0, "the last card's record can be read");
    setFixedText(ws.historyBuffer.learningMethods, "Modalit\xE9s\r\nLigne 2");
    setFixedText(ws.historyBuffer.validationTests, "Epreuve");
    const BrevetHistoryRecord written = ws.historyBuffer;
    writeHistoryRecord(ws);
    ws.historyBuffer = BrevetHistoryRecord {};
    check(readHistoryRecord(ws, *card) == 0, "the written record can be read");
    check(std::memcmp(&ws.historyBuffer.learningMethods, &written.learningMethods, 1001) == 0
            && fixedText(ws.historyBuffer.validationTests) == fixedText(written.validationTests),
        "a written record reads back");

    walkCardFile(s);
    saveAndCompare(s);
    folder.checkNothingOutside();
    return 0;
}

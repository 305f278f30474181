// A card file with both companions and its brevet history file, any of them possibly a
// named pipe or a folder: the input is split into a choice byte, the file offerers, the
// links, the history file and the card file. The Open command never blocks and never
// changes a file; an open file is walked, gets a new card (its empty history record
// written or the refusal reported, its sequence number no other card's), and is saved and
// read back.
#include "fuzz/fuzz_support.h"

#include "cards/card_file.h"
#include "session/brevet_history_commands.h"
#include "session/card_commands.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "students/brevet_history.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

using namespace tav;
using namespace tav::fuzz;

namespace {

bool isRegular(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 5);
    const std::string path = folder.file("fiches.tvg");
    const std::string files[]
        = { path, folder.file("fiches.tv1"), folder.file("fiches.tv2"), folder.file("fiches.tv0") };
    writeFile(files[1], parts[1]);
    writeFile(files[2], parts[2]);
    writeFile(files[3], parts[3]);
    writeFile(path, parts[4]);
    // The choice byte: 1-4 puts a named pipe in the place of one file, 5-8 a folder.
    const unsigned choice = parts[0].empty() ? 0 : static_cast<unsigned char>(parts[0][0]) % 9;
    if (choice != 0) {
        const std::string &special = files[(choice - 1) % 4];
        std::filesystem::remove(special);
        if (choice <= 4)
            check(::mkfifo(special.c_str(), 0600) == 0, "a named pipe can be made");
        else
            std::filesystem::create_directory(special);
    }
    std::map<std::string, std::string> before;
    for (const std::string &f : files)
        if (isRegular(f))
            before[f] = readFile(f);

    Session s;
    const bool opened = openWithCommand(s, path);
    for (const auto &[f, bytes] : before)
        check(isRegular(f) && readFile(f) == bytes, "the Open changes no file");
    if (choice != 0)
        check(!isRegular(files[(choice - 1) % 4]), "a special file stays as it was");
    if (!opened) {
        check(s.ws.currentPath == kNewFileName && s.ws.cards.cardCount == 1, "a failed open changes nothing");
        folder.checkNothingOutside();
        return 0;
    }

    walkCardFile(s);
    Workspace &ws = s.ws;
    const std::string history = historyFilePath(ws);
    const bool historyIsRegular = !history.empty() && isRegular(history);
    const std::string historyBefore = historyIsRegular ? readFile(history) : std::string();
    const std::size_t messages = s.platform.messages.size();
    newCard(ws);
    commitEdits(ws); // the new card takes its place in the sorted order
    if (const CardRecord *created = ws.cards.currentCard; created && ws.cards.cardCount > 1)
        for (const CardRecord *c : ws.cards.cards())
            check(c == created || c->sequenceNo != created->sequenceNo,
                "a new card takes a sequence number no other card has");
    if (!history.empty() && !historyIsRegular && std::filesystem::exists(history))
        check(!isRegular(history), "a history file that is not a regular file is never replaced");
    if (historyIsRegular && ws.cards.currentCard) {
        // Every whole record but the new card's own stays as it was.
        const std::string after = readFile(history);
        const std::size_t whole = historyBefore.size() - historyBefore.size() % kHistoryRecordSize;
        const std::size_t own = std::size_t { ws.cards.currentCard->sequenceNo } * kHistoryRecordSize;
        bool kept = after.size() >= whole;
        for (std::size_t at = 0; kept && at < whole; at += kHistoryRecordSize)
            kept = at == own
                || after.compare(at, kHistoryRecordSize, historyBefore, at, kHistoryRecordSize) == 0;
        check(kept, "a new card's record leaves the other records as they were");
    }
    check(s.platform.messages.size() >= messages, "messages are only added");
    const bool specialCompanion = choice != 0 && ((choice - 1) % 4 == 1 || (choice - 1) % 4 == 2);
    if (specialCompanion) {
        // A folder or a pipe in a companion's place is never replaced: the save is refused.
        const std::size_t shown = s.platform.messages.size();
        check(!saveCardFile(ws), "a save over a special companion is refused");
        check(s.platform.messages.size() == shown + 1, "the refused save is reported");
        check(!isRegular(files[(choice - 1) % 4]), "the special companion stays");
    } else
        saveAndCompare(s);
    folder.checkNothingOutside();
    return 0;
}

// The scan of a group's card file: the input is split into the criteria (a byte giving the
// field and "Mot entier", then the text), the file offerers, the card-offerer links and the
// card file. The file is scanned and zoomed, and its group history entries' offerers
// listed; the three files must be left as they were, the zoom must agree with the scan, and
// the scan's word matcher with containsWord.
#include "fuzz/fuzz_support.h"

#include "common/ansi.h"
#include "groups/group_scan.h"
#include "search/word_match.h"
#include "session/group_commands.h"

using namespace tav;
using namespace tav::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 4);
    const std::string path = folder.file("fiches.tvg");
    writeFile(folder.file("fiches.tv1"), parts[1]);
    writeFile(folder.file("fiches.tv2"), parts[2]);
    writeFile(path, parts[3]);

    ScanCriteria criteria;
    const unsigned char how = parts[0].empty() ? 0 : static_cast<unsigned char>(parts[0][0]);
    criteria.field = how % kScanFieldCount;
    criteria.wholeWord = (how & 0x80) != 0;
    criteria.text = std::string(parts[0].substr(parts[0].empty() ? 0 : 1)).substr(0, kScanTextLimit);
    criteria.fieldName = scanFieldNames()[static_cast<std::size_t>(criteria.field)];

    // The scan's matcher against containsWord on capitals, over the offerers' bytes as a text.
    const std::string_view text = parts[1].substr(0, 200);
    check(WordMatcher(criteria.text, criteria.wholeWord)(text)
            == containsWord(ansiUpper(text), ansiUpper(criteria.text), criteria.wholeWord),
        "the scan matches words as containsWord does");

    GroupMember member;
    check(setGroupPath(member, path), "the fuzz folder's path fits a group record");
    const ScanOutcome outcome = scanFile(member, criteria);
    const bool cardsWhole = parts[3].size() >= kRecordSize && parts[3].size() % kRecordSize == 0;
    if (criteria.field != kScanKeywordField && !cardsWhole)
        check(outcome == (parts[3].empty() ? ScanOutcome::NotFound : ScanOutcome::Unreadable),
            "a card file of a wrong size is not read, an empty one holds no card");
    if (criteria.field == kScanKeywordField)
        check((outcome == ScanOutcome::Unreadable) == (parts[1].size() % kFileOffererRecordSize != 0),
            "a keyword scan reads the offerers alone, whatever the card file holds");
    check((outcome == ScanOutcome::Found) == (member.foundMark == 1), "foundMark tells what was found");
    check(member.zoomMark == 0, "a scan clears zoomMark");

    Session s;
    std::vector<GroupHistoryEntry> history;
    s.ws.progress.open("Zoom");
    const bool zoomed = zoomFile(member, criteria, history, s.ws.progress);
    s.ws.progress.close();
    check(history.size() <= kGroupHistoryLimit, "a zoom keeps 100 entries at most");
    for (std::size_t i = 0; i < history.size(); ++i) {
        check(history[i].entryNo == i + 1, "entries are numbered from 1");
        const std::size_t links = parts[2].size() / kCardOffererLinkRecordSize;
        check(groupEntryOfferers(history[i]).size() <= links, "an entry lists no more offerers than links");
    }
    if (criteria.field != kScanKeywordField && zoomed && outcome != ScanOutcome::Unreadable)
        check(
            history.empty() == (outcome == ScanOutcome::NotFound), "the zoom finds cards where the scan did");

    check(readFile(path) == parts[3], "the card file is never written");
    check(readFile(folder.file("fiches.tv1")) == parts[1], "the offerers are never written");
    check(readFile(folder.file("fiches.tv2")) == parts[2], "the links are never written");
    folder.checkNothingOutside();
    return 0;
}

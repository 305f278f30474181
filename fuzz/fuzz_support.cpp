/*
 * Gives the fuzz targets their shared ground: a private folder for the files of one input,
 * sessions whose dialogs are answered from queues, and the checks run between commands. A target
 * empties the folder, writes its pieces of the input there, opens the card file in a Session, then
 * walks it and saves it. A broken rule ends in an abort. The walk edits the cards, so the save
 * that follows has changes to write, and the comparison reads the file through a second Session
 * that shares no memory with the first. The sample files are built once per process and kept as
 * bytes.
 */
#include "fuzz/fuzz_support.h"

#include "cards/availability.h"
#include "cards/card_file.h"
#include "exchange/card_building.h"
#include "session/brevet_history_commands.h"
#include "students/brevet_history.h"

#include "cards/sort_order.h"
#include "search/selection.h"
#include "search/word_match.h"
#include "session/brevet_count_search_commands.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "session/navigation.h"
#include "session/selection_commands.h"
#include "session/sort_commands.h"
#include "session/title_search_commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace tav::fuzz {

// Unlike assert, this stays active whatever the build settings, and the abort is the signal on
// which libFuzzer keeps the failing input.
void check(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

FuzzFolder &FuzzFolder::instance()
{
    // Built on the first call, so one folder serves every input of the process. That is why a
    // target must call clear() before it writes its files.
    static FuzzFolder folder;
    return folder;
}

FuzzFolder::FuzzFolder()
{
    // The folder the runner gives (it removes it: libFuzzer ends without running the
    // exit handlers), else a memory file system when there is one, since every save
    // flushes its files to the disk.
    std::string root;
    // The error_code overload returns false where /dev/shm is absent instead of throwing.
    std::error_code ec;
    if (const char *given = std::getenv("TAVORNE_FUZZ_TMP"); given && *given)
        root = given;
    else if (std::filesystem::is_directory("/dev/shm", ec))
        root = "/dev/shm";
    else {
        const char *tmp = std::getenv("TMPDIR");
        root = tmp && *tmp ? tmp : "/tmp";
    }
    // mkdtemp overwrites the six X in place, hence the writable buffer. The name it picks is
    // unique, so parallel fuzzers do not share a folder.
    std::string pattern = root + "/tavorne-fuzz-XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "the fuzz folder can be created");
    base_ = pattern;
    // The inputs live one level below base_, so a file written through a "../name" path lands in
    // base_, where checkNothingOutside() finds it.
    work_ = base_ + "/work";
    std::filesystem::create_directory(work_, ec);
    check(!ec, "the work folder can be created");
    // The folder goes when the process ends normally; a crash leaves it for inspection.
    static const std::string removeAtExit = base_;
    // atexit takes a plain function pointer, so the lambda can capture nothing and reads the path
    // from a static. That string is complete before the handler is registered, so it is destroyed
    // only after the handler has run.
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(removeAtExit, e);
    });
}

void FuzzFolder::clear()
{
    std::error_code ec;
    // Only the contents go; work_ itself must remain for the next files. remove_all also takes the
    // folders and named pipes that a target may put in a file's place.
    for (const auto &entry : std::filesystem::directory_iterator(work_, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void FuzzFolder::checkNothingOutside() const
{
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(base_, ec))
        check(entry.path().filename() == "work", "nothing is written outside the folder of the files read");
}

void writeFile(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(out), "an input file can be written");
}

// A file that cannot be opened reads as an empty string. Callers use this to count the entries of
// a file that may not exist yet as 0.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each part but the last is preceded by its length in two bytes, low byte first; the last part is
// whatever remains. For 3 parts, the bytes 02 00 41 42 05 00 43 give "AB", then "C" (length 5 cut
// to the 1 byte left), then an empty part. There are as many results as parts asked for, even for
// empty input, so callers index them unchecked. The views point into data and must not outlive it.
std::vector<std::string_view> splitInput(const std::uint8_t *data, std::size_t size, int parts)
{
    std::vector<std::string_view> out;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    for (int i = 0; i + 1 < parts; ++i) {
        std::size_t n = 0;
        if (rest.size() >= 2) {
            n = static_cast<unsigned char>(rest[0]) | (static_cast<unsigned char>(rest[1]) << 8);
            rest.remove_prefix(2);
        } else
            rest = {};
        n = std::min(n, rest.size());
        out.push_back(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    out.push_back(rest);
    return out;
}

Session::Session()
    : ws(platform, screen, dialogs, fakes.all())
{
    // Every question an input leads to is answered OK.
    platform.defaultAnswer = MessageAnswer::Ok;
    // The session starts on the one-card new file, the state that targets expect to find again
    // after a refused open.
    buildNewCardList(ws);
}

// The path is queued as the answer of the file dialog before the command runs. Success is read
// from currentPath, so the result means something only if that path was not already the open one.
bool openWithCommand(Session &s, const std::string &path)
{
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    return s.ws.currentPath == path;
}

void checkCardList(const CardList &list)
{
    check(list.header != nullptr, "an open file has a header");
    std::set<const CardRecord *> cards;
    const CardRecord *prev = nullptr;
    for (const CardRecord *c : list.cards()) {
        check(CardList::previousInFile(c) == prev, "prev is the reverse of next");
        // A second visit to a card fails here, so a loop in the file order stops the check instead
        // of running forever.
        check(cards.insert(c).second, "each card once in file order");
        prev = c;
    }
    check(cards.size() == list.cardCount, "cardCount counts the file order");
    check(list.currentCard && cards.count(list.currentCard), "the current card is one of the cards");

    std::size_t seen = 0;
    std::uint32_t rank = 0;
    prev = nullptr;
    for (const CardRecord *c : list.sorted()) {
        check(CardList::previousSorted(c) == prev, "sortedPrev is the reverse of sortedNext");
        check(cards.count(c) == 1, "the sorted order holds only cards of the list");
        // Counting against the number of cards bounds the walk if the sorted links form a loop.
        // With the equality after the loop, it also shows that no card is left out.
        check(++seen <= cards.size(), "the sorted order holds each card once");
        check(c->levelRank[0] == ++rank, "level-0 ranks follow the sorted order");
        prev = c;
    }
    check(seen == cards.size(), "the sorted order holds every card");

    for (const CardRecord *c : list.cards())
        if (c->offererLinks)
            check(c->offererLinks->card == c, "a card's first link names the card");
    for (const CardOffererLink *l : list.links())
        check(l->card && cards.count(l->card) && l->offerer, "every link has its card and its offerer");

    // Each level's selected cards carry 1..levelCount along the sorted order.
    for (int level = 1; level <= list.currentLevel; ++level) {
        // Rank 0 means the card is not selected at this level. Ranks 0, 1, 0, 2 along the sorted
        // order are valid and require a levelCount of 2.
        std::uint32_t n = 0;
        for (const CardRecord *c : list.sorted())
            if (c->levelRank[static_cast<std::size_t>(level)] != 0)
                check(
                    c->levelRank[static_cast<std::size_t>(level)] == ++n, "selection ranks are consecutive");
        check(n == list.levelCount[static_cast<std::size_t>(level)], "levelCount counts the selection");
    }
}

namespace {

// The first run of word characters of an upper-cased title, at most 20 characters.
std::string firstWord(std::string_view title)
{
    // Upper case matches the form in which walkCardFile compares the titles: "Calcul mental" gives
    // "CALCUL". A longer word is cut at 20 characters, so the whole-word search may then find no
    // card, a case the caller accepts.
    const std::string upper = ansiUpper(title);
    std::string word;
    for (char c : upper) {
        if (isWordCharacter(c)) {
            if (word.size() < 20)
                word += c;
        } else if (!word.empty())
            break;
    }
    return word;
}

// Checks that the cards are in non-decreasing order of their key tuples.
void checkSortedByKeys(const CardList &list)
{
    const int keys = sortKeyCount(*list.header);
    for (const CardRecord *c = list.firstSorted(); c && CardList::nextSorted(c);
         c = CardList::nextSorted(c)) {
        // The first key that differs decides and later keys are not consulted. Cards equal on all
        // keys may stand in either order.
        int d = 0;
        for (int k = 1; k <= keys && d == 0; ++k)
            d = compareKeys(list, *c, *CardList::nextSorted(c), k);
        check(d <= 0, "the sorted order follows the sort keys");
    }
}

// Holds copies rather than pointers into the list, so images from two sessions can be compared.
// Fields are numbered from 1, which leaves element 0 empty in each image.
struct CardImage
{
    std::array<std::string, kFieldCount + 1> fields;
    std::uint16_t sequenceNo = 0;
    std::uint16_t brevetCount = 0;
    std::uint16_t studentEntry = 0;
    std::vector<std::string> offerers;

    bool operator==(const CardImage &) const = default;
};

// The images are listed in sorted order, so comparing two vectors also compares the order of the
// cards.
std::vector<CardImage> imagesInSortedOrder(const CardList &list)
{
    std::vector<CardImage> out;
    for (const CardRecord *c : list.sorted()) {
        CardImage image;
        for (int f = 1; f <= kFieldCount; ++f)
            image.fields[static_cast<std::size_t>(f)] = std::string(fieldView(*c, f));
        image.sequenceNo = c->sequenceNo;
        image.brevetCount = c->brevetCount;
        image.studentEntry = c->studentEntry;
        image.offerers = offererNames(*c);
        out.push_back(std::move(image));
    }
    return out;
}

} // namespace

// Needs an open file with at least one card. It leaves the session changed, with new sort keys and
// one title edited.
void walkCardFile(Session &s)
{
    Workspace &ws = s.ws;
    CardList &list = ws.cards;
    checkCardList(list);

    goFirst(ws);
    check(list.currentCard == list.firstSorted(), "the first card is the head of the sorted order");
    // This is one step more than needed: with 3 cards, two steps reach the last and the third must
    // stay there. The way back does the same at the first card.
    for (std::uint32_t i = 0; i < list.cardCount; ++i)
        goNext(ws);
    check(list.currentCard && !CardList::nextSorted(list.currentCard), "going on reaches the last card");
    goLast(ws);
    for (std::uint32_t i = 0; i < list.cardCount; ++i)
        goPrevious(ws);
    check(list.currentCard == list.firstSorted(), "going back reaches the first card");

    // Goto by the inventory number of the first card.
    const std::string number(fieldView(*list.firstSorted(), FieldNumber));
    if (!number.empty()) {
        s.dialogs.gotoTexts.push_back(number.substr(0, 20));
        gotoCard(ws);
    }

    // A whole-word search on the first word of the first card's title: the cards kept are
    // exactly those whose title holds the word.
    const std::string word = firstWord(fieldView(*list.firstSorted(), FieldTitle));
    if (!word.empty()) {
        s.searchDialogs.titleForms.push_back(TitleSearchForm { false, true, word, {} });
        searchByTitle(ws);
        checkCardList(list);
        std::uint32_t matching = 0;
        // Counts the matches again over all the cards, apart from the search's own result. If the
        // word were LECTURE, two sample titles would hold it, so level 1 would have to count 2.
        for (const CardRecord *c : list.sorted())
            matching += containsWord(ansiUpper(fieldView(*c, FieldTitle)), word, true) ? 1 : 0;
        if (list.currentLevel == 1)
            check(list.levelCount[1] == matching, "the title search keeps the cards holding the word");
        else
            check(matching == 0 || matching == list.cardCount,
                "a title search creates a level unless no card or every card matches");
    }
    BrevetCountSearchForm atLeastOne;
    atLeastOne.sign = 4; // " >="
    atLeastOne.number = "1";
    s.searchDialogs.brevetCountForms.push_back(atLeastOne);
    searchByBrevetCount(ws);
    checkCardList(list);
    goLast(ws);
    cancelSelections(ws);
    checkCardList(list);

    // The entry view with its value lists, and an edited title committed with the keys
    // Intitulé, Index1 and Numéro (labels 3, 4 and 1 of the sort dialog).
    s.dialogs.sortKeyAnswers.push_back(std::vector<int> { 2, 3, 0 });
    chooseSortKeys(ws);
    checkCardList(list);
    checkSortedByKeys(list);
    enterDataEntryMode(ws);
    goFirst(ws);
    // The title is the first sort key, so committing it can move the card. Both the links and the
    // key order are therefore checked again afterwards.
    ws.entry.edits[FieldTitle] = "Zoologie " + word;
    ws.entry.editModified[FieldTitle] = true;
    commitEdits(ws);
    checkCardList(list);
    checkSortedByKeys(list);
    leaveDataEntryMode(ws);
}

void saveAndCompare(Session &s)
{
    // Taken before the save, so a change that the save itself made to the cards would also show as
    // a difference.
    const std::vector<CardImage> before = imagesInSortedOrder(s.ws.cards);
    check(saveCardFile(s.ws), "the open file can be saved in the work folder");
    check(!s.ws.cards.fileModified, "a save clears fileModified");

    Session again;
    check(openWithCommand(again, s.ws.currentPath), "a saved file opens again");
    checkCardList(again.ws.cards);
    check(imagesInSortedOrder(again.ws.cards) == before, "a saved file reads back as it was");
}

void checkAvailabilityMarks(const CardList &list)
{
    std::map<std::string, int> marks;
    for (const CardRecord *c : list.cards()) {
        const std::string text(fieldView(*c, FieldAvailability));
        if (text.empty()) {
            check(!c->listedFlag[FieldAvailability], "an empty availability carries no mark");
            continue;
        }
        // Adding 0 still creates the entry, so a text that no card marks ends at 0 and fails
        // below, just as one marked twice does. Three cards sharing a text must carry flags that
        // add up to 1.
        marks[text] += c->listedFlag[FieldAvailability] ? 1 : 0;
    }
    for (const auto &[text, n] : marks)
        check(n == 1, "each availability in use carries one mark");
}

// The first call writes into the work folder and then empties it, so a target calls this before it
// writes files of its own.
const SampleFiles &sampleCardFiles()
{
    static const SampleFiles files = [] {
        const char *titles[] = { "Lecture \xE0 voix haute", "L'art du feu", "Calcul mental",
            "G\xE9ographie de la France", "Natation 50 m\xE8tres", "Lecture d'une carte" };
        std::vector<CardTexts> cards;
        for (int i = 0; i < 6; ++i) {
            CardTexts t;
            t.fields[FieldTitle] = titles[i];
            t.fields[FieldCount] = "1";
            t.fields[FieldAvailability] = kAvailable;
            // The literal is split because a hexadecimal escape takes every hex digit that
            // follows: unsplit, the "a" would join E7 and the value would not fit a char.
            t.fields[FieldIndex1] = i % 2 ? "Sport"
                                          : "Fran\xE7"
                                            "ais";
            t.fields[FieldCreator] = "Dupont";
            t.fields[FieldYear] = "1997";
            // Cards 0, 2 and 4 get offerers and the others none. All three name "Mairie", so the
            // sample has one offerer shared by several cards.
            if (i % 2 == 0)
                t.offerers = { "Mairie", i == 2 ? "Club nautique" : "Biblioth\xE8que" };
            cards.push_back(std::move(t));
        }
        // Cards 1 and 4 are prepared, with student file and availability set together. The other
        // four stay free, and the class file target relies on finding a free card.
        cards[1].fields[FieldObtainedBy] = "ELEVEA.CM2";
        cards[1].fields[FieldAvailability] = kAvailablePrepared;
        cards[4].fields[FieldObtainedBy] = "ELEVEB.CM2";
        cards[4].fields[FieldAvailability] = kAvailablePrepared;

        FuzzFolder &folder = FuzzFolder::instance();
        const std::string path = folder.file("exemple.tvg");
        CardList list;
        buildCardList(list, cards, path);
        finishCardList(list);
        check(writeCardFile(list, path).ok, "the sample card file can be written");
        SampleFiles out { readFile(path), readFile(companionPath(path, '1')),
            readFile(companionPath(path, '2')), {} };
        // The history file agrees with the cards: each record names the card's student.
        for (const CardRecord *c : list.cards()) {
            BrevetHistoryRecord record;
            // A card that nobody has prepared still gets a record, with an empty student name, so
            // six cards give six records.
            setFixedText(record.studentFile, fieldView(*c, FieldObtainedBy));
            const auto bytes = encodeHistoryRecord(record);
            out.history.append(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        }
        folder.clear();
        return out;
    }();
    return files;
}

// The companions take their names from path. A target that wants its own bytes in one of them must
// write that file after this call.
void writeSampleCardFiles(const std::string &path)
{
    const SampleFiles &files = sampleCardFiles();
    writeFile(path, files.cards);
    writeFile(companionPath(path, '1'), files.offerers);
    writeFile(companionPath(path, '2'), files.links);
    writeFile(companionPath(path, '0'), files.history);
}

} // namespace tav::fuzz

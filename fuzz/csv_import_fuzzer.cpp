// The CSV import of tavorne-tool: the input is the CSV text. The cards it gives are built
// into a new card file as import-csv builds them, written, opened with the Open command,
// walked, saved and read back.
#include "fuzz/fuzz_support.h"

#include "tools/card_building.h"
#include "tools/card_files.h"
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <iostream>

using namespace tav;
using namespace tav::fuzz;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The tool reports each refused line on standard error; the fuzzer has no use for it.
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    std::vector<tool::CardTexts> cards;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (tool::cardsFromCsv(text, "fuzz", cards) != tool::kOk)
        return 0;
    check(!cards.empty() && cards.size() <= 65535, "an accepted import holds 1 to 65535 cards");
    for (const tool::CardTexts &c : cards) {
        check(!tool::checkCardTexts(c), "an accepted card passes the check of its texts");
        if (!c.fields[FieldObtainedBy].empty())
            return 0; // import-csv refuses a card that names a student
    }

    // What import-csv writes: a new card file and its history file.
    const std::string path = folder.file("import.tvg");
    CardList list;
    tool::buildCardList(list, cards, path);
    tool::finishCardList(list);
    check(tool::writeNewCardFile(path, list, {}), "an imported card file can be written");
    check(list.cardCount == cards.size(), "one card per row");

    Session s;
    check(openWithCommand(s, path), "an imported card file opens");
    check(s.ws.cards.cardCount == cards.size(), "the imported cards are read back");
    std::size_t i = 0;
    for (const CardRecord *c = s.ws.cards.firstCard(); c; c = CardList::nextInFile(c), ++i)
        check(fieldView(*c, FieldTitle) == cards[i].fields[FieldTitle], "a title reads back as imported");
    walkCardFile(s);
    saveAndCompare(s);
    folder.checkNothingOutside();
    return 0;
}

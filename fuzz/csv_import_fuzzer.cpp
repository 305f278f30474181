// The CSV import of tavorne-tool: the input is the CSV text. The cards it gives are built
// into a new card file as import-csv builds them (with their history file), written, opened with the Open
// command, exported and imported again, walked, saved and read back.
#include "fuzz/fuzz_support.h"

#include "exchange/card_csv.h"
#include "students/brevet_history.h"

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
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::string path = folder.file("import.tvg");
    CsvImport import = importCardsCsv(bytes, path, {});
    if (!import.ok) {
        check(!import.errors.empty(), "a refused import says why");
        return 0;
    }
    check(import.list.cardCount >= 1 && import.list.cardCount <= 65535,
        "an accepted import holds 1 to 65535 cards");

    // What import-csv writes: a new card file and its history file.
    const std::size_t cards = import.list.cardCount;
    std::string error;
    check(
        writeNewCardFiles(path, import.list, import.history, error), "an imported card file can be written");

    Session s;
    check(openWithCommand(s, path), "an imported card file opens");
    check(s.ws.cards.cardCount == cards, "the imported cards are read back");

    // Its export imports again into the same cards.
    const CsvExport exported = exportCardsCsv(
        s.ws.cards, sortedCards(s.ws.cards), historyFilePath(s.ws.cards, path), CsvExportOptions {});
    CsvImport again = importCardsCsv(exported.bytes, folder.file("again.tvg"), {});
    check(again.ok, "an export imports again");
    check(again.list.cardCount == cards, "an export holds every card");
    const CardRecord *b = again.list.firstCard();
    for (const CardRecord *a = s.ws.cards.firstCard(); a && b;
         a = CardList::nextInFile(a), b = CardList::nextInFile(b))
        for (int f = 1; f <= kFieldCount; ++f)
            check(fieldView(*a, f) == fieldView(*b, f), "a field reads back as exported");
    walkCardFile(s);
    saveAndCompare(s);
    folder.checkNothingOutside();
    return 0;
}

// A card file with its two companions: the input is split into the file offerers, the
// card-offerer links and the card file. The files are opened with the Open command,
// walked, saved and read back.
#include "fuzz/fuzz_support.h"

using namespace tav;
using namespace tav::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 3);
    const std::string path = folder.file("fiches.tvg");
    writeFile(folder.file("fiches.tv1"), parts[0]);
    writeFile(folder.file("fiches.tv2"), parts[1]);
    writeFile(path, parts[2]);

    Session s;
    if (openWithCommand(s, path)) {
        walkCardFile(s);
        saveAndCompare(s);
    } else {
        // A refused file leaves the new file of the start-up open.
        check(s.ws.currentPath == kNewFileName && s.ws.cards.cardCount == 1, "a failed open changes nothing");
    }
    folder.checkNothingOutside();
    return 0;
}

// The complementary-texts command ("Complément", dialog "Renseignements complémentaires")
// over a brevet history file of any content beside the sample card file: the input is
// split into the history file and a script of the dialog, one byte per press (a move:
// Première, Précédente, Suivante, Dernière; OK; Annuler) with a text typed before it. Each
// texts written read back, no other card's record changes, and no card ever shares its
// sequence number with another.
#include "fuzz/fuzz_support.h"

#include "session/brevet_history_commands.h"
#include "session/complement_info.h"
#include "students/brevet_history.h"

#include <set>

using namespace tav;
using namespace tav::fuzz;

namespace {

std::string recordOf(const std::string &bytes, std::uint32_t n)
{
    const std::size_t at = std::size_t { n } * kHistoryRecordSize;
    return at + kHistoryRecordSize <= bytes.size() ? bytes.substr(at, kHistoryRecordSize) : std::string();
}

void checkNumbersUnique(const CardList &list)
{
    std::set<std::uint16_t> numbers;
    for (const CardRecord *c : list.cards())
        check(numbers.insert(c->sequenceNo).second, "no two cards share a sequence number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    sampleCardFiles();
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 2);
    const std::string path = folder.file("fiches.tvg");
    writeSampleCardFiles(path);
    writeFile(folder.file("fiches.tv0"), parts[0]);

    Session s;
    check(openWithCommand(s, path), "the sample card file opens");
    Workspace &ws = s.ws;
    checkNumbersUnique(ws.cards);
    const std::string history = historyFilePath(ws);
    check(!history.empty(), "the history file is named after the card file");

    ComplementSession session(ws);
    session.load();
    const std::string script(parts[1].substr(0, 64));
    for (std::size_t i = 0; i < script.size(); ++i) {
        const unsigned char press = static_cast<unsigned char>(script[i]);
        // Bit 3: the first text is typed; bit 4: the second; the low bits choose the button.
        std::optional<std::string> methods, tests;
        if (press & 0x08)
            methods = "Modalit\xE9s " + std::to_string(i) + std::string(press >> 5, '\n');
        if (press & 0x10)
            tests = std::string(press % 3 == 0 ? 1200 : 7, static_cast<char>('a' + i % 26));
        CardRecord *card = ws.cards.currentCard;
        const std::string before = readFile(history);
        const bool saving = methods || tests;
        bool saved = true;
        switch (press & 0x07) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const ComplementMove moves[] = { ComplementMove::First, ComplementMove::Previous,
                ComplementMove::Next, ComplementMove::Last };
            // The dialog shows the texts of the card it moved to.
            if (session.move(moves[press & 0x03], methods, tests))
                session.load();
            break;
        }
        case 4: // OK
            saved = session.save(methods, tests);
            break;
        default: // Annuler: nothing written
            check(readFile(history) == before, "Annuler writes nothing");
            continue;
        }
        checkNumbersUnique(ws.cards);
        const std::string after = readFile(history);
        if (saving && saved && s.platform.messages.empty()) {
            // The texts are in the card's record (its number possibly renumbered), and
            // every other whole record stayed as it was.
            const std::string own = recordOf(after, card->sequenceNo);
            check(!own.empty(), "the written record is in the file");
            BrevetHistoryRecord written;
            decodeHistoryRecord(reinterpret_cast<const std::uint8_t *>(own.data()), written);
            if (methods)
                check(fixedText(written.learningMethods) == methods->substr(0, kComplementTextLimit),
                    "the first text reads back");
            if (tests)
                check(fixedText(written.validationTests) == tests->substr(0, kComplementTextLimit),
                    "the second text reads back");
            for (std::uint32_t n = 0; (n + 1) * kHistoryRecordSize <= before.size(); ++n)
                check(n == card->sequenceNo || recordOf(after, n) == recordOf(before, n),
                    "another card's record is never written");
        } else if (!saving)
            check(after == before, "nothing typed, nothing written");
        s.platform.messages.clear();
    }
    walkCardFile(s);
    saveAndCompare(s);
    folder.checkNothingOutside();
    return 0;
}

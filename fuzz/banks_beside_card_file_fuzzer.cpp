// The offerers bank and the classification bank with a class picture, as an Open loads them
// beside a card file: the input is split into the bank's index ("stdmcle.tm0"), the bank
// ("stdmcle.tmc"), a picture ("classe.bmp") and the classification bank ("stdclass.tcs"),
// beside a whole card file naming both banks. The card file opens whatever the banks hold,
// the banks loaded keep their invariants, the walks of the card file run, and a bank that
// was loaded (or is missing) takes a new offerer and a link, is saved and reads back so.
#include "fuzz/fuzz_support.h"

#include "banks/offerers_bank_records.h"
#include "cards/card_file.h"
#include "session/classification_bank_commands.h"
#include "session/offerer_bank_commands.h"

#include <set>

using namespace tav;
using namespace tav::fuzz;

namespace {

std::vector<std::string> namesOf(const OffererBank &bank)
{
    std::vector<std::string> names;
    for (const BankOfferer &o : bank.offerers)
        names.emplace_back(fixedText(o.name));
    return names;
}

void checkBank(const OffererBank &bank)
{
    std::set<const BankOfferer *> offerers;
    for (const BankOfferer &o : bank.offerers)
        offerers.insert(&o);
    for (const OffererLink &l : bank.links)
        check(offerers.count(l.from) && offerers.count(l.to), "a link joins two offerers of the bank");
    for (const BankOfferer &o : bank.offerers)
        if (o.firstLink)
            check(o.firstLink->from == &o, "an offerer's first link leaves from it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 4);
    const std::string path = folder.file("ecole.tvg");
    writeSampleCardFiles(path);
    writeFile(folder.file("stdmcle.tm0"), parts[0]);
    writeFile(folder.file("stdmcle.tmc"), parts[1]);
    writeFile(folder.file("classe.bmp"), parts[2]);
    writeFile(folder.file("stdclass.tcs"), parts[3]);

    Session s;
    check(openWithCommand(s, path), "the card file opens whatever its banks hold");
    checkCardList(s.ws.cards);
    checkBank(s.ws.banks.offerers);
    ensureClassificationBank(s.ws);
    for (const auto &picture : s.ws.banks.classPictures)
        if (picture)
            check(picture->palette.size() == (std::size_t { 1 } << picture->bitCount),
                "a class picture has its colours");
    walkCardFile(s);
    ensureOffererBank(s.ws);
    checkBank(s.ws.banks.offerers);

    if (!s.ws.banks.offererBankPath.empty()) {
        OffererBank &bank = s.ws.banks.offerers;
        BankOfferer &added = bank.append("Nouvel offreur");
        bank.addLink(bank.offerers.front(), added);
        s.ws.banks.offerersModified = true;
        const std::vector<std::string> names = namesOf(bank);
        const std::size_t links = bank.links.size();
        check(saveOffererBank(s.ws), "a bank that was loaded, or is missing, can be saved");
        Session again;
        check(openWithCommand(again, path), "the card file opens again");
        check(namesOf(again.ws.banks.offerers) == names, "a saved bank reads back as it was");
        check(again.ws.banks.offerers.links.size() == links, "its links read back");
        checkBank(again.ws.banks.offerers);
    }
    folder.checkNothingOutside();
    return 0;
}

// The offerers bank with its index: the input is split into the index ("stdmcle.tm0") and
// the bank ("stdmcle.tmc"). The bank is read, every offerer found by its name, one offerer
// and one link added, and the bank written and read back.
#include "fuzz/fuzz_support.h"

#include "banks/offerers_bank_records.h"

#include <map>
#include <utility>

using namespace tav;
using namespace tav::fuzz;

namespace {

// The offerers' names in order and the links as pairs of positions.
struct BankImage
{
    std::vector<std::string> names;
    std::vector<std::pair<std::size_t, std::size_t>> links;
    bool operator==(const BankImage &) const = default;
};

BankImage imageOf(const OffererBank &bank)
{
    BankImage image;
    std::map<const BankOfferer *, std::size_t> position;
    for (const BankOfferer &o : bank.offerers) {
        position[&o] = image.names.size();
        image.names.emplace_back(fixedText(o.name));
    }
    for (const OffererLink &l : bank.links) {
        check(position.count(l.from) && position.count(l.to), "a link joins two offerers of the bank");
        image.links.emplace_back(position[l.from], position[l.to]);
    }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 2);
    const std::string path = folder.file("stdmcle.tmc");
    writeFile(offererIndexPath(path), parts[0]);
    writeFile(path, parts[1]);

    OffererBank bank;
    std::uint32_t bytes = 0;
    const OffererBankStatus status = readOffererBank(path, bank, &bytes);
    if (status != OffererBankStatus::Ok && status != OffererBankStatus::BadIndexSize) {
        check(bank.offerers.empty() && bank.links.empty(), "a refused bank leaves the bank empty");
        return 0;
    }
    check(bytes == parts[1].size() && bank.offerers.size() == parts[1].size() / kBankOffererSize,
        "one offerer per record");
    check(bank.links.size() <= parts[0].size() / kOffererLinkSize, "at most one link per index record");
    for (BankOfferer &o : bank.offerers) {
        if (o.firstLink)
            check(o.firstLink->from == &o, "an offerer's first link leaves from it");
        BankOfferer *found = bank.find(fixedText(o.name));
        check(found && fixedText(found->name) == fixedText(o.name), "an offerer is found by its name");
    }
    imageOf(bank);
    // A link names its offerers by number: the first offerer of that number in bank order
    // (two offerers may carry one number in a bank this program did not write).
    for (const OffererLink &l : bank.links) {
        const auto firstOf = [&](std::uint16_t number) -> const BankOfferer * {
            for (const BankOfferer &o : bank.offerers)
                if (o.number == number)
                    return &o;
            return nullptr;
        };
        check(l.from == firstOf(l.fromNumber) && l.to == firstOf(l.toNumber),
            "a link goes to the first offerer of its number");
    }

    // One more offerer, linked from the first.
    BankOfferer &added = bank.append("Nouvel offreur");
    bank.addLink(bank.offerers.front(), added);
    const BankImage before = imageOf(bank);
    check(writeOffererBank(path, bank), "the bank can be written");

    OffererBank again;
    check(readOffererBank(path, again) == OffererBankStatus::Ok, "a written bank reads back");
    check(imageOf(again) == before, "a written bank reads back as it was");
    folder.checkNothingOutside();
    return 0;
}

#include "banks/classification_bank.h"

#include <cstring>

namespace tav {

void addClassCode(HeaderRecord &header, char code)
{
    auto &slots = header.classCodes;
    const auto c = static_cast<unsigned char>(code);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string_view held = fixedText(slots[i]);
        if (held.empty()) {
            setFixedText(slots[i], std::string_view(&code, 1));
            return;
        }
        const auto first = static_cast<unsigned char>(held[0]);
        if (first < c)
            continue;
        if (held.size() == 1 && first == c)
            return;
        // A greater text: the codes from here move one slot up, the last one is lost.
        for (std::size_t j = slots.size() - 1; j > i; --j)
            slots[j] = slots[j - 1];
        setFixedText(slots[i], std::string_view(&code, 1));
        return;
    }
}

} // namespace tav

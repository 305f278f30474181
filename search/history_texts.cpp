/*
 * Builds the display lines in one pass, comparing each entry with the one before it to decide
 * where a level heading goes. An ordinary entry gives one line made of its kind's label, its
 * operator and its value; a resume entry gives its value text alone.
 */
#include "search/history_texts.h"

#include "cards/card_record.h"

#include <cstdint>

namespace tav {
namespace {

// Label of each kind in the history texts (Windows-1252).
const char *kindLabel(std::uint8_t k)
{
    switch (k) {
    case kind::Availability:
        return "Disponibilit\xE9 ";
    case kind::Index1:
        return "Index1 ";
    case kind::Index2:
        return "Index2 ";
    case kind::Index3:
        return "Index3 ";
    case kind::Index4:
        return "Index4 ";
    case kind::Creator:
        // The literal is split because a hex escape takes in every hex digit after it: the "a" of
        // "ateur" would become part of \xE9.
        return "Cr\xE9"
               "ateur ";
    case kind::BrevetLevel:
        return "Niveau ";
    case kind::Student:
        return "Brevet\xE9 ";
    case kind::Class:
        return "Classe ";
    case kind::Offerer:
    case kind::OffererWithLinks:
        return "Offreur ";
    case kind::TitleWord:
    case kind::TitleWholeWord:
    case kind::WholeTitle:
        return "Intitul\xE9 ";
    case kind::Cotation:
        return "Cotation rang ";
    case kind::BrevetCount:
        return "Nombre de brevets ";
    default:
        return "";
    }
}

} // namespace

std::vector<std::string> historyTexts(const SearchHistory &history)
{
    std::vector<std::string> lines;
    const SearchHistoryEntry *before = nullptr;
    for (const SearchHistoryEntry &e : history) {
        // Entries of levels 1, 1, 2 get headings before the first and the third. An ordinary entry
        // right after a resume entry gets none, since its level cannot exceed 255.
        if (!before || (e.level > before->level && !e.isResume()))
            lines.push_back("Niveau " + std::to_string(e.level));
        if (e.isResume()) {
            lines.emplace_back(fixedText(e.valueText));
        } else {
            std::string line = kindLabel(e.kind);
            line += fixedText(e.operatorText);
            if (e.kind == kind::Cotation)
                line += " =";
            line += ' ';
            line += fixedText(e.valueText);
            lines.push_back(std::move(line));
        }
        before = &e;
    }
    return lines;
}

} // namespace tav

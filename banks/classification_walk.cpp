/*
 * Builds a classification code one character deeper with each section chosen, and steps back when
 * a level is chosen. Depth, code and list of levels move together: the list holds one item less
 * than the depth. One walk also writes the code into a fixed-width Cote at the Rang, while the
 * other keeps a plain copy of it to show.
 */
#include "banks/classification_walk.h"

#include "cards/card_record.h"
#include "common/services.h"

#include <algorithm>

namespace tav {

std::vector<std::string_view> SectionWalk::listSections() const
{
    std::vector<std::string_view> out;
    const auto depth = static_cast<std::size_t>(depth_);
    // At depth 3 with code "621" the parent is "62", and only 3-character codes that begin with it
    // are listed. A code too short to give a full parent lists nothing.
    const std::string_view parent = std::string_view(code_).substr(0, depth - 1);
    if (parent.size() != depth - 1)
        return out;
    for (const ClassificationEntry &e : *entries_) {
        const std::string_view code = sectionCode(e);
        if (code.size() == depth && code.substr(0, depth - 1) == parent)
            out.push_back(fixedText(e.text));
    }
    return out;
}

void SectionWalk::descend(std::string_view sectionText)
{
    // The code is replaced, not extended, because the section's text already begins with its
    // parent's characters.
    code_ = std::string(sectionText.substr(0, static_cast<std::size_t>(depth_)));
    levels_.push_back("Niveau " + std::to_string(depth_));
    ++depth_;
}

void SectionWalk::dropLevelsFrom(std::size_t index)
{
    if (index < levels_.size())
        levels_.erase(levels_.begin() + static_cast<std::ptrdiff_t>(index), levels_.end());
}

CotationWalk::CotationWalk(const std::vector<ClassificationEntry> &entries, std::string_view cote, int rang)
    : SectionWalk(entries)
    , coteText_(kCoteWidth, ' ')
    , rang_(rang)
{
    coteText_.replace(0, std::min(cote.size(), kCoteWidth), cote.substr(0, kCoteWidth));
}

void CotationWalk::rangDown()
{
    if (rang_ < kMaxRang)
        ++rang_;
}

void CotationWalk::rangUp()
{
    if (rang_ > kMinRang)
        --rang_;
}

// Writes the code at positions rang .. rang + length - 1 (counted from 1) of the Cote; what
// would fall outside its 30 positions is left out.
void CotationWalk::writeCode()
{
    // With Rang 5, the code "62" lands at indexes 4 and 5 of the text.
    for (std::size_t i = 0; i < code_.size(); ++i) {
        const long position = static_cast<long>(rang_) + static_cast<long>(i);
        if (position >= 1 && position <= static_cast<long>(kCoteWidth))
            coteText_[static_cast<std::size_t>(position - 1)] = code_[i];
    }
}

void CotationWalk::chooseSection(int index, std::string_view sectionText)
{
    if (depth_ == 1)
        classPick_ = index + 1;
    descend(sectionText);
    writeCode();
}

void CotationWalk::chooseLevel(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= levels_.size())
        return;
    const auto s = static_cast<std::size_t>(index);
    depth_ = index + 1;
    // The dropped characters become blanks instead of being cut off, so that writeCode also wipes
    // them from the Cote. From "621", index 1 gives "6" and two blanks.
    for (std::size_t i = s; i < code_.size(); ++i)
        code_[i] = ' ';
    writeCode();
    dropLevelsFrom(s);
}

std::string CotationWalk::cote() const
{
    std::string text = coteText_;
    trimRight(text);
    // A deep code written near the last Rang may reach beyond what the field holds.
    if (text.size() > kCoteLength) {
        text.resize(kCoteLength);
        // The cut can leave blanks at the new end, hence the second trim.
        trimRight(text);
    }
    return text;
}

void CodeWalk::chooseSection(std::string_view sectionText)
{
    descend(sectionText);
    codeText_ = code_;
}

void CodeWalk::chooseLevel(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= levels_.size())
        return;
    const auto s = static_cast<std::size_t>(index);
    if (s > 0) {
        depth_ = index + 1;
        code_.resize(std::min(code_.size(), s));
        codeText_.resize(std::min(codeText_.size(), s));
    } else {
        // code_ may keep its old text here: at depth 1 the parent is empty, and the next descend
        // replaces the code.
        depth_ = 1;
        codeText_.clear();
    }
    dropLevelsFrom(static_cast<std::size_t>(depth_ - 1));
}

} // namespace tav

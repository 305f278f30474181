#pragma once
// The walk down the classification tree that builds a code one depth at a time, shared by
// the classification of a card ("Cotation") and the choice of a code for the search by
// cotation ("Classification"). The dialogs show its state and hand it the user's choices:
// a section chosen in the list of sections, an item chosen in the list of levels.
//
// Section and level texts are Windows-1252, as in the bank.
#include "banks/classification_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Depth of a section: the length of its code.
inline std::size_t sectionDepth(const ClassificationEntry &entry)
{
    return sectionCode(entry).size();
}

class SectionWalk
{
public:
    explicit SectionWalk(const std::vector<ClassificationEntry> &entries)
        : entries_(&entries)
    { }

    // The texts of the sections of the current depth under the code chosen so far (every
    // class at depth 1), in file order; the list box sorts them.
    std::vector<std::string_view> listSections() const;

    int depth() const { return depth_; }
    const std::string &code() const { return code_; }
    // The items of the list of levels: "Niveau 1", "Niveau 2" ...
    const std::vector<std::string> &levels() const { return levels_; }

protected:
    // A section of the current depth chosen: the code takes its first depth characters and
    // the walk goes one depth down.
    void descend(std::string_view sectionText);
    void dropLevelsFrom(std::size_t index);

    const std::vector<ClassificationEntry> *entries_;
    int depth_ = 1;
    std::string code_;
    std::vector<std::string> levels_;
};

// "dialog_5" (Cotation): the card's Cote being edited (30 positions), the Rang at which the next
// section chosen is written, and the class chosen last.
class CotationWalk : public SectionWalk
{
public:
    static constexpr std::size_t kCoteWidth = 30;
    static constexpr int kMinRang = 1, kMaxRang = 20;
    // The Cote keeps at most 20 characters.
    static constexpr std::size_t kCoteLength = 20;

    CotationWalk(const std::vector<ClassificationEntry> &entries, std::string_view cote, int rang);

    const std::string &coteText() const { return coteText_; }
    int rang() const { return rang_; }
    // 0, or 1 + the index in the sorted list of classes of the class chosen last.
    int classPick() const { return classPick_; }

    // The scroll bar's arrows: one more or one less, within 1..20.
    void rangDown();
    void rangUp();
    // Item `index` of the sorted list of sections chosen; its text is `sectionText`.
    void chooseSection(int index, std::string_view sectionText);
    // Item `index` of the list of levels chosen: back to that depth.
    void chooseLevel(int index);

    // The Cote that OK stores: the text without its trailing blanks, cut to 20 characters.
    std::string cote() const;

private:
    void writeCode();

    std::string coteText_;
    int rang_;
    int classPick_ = 0;
};

// "dialog_18" (Classification): the code shown, built from the sections chosen.
class CodeWalk : public SectionWalk
{
public:
    // OK hands on at most 19 characters.
    static constexpr std::size_t kCodeLength = 19;

    explicit CodeWalk(const std::vector<ClassificationEntry> &entries)
        : SectionWalk(entries)
    { }

    const std::string &codeText() const { return codeText_; }
    void chooseSection(std::string_view sectionText);
    void chooseLevel(int index);
    // What OK writes into the owner's edit: the code shown, cut to 19 characters.
    std::string result() const { return codeText_.substr(0, kCodeLength); }

private:
    std::string codeText_;
};

} // namespace tav

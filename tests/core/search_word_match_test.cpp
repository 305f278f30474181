#include "search/choice_list.h"
#include "search/word_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace tav {
namespace {

struct WordCase
{
    const char *text; // as typed in a title (Windows-1252), upper-cased before matching
    const char *word;
    bool wholeWord;
    bool expected;
};

TEST(SearchWordMatch, WordMatcherTable)
{
    const WordCase cases[] = {
        { "L'art du feu", "art", true, true }, // the apostrophe separates words
        { "Artisanat", "art", true, false }, // "ART" starts a longer word
        { "Artisanat", "art", false, true }, // any occurrence, after upper-casing
        { "Le feu d'ART\xC9", "art", true, true }, // É is not a word character
        { "Le feu d'art\xE9", "art", true, true }, // é upper-cased to É, still a separator
        { "XAB AB", "AB", true, true }, // the first occurrence fails, the second counts
        { "XAB", "AB", true, false },
        { "ABAB", "AB", true, false }, // the tail of a longer word is not a whole word
        { "AB", "AB", true, true }, // the end of the text ends the word
        { "1ART", "art", true, false }, // digits are word characters
        { "ART-1", "art", true, true },
        { "caf\xE9", "CAF\xC9", false, true }, // accents compare after upper-casing
        { "caf\xE9", "cafe", false, false },
        { "Artisanat", "", false, false }, // an empty word is never contained
        { "", "art", false, false },
    };
    for (const WordCase &c : cases) {
        std::array<char, 61> textBuffer {};
        std::array<char, 21> wordBuffer {};
        EXPECT_EQ(containsWord(upperInto(c.text, textBuffer), upperInto(c.word, wordBuffer), c.wholeWord),
            c.expected)
            << c.text << " / " << c.word << (c.wholeWord ? " (mot entier)" : "");
    }
}

// The matcher that upper-cases as it compares answers as containsWord on the upper-cased
// copy: the table's cases, then texts and words drawn from a few letters, separators and
// accented letters, with and without "Mot entier".
TEST(SearchWordMatch, FoldedMatcherAnswersAsContainsWordOnTheUpperCasedCopy)
{
    auto same = [](const std::string &text, const std::string &word, bool whole) {
        std::array<char, 61> textBuffer {};
        std::array<char, 21> wordBuffer {};
        const std::string_view upperWord = upperInto(word, wordBuffer);
        std::array<char, 61> field {};
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 60), field.begin());
        const bool expected
            = containsWord(upperInto(std::string_view(field.data()), textBuffer), upperWord, whole);
        EXPECT_EQ(FoldedWordMatcher(upperWord, whole).matches(field.data(), field.size()), expected)
            << text << " / " << word << (whole ? " (mot entier)" : "");
    };
    for (const WordCase &c : { WordCase { "L'art du feu", "art", true, true },
             WordCase { "XAB AB", "AB", true, true }, WordCase { "ABAB", "AB", true, false },
             WordCase { "caf\xE9", "CAF\xC9", false, true }, WordCase { "Artisanat", "", false, false } })
        same(c.text, c.word, c.wholeWord);
    const char alphabet[] = { 'a', 'B', 'b', ' ', '\'', '1', '\xE9', '\xC9', 'z' };
    std::mt19937 rng(77);
    for (int i = 0; i < 4000; ++i) {
        std::string text, word;
        for (std::size_t n = rng() % 70; n > 0; --n)
            text += alphabet[rng() % sizeof alphabet];
        for (std::size_t n = 1 + rng() % 3; n > 0; --n)
            word += alphabet[rng() % sizeof alphabet];
        same(text, word, rng() % 2 == 0);
    }
}

TEST(SearchWordMatch, UpperIntoCutsToTheBuffer)
{
    std::array<char, 4> buffer {};
    EXPECT_EQ(upperInto("abcdef", buffer), "ABC");
}

TEST(SearchWordMatch, ChoiceListsCompareBytesOrIgnoreCase)
{
    ChoiceList distinct;
    for (const char *t : { "Art", "ART", "Art", "", "\xE9t\xE9" })
        distinct.addDistinct(t);
    EXPECT_EQ(distinct.entries(), (std::vector<std::string_view> { "Art", "ART", "\xE9t\xE9" }));

    ChoiceList absent;
    for (const char *t : { "Art", "ART", "art", "", "\xE9t\xE9", "\xC9T\xC9" })
        absent.addIfAbsent(t);
    EXPECT_EQ(absent.entries(), (std::vector<std::string_view> { "Art", "\xE9t\xE9" }));

    EXPECT_TRUE(absent.isListed("aRT"));
    EXPECT_TRUE(absent.isListed("\xC9t\xC9")); // accented capitals match their small letters
    EXPECT_FALSE(absent.isListed("Ar"));
    EXPECT_FALSE(absent.isListed(""));
}

TEST(SearchWordMatch, SignTable)
{
    EXPECT_EQ(signIndex(" ="), 0);
    EXPECT_EQ(signIndex(" <="), 5);
    EXPECT_EQ(signIndex("="), -1);
    struct Row
    {
        int sign;
        bool below, equal, above; // 2 compared with 3, 3 with 3, 4 with 3
    };
    const Row rows[] = {
        { 0, false, true, false },
        { 1, true, false, true },
        { 2, false, false, true },
        { 3, true, false, false },
        { 4, false, true, true },
        { 5, true, true, false },
    };
    for (const Row &r : rows) {
        EXPECT_EQ(compareBySign(r.sign, 2, 3), r.below) << kSigns[r.sign];
        EXPECT_EQ(compareBySign(r.sign, 3, 3), r.equal) << kSigns[r.sign];
        EXPECT_EQ(compareBySign(r.sign, 4, 3), r.above) << kSigns[r.sign];
    }
    EXPECT_FALSE(compareBySign(6, 3, 3));
}

} // namespace
} // namespace tav

namespace tav {
namespace {

// Thousands of texts, many alike ignoring case, through the growth of the list: each way
// of adding keeps what a plain walk of the entries already there would keep.
TEST(SearchWordMatch, ChoiceListsOfManyTextsKeepWhatAWalkWouldKeep)
{
    std::mt19937 rng(5);
    const char letters[] = { 'a', 'A', 'b', 'B', '\xE9', '\xC9', ' ' };
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string t;
        for (std::size_t n = rng() % 7; n > 0; --n)
            t += letters[rng() % sizeof letters];
        texts.push_back(t);
    }
    ChoiceList distinct, absent;
    std::vector<std::string_view> distinctWalk, absentWalk;
    auto listedIn = [](const std::vector<std::string_view> &entries, std::string_view t) {
        return std::any_of(
            entries.begin(), entries.end(), [t](std::string_view e) { return ansiEqualIgnoringCase(e, t); });
    };
    for (const std::string &t : texts) {
        distinct.addDistinct(t);
        if (!t.empty() && std::find(distinctWalk.begin(), distinctWalk.end(), t) == distinctWalk.end())
            distinctWalk.push_back(t);
        absent.addIfAbsent(t);
        if (!t.empty() && !listedIn(absentWalk, t))
            absentWalk.push_back(t);
    }
    EXPECT_EQ(distinct.entries(), distinctWalk);
    EXPECT_EQ(absent.entries(), absentWalk);
    for (const std::string &t : texts) {
        EXPECT_EQ(distinct.isListed(t), !t.empty() && listedIn(distinctWalk, t)) << t;
        EXPECT_EQ(absent.isListed(t + "x"), listedIn(absentWalk, t + "x")) << t;
    }
}

} // namespace
} // namespace tav

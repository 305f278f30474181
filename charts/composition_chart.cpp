/*
 * Counts cards by a piece of their classification code and prepares the figures that the pie and
 * the histogram are drawn from. setupChart() sets the depth from the number of open charts, has
 * the variant's count() fill the categories, merges the small ones and computes the pie values.
 * chooseCategory() records the code to develop, which a nested chart then reads through
 * `parentChart` to filter its own cards. setupChart() and closeChart() share the level counter in
 * ChartState and must be called in pairs, or later charts get the wrong depth.
 */
#include "charts/composition_chart.h"

#include "banks/classification_records.h"
#include "cards/card_list.h"
#include "charts/chart_state.h"
#include "common/ansi.h"
#include "students/student_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace tav {
namespace {

// `is_transparent`, together with std::equal_to<>, allows lookups by string_view without building
// a std::string for each card.
struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// Gathers the categories of a chart in the order their keys are first met. A key is
// looked up in the bank once: the categories found and the keys without an entry are
// remembered.
class CategoryCounter
{
public:
    // `blankAfterKey`: the bank entry must begin with the key followed by a blank (else
    // with the key alone).
    CategoryCounter(const ClassificationBank &bank, bool blankAfterKey)
        : bank_(bank)
        , blankAfterKey_(blankAfterKey)
    { }

    // Categories keep the order in which their keys first arrive, so the caller's card order
    // decides the chart's order.
    void add(std::string_view key, std::uint32_t count)
    {
        if (auto it = index_.find(key); it != index_.end()) {
            categories_[it->second].tally += count;
            return;
        }
        if (missing_.find(key) != missing_.end())
            return;
        const ClassificationEntry *entry = findEntry(key);
        if (!entry) {
            missing_.emplace(key);
            return;
        }
        ChartCategory c;
        c.code = std::string(key);
        // A label holds 50 characters: the code, the blank and the start of the title.
        c.label = std::string(fixedText(entry->text).substr(0, kChartLabelLength));
        c.tally = count;
        // This must precede the push_back: the current size is the index the category is about to
        // get, and `c.code` is still intact before the move.
        index_.emplace(c.code, categories_.size());
        categories_.push_back(std::move(c));
    }

    // Empties the counter's list while `index_` still refers to it, so nothing may be added
    // afterwards.
    std::vector<ChartCategory> take() { return std::move(categories_); }

private:
    // Scans the bank linearly and returns the first match in bank order.
    const ClassificationEntry *findEntry(std::string_view key) const
    {
        const std::size_t n = key.size();
        for (const ClassificationEntry &e : bank_.entries) {
            // The key is at most a Cote long, far shorter than an entry's text.
            if (std::memcmp(e.text.data(), key.data(), n) != 0)
                continue;
            // With the blank required, key "7" matches "7 Arts" but not "78 Musique"; without it,
            // whichever of the two comes first in the bank is taken.
            if (!blankAfterKey_ || e.text[n] == ' ')
                return &e;
        }
        return nullptr;
    }

    const ClassificationBank &bank_;
    bool blankAfterKey_;
    std::vector<ChartCategory> categories_;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> index_;
    std::unordered_set<std::string, TextHash, std::equal_to<>> missing_;
};

int markCharPosOf(const ChartSource &source)
{
    // Without a header the key starts at the first character.
    return source.cards.header ? source.cards.header->markCharPos : 1;
}

// Counting in sorted order, for the whole file or the cards of the current level.
template <typename Keep>
std::vector<ChartCategory> countSorted(const ChartSource &source, const CompositionChart &chart, Keep keep)
{
    CategoryCounter counter(source.classification, true);
    const int pos = markCharPosOf(source);
    for (const CardRecord *c : source.cards.sorted()) {
        if (!keep(*c))
            continue;
        // Cards whose code is too short, or lies outside the developed category, give no key and
        // are left out of the total.
        if (auto key = chart.keyOf(fieldView(*c, FieldClassCode), pos))
            counter.add(*key, 1);
    }
    return counter.take();
}

// Counting the cards of the loaded student history (one student or a whole class), in
// file order: each card counts as many times as the history holds its title and number.
std::vector<ChartCategory> countHistory(const ChartSource &source, const CompositionChart &chart)
{
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> prepared;
    std::string k;
    for (const StudentHistoryEntry &e : source.students.studentHistory) {
        k.assign(fixedText(e.title));
        // The zero byte separates the two fields, so that title "AB" with number "C" differs from
        // "A" with "BC". The card loop below must build its key the same way.
        k.push_back('\0');
        k.append(fixedText(e.number));
        ++prepared[k];
    }
    CategoryCounter counter(source.classification, false);
    const int pos = markCharPosOf(source);
    if (prepared.empty())
        return counter.take();
    for (const CardRecord *c : source.cards.cards()) {
        k.assign(fieldView(*c, FieldTitle));
        k.push_back('\0');
        k.append(fieldView(*c, FieldNumber));
        auto it = prepared.find(std::string_view(k));
        if (it == prepared.end())
            continue;
        // The count is the number of history entries: a card prepared three times adds 3 to its
        // category.
        if (auto key = chart.keyOf(fieldView(*c, FieldClassCode), pos))
            counter.add(*key, it->second);
    }
    return counter.take();
}

} // namespace

std::optional<std::string_view> categoryKey(std::string_view classCode, int markCharPos, int depth)
{
    // Positions start at 1; a header holding 0 is read as the first position.
    const std::size_t start = markCharPos < 1 ? 0 : static_cast<std::size_t>(markCharPos - 1);
    const std::size_t length = depth < 1 ? 0 : static_cast<std::size_t>(depth);
    // A code too short for the full key is refused rather than cut. With position 3 and depth 2,
    // "XX781" gives "78" and "XX7" gives nothing. The result is a view into `classCode` and lives
    // no longer than it.
    if (length == 0 || classCode.size() < start + length)
        return std::nullopt;
    return classCode.substr(start, length);
}

std::optional<std::string_view> CompositionChart::keyOf(std::string_view classCode, int markCharPos) const
{
    auto key = categoryKey(classCode, markCharPos, depth);
    if (!key)
        return std::nullopt;
    // Below the first level, the key must extend the code chosen in the parent. At depth 2 with
    // "7" chosen there, "78" is kept and "64" dropped; without a parent nothing is kept.
    if (depth > 1) {
        const std::string_view prefix = key->substr(0, static_cast<std::size_t>(depth - 1));
        if (!parentChart || prefix != parentChart->selectedCode)
            return std::nullopt;
    }
    return key;
}

std::string categoryDescription(const ChartCategory &category, int depth)
{
    // The text is Windows-1252, as labels are, so callers convert both the same way.
    if (category.merged)
        return "Autres (" + std::to_string(category.mergedCount) + " cat\xE9gories)";
    // Skips the code and the blank after it: at depth 2, "78 Musique" gives "Musique". A label
    // with nothing beyond them gives an empty description.
    const std::size_t skip = static_cast<std::size_t>(depth) + 1;
    return category.label.size() > skip ? category.label.substr(skip) : std::string();
}

void mergeSmallCategories(std::vector<ChartCategory> &categories)
{
    if (categories.size() <= static_cast<std::size_t>(kMaxChartCategories))
        return;
    std::vector<std::size_t> order(categories.size());
    std::iota(order.begin(), order.end(), 0);
    // Indexes are sorted, not the categories, so the original order survives. Stability makes the
    // category met first win when tallies are equal.
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return categories[a].tally > categories[b].tally; });
    std::vector<bool> kept(categories.size(), false);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kKeptChartCategories); ++i)
        kept[order[i]] = true;
    std::vector<ChartCategory> out;
    ChartCategory others;
    others.merged = true;
    others.label = "Autres";
    // The kept categories stay in their original order and the merged one goes last; its tally is
    // the sum of those it replaces, so the chart's total does not change.
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (kept[i]) {
            out.push_back(std::move(categories[i]));
        } else {
            others.tally += categories[i].tally;
            ++others.mergedCount;
        }
    }
    out.push_back(std::move(others));
    categories = std::move(out);
}

void CompositionChart::setupChart(const ChartSource &source)
{
    // The level must be raised before `depth` is read: the first chart gets depth 1, and a
    // development opened over it gets 2.
    ++source.charts.chartLevel;
    depth = source.charts.chartLevel;
    caption = baseCaption(source);
    // The parent's label must already have been set by its chooseCategory().
    if (parentChart)
        caption += " : " + ansiToUtf8(parentChart->selectedLabel);
    categories.clear();
    histogramShown = false;
    count(source);
    // Merging comes before the values are computed, because those computations cut off categories
    // beyond the maximum instead of summing them.
    mergeSmallCategories(categories);
    computePieValues();
}

void CompositionChart::closeChart(ChartState &charts)
{
    categories.clear();
    categoryCount = 0;
    // The test keeps the unsigned counter from wrapping round to 255.
    if (charts.chartLevel > 0)
        --charts.chartLevel;
}

void CompositionChart::computePieValues()
{
    const int n = static_cast<int>(std::min<std::size_t>(categories.size(), kMaxChartCategories));
    values.fill(0);
    // Running totals from 0: tallies 5, 3, 2 give 0, 5, 8, 10, and slice i lies between values[i]
    // and values[i + 1].
    for (int k = 1; k <= n; ++k)
        values[k] = values[k - 1] + categories[static_cast<std::size_t>(k - 1)].tally;
    categoryCount = n;
    total = values[n];
}

void CompositionChart::computeHistogramValues()
{
    const int n = static_cast<int>(std::min<std::size_t>(categories.size(), kMaxChartCategories));
    values.fill(0);
    std::uint32_t largest = 0;
    for (int k = 1; k <= n; ++k) {
        // Single tallies, stored from index 1 as for the pie, so category i is still read at i +
        // 1. `total` is deliberately not recomputed here, as the legend's percentages need it.
        values[k] = categories[static_cast<std::size_t>(k - 1)].tally;
        largest = std::max(largest, values[k]);
    }
    categoryCount = n;
    if (n > 0) {
        // The bars share 200 pixels: four are 50 wide, while three are 67 wide and together reach
        // 201. The negative scale makes the largest tally exactly 200 pixels high.
        barWidth = static_cast<int>(std::lround(200.0 / n));
        barScale = largest > 0 ? -200.0 / largest : 0;
    }
}

bool CompositionChart::chooseCategory(std::string_view text)
{
    if (text.empty())
        return false;
    const std::size_t codeLength = static_cast<std::size_t>(depth);
    // The text is split by position only, without checking that the category exists. At depth 2,
    // "78 Musique" gives the code "78" and the label "Musique"; a bare "7" gives the code "7",
    // which matches no two-character prefix, so the development is empty.
    selectedCode = std::string(text.substr(0, std::min(codeLength, text.size())));
    selectedLabel = text.size() > codeLength + 1 ? std::string(text.substr(codeLength + 1)) : std::string();
    return true;
}

// ---------------------------------------------------------------- the four variants

std::unique_ptr<CompositionChart> CollectionChart::makeNested() const
{
    // The nested chart has the same variant, so it counts from the same source of cards. It reads
    // this object's selection, so this object must outlive it.
    return std::make_unique<CollectionChart>(this);
}

std::string CollectionChart::baseCaption(const ChartSource &) const
{
    return "Composition du fonds";
}

void CollectionChart::count(const ChartSource &source)
{
    categories = countSorted(source, *this, [](const CardRecord &) { return true; });
}

std::unique_ptr<CompositionChart> SelectionChart::makeNested() const
{
    return std::make_unique<SelectionChart>(this);
}

std::string SelectionChart::baseCaption(const ChartSource &) const
{
    return "Sélection ";
}

void SelectionChart::count(const ChartSource &source)
{
    // The level is clamped because it indexes `levelRank`.
    const std::size_t level
        = static_cast<std::size_t>(std::clamp(source.cards.currentLevel, 0, kLevelCount - 1));
    // A rank of 0 means that the card is not in the level.
    categories = countSorted(source, *this, [level](const CardRecord &c) { return c.levelRank[level] != 0; });
}

std::unique_ptr<CompositionChart> StudentChart::makeNested() const
{
    return std::make_unique<StudentChart>(this);
}

std::string StudentChart::baseCaption(const ChartSource &source) const
{
    const Student *s = source.students.currentStudent;
    // With no current student the caption is just the prefix.
    return "Brevets " + (s ? ansiToUtf8(fixedText(s->name)) : std::string());
}

void StudentChart::count(const ChartSource &source)
{
    categories = countHistory(source, *this);
}

std::unique_ptr<CompositionChart> ClassChart::makeNested() const
{
    return std::make_unique<ClassChart>(this);
}

std::string ClassChart::baseCaption(const ChartSource &source) const
{
    return "Brevets " + ansiToUtf8(source.students.className) + " ("
        + std::to_string(source.charts.studentsWithHistory) + " emp)";
}

void ClassChart::count(const ChartSource &source)
{
    // The counting is the same as for one student; only what was loaded into `studentHistory`
    // beforehand makes the difference.
    categories = countHistory(source, *this);
}

} // namespace tav

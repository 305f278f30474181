#pragma once
// Composition charts: how a set of brevets divides into the categories of the
// classification. The category key of a card at chart level L is the L characters of its
// Cote that start at the header's class character position; a key counts only when the
// classification bank has an entry for it. Four variants count four sets: the whole file,
// the current selection level, the brevets prepared by the current student and those
// prepared by every student of the open class.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class CardList;
struct ChartState;
struct ClassificationBank;
struct StudentState;

// What the charts count and where their nesting is kept: the open card file, its
// classification bank, the open student or class and the state of the open charts.
struct ChartSource
{
    const CardList &cards;
    const ClassificationBank &classification;
    const StudentState &students;
    ChartState &charts;
};

// Room of the value table: index 0 and one value per category.
inline constexpr int kMaxChartCategories = 20;
// With more categories than kMaxChartCategories, the largest ones are kept and the others
// are merged into one category "Autres".
inline constexpr int kKeptChartCategories = 19;

// Characters of a category's label (code, blank and description) and of a chosen code.
inline constexpr std::size_t kChartLabelLength = 50;
inline constexpr std::size_t kChartCodeLength = 20;

struct ChartCategory
{
    std::string code; // the category key (Windows-1252)
    std::string label; // the classification entry found for the key: code, blank, title
    std::uint32_t tally = 0;
    // The category "Autres" that stands for `mergedCount` smaller categories.
    bool merged = false;
    int mergedCount = 0;
};

enum class ChartKind
{
    Collection,
    Selection,
    Student,
    Class
};

class CompositionChart
{
public:
    virtual ~CompositionChart() = default;
    CompositionChart(const CompositionChart &) = delete;
    CompositionChart &operator=(const CompositionChart &) = delete;

    virtual ChartKind kind() const = 0;
    // A chart of the same variant that develops this chart's selected category.
    virtual std::unique_ptr<CompositionChart> makeNested() const = 0;

    // The variant's setup: one more chart open (its level is the number of open charts),
    // the caption, the counting and the values of the pie.
    void setupChart(const ChartSource &source);
    // The close of the dialog: the categories are freed and one chart fewer is open.
    void closeChart(ChartState &charts);

    // The pie's cumulative values: values[k] = values[k-1] + tally of category k; total.
    void computePieValues();
    // The histogram's single values, bar width and scale; total is not changed.
    void computeHistogramValues();

    // The choice of dialog_22 (Développement d'un niveau): the first `depth` characters of `text` become the
    // selected code, the text after the code and its blank the selected label. False when empty.
    bool chooseCategory(std::string_view text);

    // The key of a Cote at this chart's level, nullopt when the Cote is too short or, in a
    // nested chart, does not begin with the developed category's code.
    std::optional<std::string_view> keyOf(std::string_view classCode, int markCharPos) const;

    std::vector<ChartCategory> categories;
    const CompositionChart *parentChart = nullptr;
    std::string selectedCode; // Windows-1252
    std::string selectedLabel; // Windows-1252
    std::array<std::uint32_t, kMaxChartCategories + 1> values {};
    int categoryCount = 0;
    int depth = 1;
    int barWidth = 0;
    double barScale = 0;
    std::uint32_t total = 0;
    bool histogramShown = false;
    std::string caption; // UTF-8

protected:
    explicit CompositionChart(const CompositionChart *parent)
        : parentChart(parent)
    { }
    // The caption at level 1, UTF-8.
    virtual std::string baseCaption(const ChartSource &source) const = 0;
    virtual void count(const ChartSource &source) = 0;
};

class CollectionChart : public CompositionChart
{
public:
    explicit CollectionChart(const CompositionChart *parent = nullptr)
        : CompositionChart(parent)
    { }
    ChartKind kind() const override { return ChartKind::Collection; }
    std::unique_ptr<CompositionChart> makeNested() const override;

protected:
    std::string baseCaption(const ChartSource &source) const override;
    void count(const ChartSource &source) override;
};

class SelectionChart : public CompositionChart
{
public:
    explicit SelectionChart(const CompositionChart *parent = nullptr)
        : CompositionChart(parent)
    { }
    ChartKind kind() const override { return ChartKind::Selection; }
    std::unique_ptr<CompositionChart> makeNested() const override;

protected:
    std::string baseCaption(const ChartSource &source) const override;
    void count(const ChartSource &source) override;
};

class StudentChart : public CompositionChart
{
public:
    explicit StudentChart(const CompositionChart *parent = nullptr)
        : CompositionChart(parent)
    { }
    ChartKind kind() const override { return ChartKind::Student; }
    std::unique_ptr<CompositionChart> makeNested() const override;

protected:
    std::string baseCaption(const ChartSource &source) const override;
    void count(const ChartSource &source) override;
};

class ClassChart : public CompositionChart
{
public:
    explicit ClassChart(const CompositionChart *parent = nullptr)
        : CompositionChart(parent)
    { }
    ChartKind kind() const override { return ChartKind::Class; }
    std::unique_ptr<CompositionChart> makeNested() const override;

protected:
    std::string baseCaption(const ChartSource &source) const override;
    void count(const ChartSource &source) override;
};

// The category key of a Cote at level `depth`: its `depth` characters from position
// `markCharPos` (counted from 1); nullopt when the Cote is too short.
std::optional<std::string_view> categoryKey(std::string_view classCode, int markCharPos, int depth);

// The description of a category as the legend shows it: its label without the code and
// the blank (the first depth + 1 characters); for "Autres", what it stands for. Windows-1252.
std::string categoryDescription(const ChartCategory &category, int depth);

// Keeps the kKeptChartCategories largest categories (the earlier one of equal tallies), in
// their order, and merges the others into "Autres", last. Fewer than
// kMaxChartCategories + 1 categories are left as they are.
void mergeSmallCategories(std::vector<ChartCategory> &categories);

} // namespace tav

#pragma once
// The subcommands of tavorne-tool. Each takes the arguments that follow its name and
// answers the exit status.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tav {
struct ClassificationEntry;
struct OffererBank;
struct CardTexts;
class CardList;
} // namespace tav

namespace tav::tool {

using Args = std::vector<std::string>;

int runDump(const Args &args);
int runMakeClass(const Args &args);
int runMakeGroup(const Args &args);
int runMakeClassification(const Args &args, std::istream &in);
int runMakeOfferers(const Args &args, std::istream &in);
int runExportCsv(const Args &args);
int runImportCsv(const Args &args, std::istream &in);
int runDemo(const Args &args);
int runMakeLarge(const Args &args);

// The text formats the commands read, shared with the demo. Each answers kOk, or prints
// the fault with its line in `source` and answers kFailed.
// "CODE Title" lines (empty lines are skipped).
int readSections(const std::vector<std::string> &lines, const std::string &source,
    std::vector<ClassificationEntry> &entries);
// "Name" and "A -> B" lines (empty lines are skipped).
int readOfferers(const std::vector<std::string> &lines, const std::string &source, OffererBank &bank);
// The CSV of export-csv: a header row naming the columns, then one row per card.
int cardsFromCsv(std::string_view text, const std::string &source, std::vector<CardTexts> &cards);
std::string cardsAsCsv(const CardList &list);

// Options common to the commands: positional arguments and named options, "--name value"
// or "--name=value"; --force takes no value. Unknown options are refused.
struct ParsedArgs
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options; // in command-line order
    bool force = false;
};
// `valued` lists the options that take a value; `allowForce` whether --force is accepted.
bool parseArgs(const Args &args, const std::vector<std::string> &valued, bool allowForce, ParsedArgs &out,
    std::string &error);

} // namespace tav::tool

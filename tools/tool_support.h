#pragma once
// Shared pieces of the command-line tool: messages on standard error, the check of a
// record file before it is read, conversions between the command line's UTF-8 and the
// files' Windows-1252, one JSON object per line, and CSV rows.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::tool {

// Exit statuses.
constexpr int kOk = 0;
constexpr int kFailed = 1; // refusal, missing or malformed file, write error
constexpr int kUsage = 2; // wrong command line

// Prints "tavorne-tool : <message>" on standard error and answers kFailed.
int fail(const std::string &message);
// The same with a line number of the standard input or of a source file.
int failAtLine(const std::string &source, std::size_t line, const std::string &message);
// Prints the message and the hint to read --help; answers kUsage.
int usage(const std::string &message);

// The file must exist and its size be a multiple of `recordSize`; otherwise a message
// naming the file and the answer false. `what` names the kind of file ("fichier de fiches").
bool checkRecordFile(const std::string &path, std::size_t recordSize, const std::string &what);
// Refuses to replace an existing file unless `force`; prints the message when it refuses.
bool mayWrite(const std::string &path, bool force);

// Writes a whole file, replacing it only once it is complete. False (with a message) on failure.
bool writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes);

// UTF-8 to Windows-1252, refused (nullopt) when a character has no Windows-1252 form or
// the text is not valid UTF-8.
std::optional<std::string> toAnsi(std::string_view utf8);
// Number of characters of a UTF-8 text (for messages).
std::size_t utf8Length(std::string_view utf8);

// Lines of a text stream, without their line ends (LF or CR LF).
std::vector<std::string> readLines(std::istream &in);

// One JSON object written on one line. Texts given as Windows-1252 are converted.
class JsonLine
{
public:
    JsonLine &text(std::string_view key, std::string_view ansi);
    JsonLine &utf8(std::string_view key, std::string_view utf8);
    JsonLine &number(std::string_view key, long long value);
    JsonLine &boolean(std::string_view key, bool value);
    JsonLine &numbers(std::string_view key, const std::vector<long long> &values);
    JsonLine &texts(std::string_view key, const std::vector<std::string> &ansi);
    std::string str() const { return body_ + "}"; }

private:
    void key(std::string_view k);
    std::string body_ = "{";
};
std::string jsonString(std::string_view utf8);

struct CsvRow
{
    std::size_t line = 0; // line of the input where the record starts, from 1
    std::vector<std::string> fields;
};
// Parses a whole CSV text separated by commas (the demo's sources). On a malformed record
// answers false with `error` and `errorLine`. A record may span lines inside quotes; LF,
// CR LF or CR end records; an empty last line is not a record.
bool parseCsv(std::string_view text, std::vector<CsvRow> &rows, std::string &error, std::size_t &errorLine);

// "#RRGGBB" and back, as a Windows colour value (red in the low byte).
std::optional<std::uint32_t> parseColor(std::string_view text);
std::string colorText(std::uint32_t color);

// Reads the whole standard input.
std::string readAll(std::istream &in);

} // namespace tav::tool

/*
 * Gives the tool's commands their messages, file checks, text conversions, JSON output and CSV
 * input. The file functions print their own message and answer false, so a caller passes the
 * failure on without printing again. The converters and parsers print nothing: they answer
 * nullopt, or false with an error text and a line. A JsonLine starts as an open brace and grows by
 * one member per call; only the copy that str() answers is closed.
 */
#include "tools/tool_support.h"

#include "common/ansi.h"
#include "common/safe_file.h"
#include "exchange/csv_text.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace tav::tool {

int fail(const std::string &message)
{
    std::cerr << "tavorne-tool : " << message << '\n';
    return kFailed;
}

int failAtLine(const std::string &source, std::size_t line, const std::string &message)
{
    return fail(source + ", ligne " + std::to_string(line) + " : " + message);
}

int usage(const std::string &message)
{
    std::cerr << "tavorne-tool : " << message << "\n(tavorne-tool --help donne la liste des commandes)\n";
    return kUsage;
}

bool checkRecordFile(const std::string &path, std::size_t recordSize, const std::string &what)
{
    // With an error_code, the filesystem calls report a failure here instead of throwing, so each
    // one ends in a message.
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        fail(what + " introuvable : " + path);
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        fail(path + " n'est pas un fichier");
        return false;
    }
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        fail("lecture impossible : " + path);
        return false;
    }
    // `recordSize` must not be 0. With 13-byte records, 26 bytes pass and 27 are refused; an empty
    // file passes, as a file of no records.
    if (size % recordSize != 0) {
        fail("structure de fichier incompatible : " + path + " (" + std::to_string(size)
            + " octets, pas un multiple de " + std::to_string(recordSize) + ")");
        return false;
    }
    return true;
}

bool mayWrite(const std::string &path, bool force)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // existing file and needs --force.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return true;
    if (!force) {
        fail("le fichier " + path + " existe déjà ; --force le remplace");
        return false;
    }
    // This test follows links. Even --force does not replace a folder, while a link to a regular
    // file is accepted.
    if (!std::filesystem::is_regular_file(path, ec)) {
        fail(path + " n'est pas un fichier");
        return false;
    }
    return true;
}

bool writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    if (writeFileSafely(path, bytes.data(), bytes.size()))
        return true;
    fail("écriture impossible : " + path);
    return false;
}

std::optional<std::string> toAnsi(std::string_view utf8)
{
    std::string ansi = utf8ToAnsi(utf8);
    // utf8ToAnsi puts '?' for a character it cannot write, so only the way back shows a loss: "é"
    // returns unchanged, "Ω" returns as "?" and is refused. A '?' typed by the user survives.
    if (ansiToUtf8(ansi) != utf8)
        return std::nullopt;
    return ansi;
}

std::size_t utf8Length(std::string_view utf8)
{
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted. For "é", C3 A9, the
    // first byte gives C0 and counts, the second gives 80 and does not.
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::vector<std::string> readLines(std::istream &in)
{
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the LF, so a CR LF end leaves its CR here. At most one CR is
        // dropped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string readAll(std::istream &in)
{
    // istreambuf_iterator takes the characters as they are; istream_iterator would skip the white
    // space.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string jsonString(std::string_view utf8)
{
    std::string out = "\"";
    for (char ch : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20; as unsigned they are copied unchanged, which keeps UTF-8 sequences whole.
        auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

void JsonLine::key(std::string_view k)
{
    // Only the opening brace is there before the first member, so a longer body needs a comma
    // first. Repeated keys are not detected.
    if (body_.size() > 1)
        body_ += ", ";
    body_ += jsonString(k);
    body_ += ": ";
}

JsonLine &JsonLine::text(std::string_view k, std::string_view ansi)
{
    return utf8(k, ansiToUtf8(ansi));
}

JsonLine &JsonLine::utf8(std::string_view k, std::string_view value)
{
    key(k);
    body_ += jsonString(value);
    return *this;
}

JsonLine &JsonLine::number(std::string_view k, long long value)
{
    key(k);
    body_ += std::to_string(value);
    return *this;
}

JsonLine &JsonLine::boolean(std::string_view k, bool value)
{
    key(k);
    body_ += value ? "true" : "false";
    return *this;
}

JsonLine &JsonLine::numbers(std::string_view k, const std::vector<long long> &values)
{
    key(k);
    body_ += "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        body_ += (i ? ", " : "") + std::to_string(values[i]);
    body_ += "]";
    return *this;
}

JsonLine &JsonLine::texts(std::string_view k, const std::vector<std::string> &ansi)
{
    key(k);
    body_ += "[";
    for (std::size_t i = 0; i < ansi.size(); ++i)
        body_ += (i ? ", " : "") + jsonString(ansiToUtf8(ansi[i]));
    body_ += "]";
    return *this;
}

// `rows` is emptied before parsing, so it stays empty on failure and never keeps rows of an
// earlier call. `error` and `errorLine` are written only on failure.
bool parseCsv(std::string_view text, std::vector<CsvRow> &rows, std::string &error, std::size_t &errorLine)
{
    std::vector<CsvRecord> records;
    CsvSyntaxError syntax;
    rows.clear();
    if (!parseCsvText(text, ',', records, syntax)) {
        error = syntax.message;
        errorLine = syntax.row;
        return false;
    }
    for (CsvRecord &r : records)
        rows.push_back({ r.row, std::move(r.fields) });
    return true;
}

// Takes exactly seven characters, with digits in either case. "#FF8000" is first read as 0xFF8000;
// then red and blue change places and green stays, which gives 0x0080FF.
std::optional<std::uint32_t> parseColor(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    std::uint32_t rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = text[i];
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return std::nullopt;
        rgb = rgb << 4 | static_cast<std::uint32_t>(v);
    }
    // #RRGGBB to the Windows order: red in the low byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The inverse of parseColor: 0x0080FF gives "#FF8000", in capitals whatever case was read. Bits
// above the low 24 are ignored, so the text and its final zero exactly fill `buf`.
std::string colorText(std::uint32_t color)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buf;
}

} // namespace tav::tool

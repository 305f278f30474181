/*
 * Takes the bytes of a table file to UTF-8 records, and writes texts as fields that a spreadsheet
 * leaves alone. Each reading step works on what the step before gives: recognisedNonCsvFile and
 * decodeCsvBytes look at raw bytes, takeSeparatorLine and detectCsvSeparator need the decoded text
 * without its mark, and parseCsvText needs the separator they answer. csvFieldValue then undoes
 * the ="…" form that csvField puts around risky texts. The functions share no changing state;
 * faults come back as French messages or empty answers.
 */
#include "exchange/csv_text.h"

#include "common/ansi.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tav {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Only A to Z change, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through untouched.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// substr stops at the end of s, so an s shorter than the prefix compares unequal instead of being
// read past its end.
bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8SequenceAt(std::string_view s, std::size_t i)
{
    // The caller must keep i below s.size(); nothing here tests it.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return 1;
    std::size_t n;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and the continuation bytes below must
    // not be read past it.
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: for C3 A9, cp goes from 3 to 3 << 6 | 0x29, which
        // is 0xE9 (é).
        cp = cp << 6 | (d & 0x3F);
    }
    // The smallest code point that needs n bytes, indexed by n. It refuses overlong forms: C1 BF
    // would give 0x7F, below the 0x80 that two bytes must reach. Surrogates and values above
    // 0x10FFFF are refused with them.
    static constexpr std::uint32_t kMin[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool validUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8SequenceAt(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// UTF-16 to UTF-8; false on an odd length or a lone surrogate.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string &out)
{
    if (bytes.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            // The second unit of the pair takes the bytes i + 2 and i + 3, so both must exist
            // before it is read.
            if (i + 3 >= bytes.size())
                return false;
            std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of
            // i then skips the second unit, which would otherwise be refused as a lone surrogate.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
        appendUtf8(out, u);
    }
    return true;
}

// UTF-16 without a byte order mark: the zero bytes of its Latin letters all fall on one side.
std::optional<CsvEncoding> utf16WithoutMark(std::string_view bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++(i % 2 ? odd : even);
    const std::size_t half = bytes.size() / 2;
    // At least 3 units in 10 must have a zero byte, all on the same side. "A;B" as 41 00 3B 00 42
    // 00 has three odd zeros for three units, so it is little-endian. One zero on the other side
    // rules this answer out. Empty bytes would pass this test too (0 >= 0), so the caller first
    // makes sure that there is a zero byte.
    if (even == 0 && odd * 10 >= half * 3)
        return CsvEncoding::Utf16Le;
    if (odd == 0 && even * 10 >= half * 3)
        return CsvEncoding::Utf16Be;
    return std::nullopt;
}

// A text, not the bytes of a program's own file: few control characters (zero bytes
// included) besides tab, line feed and carriage return in its first 4096 characters. A
// stray one is left to the checks of the fields, which name it.
bool plainText(std::string_view utf8)
{
    // The cut is in bytes and may split a multi-byte character, which does no harm: only values
    // below 0x20 and 0x7F are counted, and no part of such a character has them.
    const std::string_view head = utf8.substr(0, 4096);
    std::size_t controls = 0;
    for (char ch : head) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            ++controls;
    }
    // Three control characters pass in a text of any length; beyond that they may be at most 1 in
    // 100 bytes. In a full head of 4096 bytes, 40 pass and 41 do not.
    return controls <= 3 || controls * 100 <= head.size();
}

// The bytes Windows-1252 leaves undefined.
bool windows1252Defines(unsigned char c)
{
    return c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

// Used both when no encoding fits the bytes and when a decoded text fails plainText.
const char *const kUnknownEncoding = "encodage non reconnu : ce fichier n'est pas un texte CSV en UTF-8, "
                                     "Windows-1252 ou UTF-16";

} // namespace

std::string csvEncodingName(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8:
        return "UTF-8";
    case CsvEncoding::Windows1252:
        return "Windows-1252";
    case CsvEncoding::Utf16:
    case CsvEncoding::Utf16Le:
    case CsvEncoding::Utf16Be:
        break;
    }
    return "UTF-16";
}

std::optional<CsvEncoding> csvEncodingFromName(std::string_view name)
{
    const std::string n = lower(name);
    if (n == "utf-8" || n == "utf8")
        return CsvEncoding::Utf8;
    if (n == "windows-1252" || n == "cp1252" || n == "windows1252")
        return CsvEncoding::Windows1252;
    if (n == "utf-16" || n == "utf16")
        return CsvEncoding::Utf16;
    if (n == "utf-16le" || n == "utf16le")
        return CsvEncoding::Utf16Le;
    if (n == "utf-16be" || n == "utf16be")
        return CsvEncoding::Utf16Be;
    return std::nullopt;
}

std::optional<char> csvSeparatorFromName(std::string_view name)
{
    // A one-character name must be the separator itself, so takeSeparatorLine can also use this
    // function to test the character it found.
    if (name == ";" || name == "," || name == "\t")
        return name[0];
    if (lower(name) == "tab")
        return '\t';
    return std::nullopt;
}

std::string csvSeparatorName(char separator)
{
    switch (separator) {
    case ';':
        return "point-virgule";
    case ',':
        return "virgule";
    case '\t':
        return "tabulation";
    default:
        return std::string(1, separator);
    }
}

std::optional<std::string> recognisedNonCsvFile(std::string_view bytes)
{
    if (startsWith(bytes, "PK\x03\x04")) {
        // An OpenDocument file stores its type uncompressed right after the entry name "mimetype",
        // so the two are found as one run of bytes. This more precise test comes before the Excel
        // one.
        if (bytes.find("mimetypeapplication/vnd.oasis.opendocument.spreadsheet") != std::string_view::npos)
            return "fichier OpenDocument (.ods) : enregistrez-le en CSV";
        if (bytes.find("xl/") != std::string_view::npos
            || bytes.find("[Content_Types].xml") != std::string_view::npos)
            return "fichier Excel (.xlsx) : enregistrez-le en CSV";
        return "fichier compressé (.zip) : ce n'est pas un fichier CSV";
    }
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return "fichier Excel (.xls) : enregistrez-le en CSV";
    if (startsWith(bytes, "%PDF"))
        return "fichier PDF : ce n'est pas un fichier CSV";
    return std::nullopt;
}

// Without a forced encoding, the first part chooses one and stores it in `forced`; the switch then
// decodes in the same way for a found and a requested encoding. Only the found Windows-1252 has
// its undefined bytes checked first.
DecodedCsv decodeCsvBytes(std::string_view bytes, std::optional<CsvEncoding> forced)
{
    DecodedCsv d;
    // Fills d in place; the calls below ignore the copy it returns. It records the byte order
    // really used, so a decoded file is reported as Utf16Le or Utf16Be, not as plain Utf16.
    auto decode16 = [&](std::string_view body, bool bigEndian) {
        d.encoding = bigEndian ? CsvEncoding::Utf16Be : CsvEncoding::Utf16Le;
        if (!utf16ToUtf8(body, bigEndian, d.text)) {
            d.error = forced ? "le fichier n'est pas un texte UTF-16 valide" : kUnknownEncoding;
            return d;
        }
        d.ok = true;
        return d;
    };
    const bool le = startsWith(bytes, "\xFF\xFE");
    const bool be = startsWith(bytes, "\xFE\xFF");

    // The order of these tests matters. A zero byte is valid UTF-8, so UTF-16 letters such as 41
    // 00 3B 00 would pass as UTF-8 if validUtf8 were asked first. Windows-1252 comes last because
    // it accepts nearly every byte: the UTF-8 bytes C3 A9 of "é" would read as "Ã©".
    if (!forced) {
        if (startsWith(bytes, kUtf8Bom)) {
            d.byteOrderMark = true;
            forced = CsvEncoding::Utf8;
        } else if (le || be) {
            forced = CsvEncoding::Utf16;
        } else if (bytes.find('\0') != std::string_view::npos && utf16WithoutMark(bytes)) {
            forced = *utf16WithoutMark(bytes);
        } else if (validUtf8(bytes)) {
            forced = CsvEncoding::Utf8;
        } else {
            forced = CsvEncoding::Windows1252;
            for (char c : bytes)
                if (!windows1252Defines(static_cast<unsigned char>(c))) {
                    d.error = kUnknownEncoding;
                    return d;
                }
        }
    }

    switch (*forced) {
    case CsvEncoding::Utf8: {
        std::string_view body = bytes;
        // The mark is dropped for a forced UTF-8 as well; left in, it would become part of the
        // first field and hide a "sep=" line.
        if (startsWith(body, kUtf8Bom)) {
            body.remove_prefix(kUtf8Bom.size());
            d.byteOrderMark = true;
        }
        d.encoding = CsvEncoding::Utf8;
        if (!validUtf8(body)) {
            std::size_t line = 1;
            for (std::size_t i = 0; i < body.size();) {
                std::size_t n = utf8SequenceAt(body, i);
                if (n == 0)
                    break;
                if (body[i] == '\n')
                    ++line;
                i += n;
            }
            d.error = "ligne " + std::to_string(line)
                + " : texte qui n'est pas de l'UTF-8 (essayez l'encodage Windows-1252)";
            return d;
        }
        d.text.assign(body);
        d.ok = true;
        break;
    }
    case CsvEncoding::Windows1252:
        d.encoding = CsvEncoding::Windows1252;
        d.text = ansiToUtf8(bytes);
        d.ok = true;
        break;
    case CsvEncoding::Utf16:
        // The mark decides the byte order and is cut off before decoding; without one the bytes
        // are read as little-endian.
        if (be)
            decode16(bytes.substr(2), true);
        else
            decode16(le ? bytes.substr(2) : bytes, false);
        d.byteOrderMark = le || be;
        break;
    case CsvEncoding::Utf16Le:
        d.byteOrderMark = le;
        decode16(le ? bytes.substr(2) : bytes, false);
        break;
    case CsvEncoding::Utf16Be:
        d.byteOrderMark = be;
        decode16(be ? bytes.substr(2) : bytes, true);
        break;
    }
    // Applies to forced encodings too, since zero bytes and other control characters are valid in
    // each of them. The text is cleared so that a refused file leaves none behind.
    if (d.ok && !plainText(d.text)) {
        d.ok = false;
        d.error = kUnknownEncoding;
        d.text.clear();
    }
    return d;
}

std::optional<char> takeSeparatorLine(std::string &text)
{
    // "sep=;" alone on the first line, in either letter case.
    if (text.size() < 5 || lower(text.substr(0, 4)) != "sep=")
        return std::nullopt;
    const char sep = text[4];
    std::size_t end = 5;
    if (end < text.size() && text[end] == '\r')
        ++end;
    // Accepts CR LF, LF, CR alone or the end of the text after the separator. "sep=;" followed by
    // CR LF and "Nom" leaves "Nom", while "sep=;x" is an ordinary line. The text is erased only
    // after all tests, so a refusal leaves it unchanged.
    if (end < text.size() && text[end] == '\n')
        ++end;
    else if (end < text.size() && text[end - 1] != '\r')
        return std::nullopt;
    if (!csvSeparatorFromName(std::string_view(&sep, 1)))
        return std::nullopt;
    text.erase(0, end);
    return sep;
}

char detectCsvSeparator(
    std::string_view text, bool (*isColumnName)(std::string_view), bool (*isSettingRow)(std::string_view))
{
    static constexpr std::array<char, 3> kCandidates = { ';', ',', '\t' };
    // The first record that holds anything: its fields under each candidate.
    std::size_t best = 0;
    // Starting at -1 lets the first candidate win even with no names and no fields. Later ones
    // must do strictly better, so ties go to the earlier candidate.
    int bestNames = -1, bestFields = -1;
    bool anySplit = false;
    for (std::size_t k = 0; k < kCandidates.size(); ++k) {
        std::vector<CsvRecord> records;
        CsvSyntaxError error;
        // Only the beginning of the file counts: at most 64 kB.
        std::string_view head = text.substr(0, 65536);
        // The result is ignored on purpose of the count: records completed before a fault still
        // serve, for example when the 64 kB cut falls inside a quoted field. A header "a";"b" read
        // with a comma fails at its first closing quote and scores no fields.
        parseCsvText(head, kCandidates[k], records, error);
        int names = 0, fields = 0;
        for (const CsvRecord &r : records) {
            // parseCsvText gives each record at least one field, so r.fields[0] below exists.
            bool blank = std::all_of(
                r.fields.begin(), r.fields.end(), [](const std::string &f) { return f.empty(); });
            if (blank)
                continue;
            // Rows of settings come before the header.
            if (isSettingRow && isSettingRow(csvFieldValue(r.fields[0])))
                continue;
            for (const std::string &f : r.fields)
                if (isColumnName(csvFieldValue(f)))
                    ++names;
            fields = static_cast<int>(r.fields.size());
            break;
        }
        if (fields > 1)
            anySplit = true;
        // Names weigh more than fields. If "Nom" and "Code" are column names, "Nom;Prix, net;Code"
        // gives two names with ";" and none with ",".
        if (names > bestNames || (names == bestNames && fields > bestFields)) {
            best = k;
            bestNames = names;
            bestFields = fields;
        }
    }
    if (anySplit)
        return kCandidates[best];
    // One column: the separator that splits no row, or splits the fewest.
    std::size_t fewest = 0, fewestCount = std::string_view::npos;
    for (std::size_t k = 0; k < kCandidates.size(); ++k) {
        // Counts the whole text, quoted parts included. For a single column holding "Dupont, Jean"
        // and no semicolon, ";" is chosen and the name stays in one piece.
        std::size_t n = static_cast<std::size_t>(std::count(text.begin(), text.end(), kCandidates[k]));
        if (n < fewestCount) {
            fewest = k;
            fewestCount = n;
        }
    }
    return kCandidates[fewest];
}

// On failure, `records` keeps the records completed before the fault; the faulty one is not added.
bool parseCsvText(
    std::string_view text, char separator, std::vector<CsvRecord> &records, CsvSyntaxError &error)
{
    records.clear();
    std::size_t i = 0;
    // Counts records, not lines: a line break inside quotes stays within one spreadsheet row.
    std::size_t row = 1;
    auto atRecordEnd
        = [&](std::size_t at) { return at >= text.size() || text[at] == '\n' || text[at] == '\r'; };
    // A final line break ends the loop without a further record, but an empty line before the end
    // gives a record with one empty field.
    while (i < text.size()) {
        CsvRecord record;
        record.row = row;
        std::string field;
        for (;;) {
            field.clear();
            const std::size_t fieldNo = record.fields.size() + 1;
            if (i < text.size() && text[i] == '"') {
                ++i;
                for (;;) {
                    // The error names the row and field where the quote was opened, though the
                    // reading has run on to the end of the text.
                    if (i >= text.size()) {
                        error = { row, fieldNo, "guillemet ouvert et jamais fermé" };
                        return false;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    field += c;
                }
                // Only a separator or the end of the record may follow a closing quote; even a
                // blank is refused. This is often the sign of a wrong separator, hence the
                // question in the message.
                if (!atRecordEnd(i) && text[i] != separator) {
                    error = { row, fieldNo,
                        "texte après le guillemet fermant d'un champ (le séparateur est-il « "
                            + std::string(separator == '\t' ? "tabulation" : std::string(1, separator))
                            + " » ?)" };
                    return false;
                }
            } else {
                // A bare ="007" is refused here because of its quotes; csvField therefore writes
                // that form inside an outer pair of quotes.
                while (!atRecordEnd(i) && text[i] != separator) {
                    if (text[i] == '"') {
                        error = { row, fieldNo, "guillemet au milieu d'un champ sans guillemets" };
                        return false;
                    }
                    field += text[i++];
                }
            }
            record.fields.push_back(field);
            // After a separator another field always follows, even at the end of the text: "a;"
            // gives "a" and an empty field.
            if (i < text.size() && text[i] == separator) {
                ++i;
                continue;
            }
            // The end of the record: CR LF, LF, CR alone, or the end of the text.
            if (i < text.size() && text[i] == '\r')
                ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
            ++row;
            break;
        }
        records.push_back(std::move(record));
    }
    return true;
}

bool wholeNumber(std::string_view t)
{
    // Spreadsheets keep 15 significant digits, so a longer number would come back changed. "0"
    // passes, "007" does not.
    if (t.empty() || t.size() > 15 || (t.size() > 1 && t[0] == '0'))
        return false;
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool spreadsheetWouldConvert(std::string_view t)
{
    if (t.empty())
        return false;
    const auto first = static_cast<unsigned char>(t.front());
    const auto last = static_cast<unsigned char>(t.back());
    // Blanks at either end are trimmed by some spreadsheets; a leading digit, sign, point
    // or currency starts a number, a date, a time or a percentage; "=", "+", "-" and "@"
    // start a formula; "#" an error value; "(" an accounting negative number.
    if (first == ' ' || last == ' ' || first == '\t' || last == '\t')
        return true;
    // An error value: "#N/A", "#VALEUR!", "#NOM?" …
    if (first == '#')
        return t == "#N/A" || last == '!' || last == '?';
    if ((first >= '0' && first <= '9')
        || std::string_view("=+-@.,($%'").find(static_cast<char>(first)) != std::string_view::npos)
        return !(t.find_first_of("\r\n") != std::string_view::npos && first != '=' && first != '+'
            && first != '-' && first != '@');
    if (startsWith(t, "\xE2\x82\xAC") || startsWith(t, "\xC2\xA3")) // €, £
        return true;
    // Only the whole text counts: "VRAI" is converted, "Vraiment" is not.
    const std::string l = lower(t);
    static const char *const kWords[] = { "vrai", "faux", "true", "false", "inf", "nan" };
    for (const char *w : kWords)
        if (l == w)
            return true;
    return false;
}

std::string csvField(std::string_view utf8, char separator, bool keepWholeNumbers)
{
    std::string value;
    // Two layers may apply. "007" first becomes ="007", with inner quotes doubled for the formula;
    // as that holds quotes, it is then written as "=""007""". With `keepWholeNumbers`, 42 skips
    // both layers.
    if (spreadsheetWouldConvert(utf8) && !(keepWholeNumbers && wholeNumber(utf8))) {
        value = "=\"";
        for (char c : utf8) {
            if (c == '"')
                value += '"';
            value += c;
        }
        value += '"';
    } else {
        value.assign(utf8);
    }
    if (value.find_first_of(std::string("\"\r\n") + separator) == std::string::npos)
        return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// No fields give a bare line end, which parseCsvText reads back as one empty field.
std::string csvLine(const std::vector<std::string> &fields, char separator)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += separator;
        out += csvField(fields[i], separator, true);
    }
    return out + "\r\n";
}

std::string csvFieldValue(std::string_view field, bool *wasFormula)
{
    if (wasFormula)
        *wasFormula = false;
    if (field.size() < 3 || !startsWith(field, "=\"") || field.back() != '"')
        return std::string(field);
    // ="…" with every quote inside doubled.
    std::string out;
    // Drops the leading =" and the closing quote: ="007" has 6 characters and leaves 3. The field
    // must already have lost its outer CSV quotes in parseCsvText.
    const std::string_view inner = field.substr(2, field.size() - 3);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '"') {
            // A single quote inside means a real formula, such as ="a"&"b", which is returned
            // unchanged with `wasFormula` false.
            if (i + 1 >= inner.size() || inner[i + 1] != '"')
                return std::string(field);
            ++i;
        }
        out += inner[i];
    }
    if (wasFormula)
        *wasFormula = true;
    return out;
}

std::string spreadsheetColumn(std::size_t n)
{
    std::string s;
    while (n > 0) {
        // The letters run from 1 to 26 with no zero digit, so one is taken off before each
        // division. For 28, 27 % 26 gives B and 27 / 26 leaves 1, which gives A: "AB". Column 0
        // gives an empty name.
        --n;
        s.insert(s.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return s;
}

std::string shownText(std::string_view utf8, std::size_t limit)
{
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // Tested before a further character is added, so a text of exactly `limit` characters gets
        // no "…": with a limit of 3, "abc" stays and "abcd" becomes "abc…".
        if (chars == limit)
            return out + "…";
        std::size_t n = utf8SequenceAt(utf8, i);
        // An invalid byte is shown as one replacement character and passed alone, so the loop
        // moves on even when the text is not UTF-8.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (n == 1 && (c < 0x20 || c == 0x7F))
                out += "\xEF\xBF\xBD";
            else
                out.append(utf8.substr(i, n));
            i += n;
        }
        ++chars;
    }
    return out;
}

std::string countText(std::size_t n, std::string_view singular, std::string_view plural)
{
    // The "s" goes at the end of the whole singular, so a noun of several words that each take the
    // plural needs `plural`.
    std::string noun(
        n <= 1 ? singular : (plural.empty() ? std::string(singular) + "s" : std::string(plural)));
    return std::to_string(n) + " " + noun;
}

} // namespace tav

// make-class, make-group, make-classification and make-offerers: files that Tavorne reads
// but has no command to make.
#include "banks/classification_records.h"
#include "banks/offerers_bank_records.h"
#include "cards/card_record.h"
#include "common/file_lookup.h"
#include "groups/group_file.h"
#include "tools/commands.h"
#include "tools/student_files.h"
#include "tools/tool_support.h"

#include <iostream>
#include <set>

namespace tav::tool {

// Builds four kinds of Tavorne files from the command line: class and group files from positional
// arguments, classification and offerer banks from lines on standard input plus, for
// classifications, a few options. Each command parses with parseArgs, converts and checks its
// whole input in memory, asks mayWrite about the target, and only then writes, so bad input is
// reported before an existing file is touched. Wrong command usage goes through usage; bad data
// goes through fail or failAtLine, the latter with a line number counted from 1.
bool parseArgs(const Args &args, const std::vector<std::string> &valued, bool allowForce, ParsedArgs &out,
    std::string &error)
{
    // Clears what an earlier parse left. On failure the result may be partly filled, so callers
    // must not use it after false.
    out = ParsedArgs();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // A single dash does not make an option: "-x" is positional. A bare "--" does not end the
        // options either; its empty name is looked up like the others and refused unless listed.
        if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
            out.positional.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        std::string value;
        bool hasValue = false;
        // Splits at the first '=' only, so "--color=3=#FF0000" gives the name "color" and the
        // value "3=#FF0000", whose own '=' is left for slotValue.
        if (std::size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // The flag takes no value: "--force=1" falls through to the valued names and is refused
        // there unless "force" is among them.
        if (name == "force" && allowForce && !hasValue) {
            out.force = true;
            continue;
        }
        bool known = false;
        for (const std::string &v : valued)
            known = known || v == name;
        if (!known) {
            error = "option inconnue : " + a;
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                error = "valeur manquante après --" + name;
                return false;
            }
            // The next argument is taken as it stands, even when it begins with "--", and the
            // increment keeps the loop from reading it again.
            value = args[++i];
        }
        // Repeated options are all kept, in the order typed; the caller decides what a repetition
        // means.
        out.options.emplace_back(name, value);
    }
    return true;
}

namespace {

const std::string kStdin = "entrée standard";

std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    // Only spaces and tabs count as blanks. A text made of nothing else is already empty here, so
    // the search finds nothing and the answer is an empty string.
    std::size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

// The slot K (0..15) of "K=VALUE"; nullopt when malformed.
std::optional<std::pair<int, std::string>> slotValue(const std::string &text)
{
    std::size_t eq = text.find('=');
    // One or two digits must come before the '='. This also bounds k at 99, so the sum below
    // cannot overflow.
    if (eq == std::string::npos || eq == 0 || eq > 2)
        return std::nullopt;
    int k = 0;
    for (std::size_t i = 0; i < eq; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // For "12=X", k goes 1, then 1 * 10 + 2 = 12.
        k = k * 10 + (text[i] - '0');
    }
    if (k >= kClassSlotCount)
        return std::nullopt;
    // The value may be empty, as in "3="; judging it is left to the caller.
    return std::make_pair(k, text.substr(eq + 1));
}

// A picture name of the bank: a plain 8.3 file name.
bool isPictureName(const std::string &ansi)
{
    // One byte of the picture field is held back from the name, hence the limit of
    // kClassPictureNameSize - 1.
    if (ansi.empty() || ansi.size() > kClassPictureNameSize - 1 || !isPlainFileName(ansi))
        return false;
    if (ansi.find_first_of("/\\: ") != std::string::npos)
        return false;
    std::size_t dot = ansi.find('.');
    if (dot == std::string::npos)
        return ansi.size() <= 8;
    // With a dot, the base has 1 to 8 characters and the extension at most 3: in "CHAT.BMP" the
    // dot is at 4 and 8 - 4 - 1 = 3 characters follow. A leading dot or a second dot is refused.
    return dot >= 1 && dot <= 8 && ansi.size() - dot - 1 <= 3 && ansi.find('.', dot + 1) == std::string::npos;
}

} // namespace

// The first positional is the class file, the others are student names kept in the order given. A
// path with no names is accepted and makes a class without students.
int runMakeClass(const Args &args)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, {}, true, p, error))
        return usage(error);
    if (p.positional.empty())
        return usage("make-class : il faut le fichier de classe puis les noms des élèves");
    const std::string &path = p.positional[0];
    // Called for its check alone: the path must yield a class name, and error receives the reason
    // when it does not.
    if (!classNameOf(path, error))
        return fail(error);
    std::vector<std::string> names;
    for (std::size_t i = 1; i < p.positional.size(); ++i) {
        std::optional<std::string> n = studentNameOf(p.positional[i], error);
        if (!n)
            return fail(error);
        names.push_back(*n);
    }
    if (!mayWrite(path, p.force))
        return kFailed;
    return writeClassFile(path, names) ? kOk : kFailed;
}

// Each path after the first becomes one member, in the order typed. Nothing here looks at whether
// the card files exist; a path only has to be convertible by toAnsi, non-empty and short enough
// for its field.
int runMakeGroup(const Args &args)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, {}, true, p, error))
        return usage(error);
    if (p.positional.size() < 2)
        return usage("make-group : il faut le fichier de groupe puis au moins un fichier de fiches");
    const std::string &path = p.positional[0];
    std::vector<GroupMember> members;
    for (std::size_t i = 1; i < p.positional.size(); ++i) {
        const std::string &member = p.positional[i];
        std::optional<std::string> ansi = toAnsi(member);
        if (!ansi)
            return fail("le chemin « " + member + " » contient un caractère que Tavorne ne sait pas écrire");
        GroupMember m;
        // Length is judged on the converted text, the form that is stored, so the size in the
        // message is that of the converted path, not of the argument as typed.
        if (ansi->empty() || !setGroupPath(m, *ansi))
            return fail("le chemin « " + member + " » ne tient pas dans les "
                + std::to_string(kGroupPathSize - 1) + " caractères d'un fichier de groupe ("
                + std::to_string(ansi->size()) + ")");
        members.push_back(m);
    }
    if (!mayWrite(path, p.force))
        return kFailed;
    if (!writeGroupFile(path, members))
        return fail("écriture impossible : " + path);
    return kOk;
}

// Reads "CODE Title" lines into the entries of a bank. Answers kOk or the failure.
int readSections(const std::vector<std::string> &lines, const std::string &source,
    std::vector<ClassificationEntry> &entries)
{
    // Blank lines are skipped but still counted, so that i + 1 stays the line's number in the
    // input.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (trim(line).empty())
            continue;
        // The line is not trimmed first: a leading space gives blank == 0 and is refused as an
        // empty code, and a tab does not separate. "840 Romans" splits at 3 into "840" and
        // "Romans"; a second space after the code would stay at the start of the title.
        std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            return failAtLine(source, i + 1, "pas de blanc entre le code et l'intitulé");
        if (blank == 0)
            return failAtLine(source, i + 1, "le code de la section est vide");
        std::optional<std::string> code = toAnsi(line.substr(0, blank));
        std::string titleText = line.substr(blank + 1);
        while (!titleText.empty() && (titleText.back() == ' ' || titleText.back() == '\t'))
            titleText.pop_back(); // trailing blanks are never part of a stored text
        std::optional<std::string> title = toAnsi(titleText);
        if (!code || !title)
            return failAtLine(source, i + 1, "caractère que Tavorne ne sait pas écrire");
        // A section's code has to fit the class code field of a card, which is a separate limit
        // from that of the whole section text tested by setSection below.
        if (code->size() > fieldSize(FieldClassCode) - 1u)
            return failAtLine(source, i + 1,
                "le code « " + line.substr(0, blank) + " » ne tient pas dans une cote ("
                    + std::to_string(fieldSize(FieldClassCode) - 1) + " caractères au plus)");
        ClassificationEntry e;
        if (!setSection(e, *code, *title))
            return failAtLine(source, i + 1,
                "la section ne tient pas dans " + std::to_string(kClassificationTextSize - 1)
                    + " caractères");
        entries.push_back(e);
    }
    return kOk;
}

// Options fill the bank's settings and standard input its sections. The options are checked first,
// so a bad one is reported without reading any input. When an option is repeated for the same
// slot, the last one wins.
int runMakeClassification(const Args &args, std::istream &in)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, { "mark-kind", "color", "picture" }, true, p, error))
        return usage(error);
    if (p.positional.size() != 1)
        return usage("make-classification : il faut un seul fichier de classification");
    const std::string &path = p.positional[0];

    ClassificationBank bank;
    for (const auto &[name, value] : p.options) {
        if (name == "mark-kind") {
            if (value != "0" && value != "1" && value != "2")
                return usage("--mark-kind vaut 0, 1 ou 2");
            // The test above leaves a single digit, so the subtraction gives 0, 1 or 2.
            bank.settings.markKind = static_cast<std::uint8_t>(value[0] - '0');
        } else if (name == "color") {
            auto kv = slotValue(value);
            // A malformed slot and an unreadable color both end as nullopt and share one message;
            // kv is therefore set whenever color is.
            std::optional<std::uint32_t> color = kv ? parseColor(kv->second) : std::nullopt;
            if (!color)
                return usage("--color attend K=#RRGGBB avec K de 0 à 15 : " + value);
            // slotValue has already refused slots of kClassSlotCount and above, which keeps this
            // index in range.
            bank.settings.colors[kv->first] = *color;
        } else { // picture
            auto kv = slotValue(value);
            if (!kv)
                return usage("--picture attend K=NOM.BMP avec K de 0 à 15 : " + value);
            std::optional<std::string> ansi = toAnsi(kv->second);
            if (!ansi || !isPictureName(*ansi))
                return fail("le nom d'image « " + kv->second
                    + " » doit être un simple nom de fichier 8.3, sans dossier");
            setFixedText(bank.settings.pictures[kv->first], *ansi);
        }
    }
    if (int status = readSections(readLines(in), kStdin, bank.entries); status != kOk)
        return status;
    if (!mayWrite(path, p.force))
        return kFailed;
    if (!writeClassificationBank(path, bank))
        return fail("écriture impossible : " + path);
    return kOk;
}

// Reads "Name" and "A -> B" lines into a bank. Answers kOk or the failure.
int readOfferers(const std::vector<std::string> &lines, const std::string &source, OffererBank &bank)
{
    // Converts and checks one name for both passes; out is set only on kOk. The empty test matters
    // for links such as "-> B", where one side trims to nothing.
    auto ansiName = [&](const std::string &text, std::size_t line, std::string &out) -> int {
        std::optional<std::string> ansi = toAnsi(text);
        if (!ansi)
            return failAtLine(source, line, "caractère que Tavorne ne sait pas écrire : " + text);
        if (ansi->empty())
            return failAtLine(source, line, "nom d'offreur vide");
        if (ansi->size() > kBankOffererNameSize - 1)
            return failAtLine(source, line,
                "le nom « " + text + " » a plus de " + std::to_string(kBankOffererNameSize - 1)
                    + " caractères");
        out = *ansi;
        return kOk;
    };
    // Names first, so that a link may name an offerer given further down.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line holding "->" anywhere is left to the second pass, so an offerer's name can never
        // contain an arrow.
        std::string line = trim(lines[i]);
        if (line.empty() || line.find("->") != std::string::npos)
            continue;
        std::string name;
        if (int status = ansiName(line, i + 1, name); status != kOk)
            return status;
        if (bank.find(name))
            return failAtLine(source, i + 1, "l'offreur « " + line + " » est déjà donné");
        bank.append(name);
    }
    // Links are compared by the records found, in order: "A -> B" twice is refused, while "B -> A"
    // is a different link. The pointers can serve as keys because the second pass appends no
    // offerer to the bank.
    std::set<std::pair<const BankOfferer *, const BankOfferer *>> linked;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = trim(lines[i]);
        std::size_t arrow = line.find("->");
        if (line.empty() || arrow == std::string::npos)
            continue;
        const std::string textA = trim(line.substr(0, arrow));
        // Skips the two characters of the arrow: in "Anne -> Paul" it is at 5, so the right side
        // starts at 7 and trims to "Paul".
        const std::string textB = trim(line.substr(arrow + 2));
        std::string a, b;
        if (int status = ansiName(textA, i + 1, a); status != kOk)
            return status;
        if (int status = ansiName(textB, i + 1, b); status != kOk)
            return status;
        BankOfferer *from = bank.find(a);
        BankOfferer *to = bank.find(b);
        // Links never create offerers; both ends need a line of their own. When both are absent,
        // the message names the left one.
        if (!from || !to)
            return failAtLine(
                source, i + 1, "le lien nomme un offreur absent du fichier : " + (from ? textB : textA));
        if (!linked.insert({ from, to }).second)
            return failAtLine(source, i + 1, "ce lien est déjà donné");
        bank.addLink(*from, *to);
    }
    return kOk;
}

int runMakeOfferers(const Args &args, std::istream &in)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, {}, true, p, error))
        return usage(error);
    if (p.positional.size() != 1)
        return usage("make-offerers : il faut un seul fichier d'offreurs");
    const std::string &path = p.positional[0];
    OffererBank bank;
    if (int status = readOfferers(readLines(in), kStdin, bank); status != kOk)
        return status;
    // Two paths are at stake, the bank and its index, and both must be allowed before writing
    // starts. A refusal of the first skips the question about the second.
    if (!mayWrite(path, p.force) || !mayWrite(offererIndexPath(path), p.force))
        return kFailed;
    if (!writeOffererBank(path, bank))
        return fail("écriture impossible : " + path);
    return kOk;
}

} // namespace tav::tool

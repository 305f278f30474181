// demo: a complete folder to open in Tavorne at once, made from the readable sources of
// data/demo (built into the tool, or read from the folder --data names): the classification and offerers
// banks, two card files with their companions and history files, a class with its students' histories, and a
// group of the card files.
#include "banks/classification_records.h"
#include "banks/offerers_bank_records.h"
#include "cards/sort_order.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "exchange/card_building.h"
#include "groups/group_file.h"
#include "students/brevet_history.h"
#include "students/brevets.h"
#include "tools/card_files.h"
#include "tools/commands.h"
#include "tools/demo_sources.h"
#include "tools/student_files.h"
#include "tools/tool_support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace tav::tool {
namespace {

namespace fs = std::filesystem;

// runDemo takes the class name from this file name, and that name then ends the name of each
// student history file.
const char *const kClassFile = "CM2.TCL";
const char *const kGroupFile = "demo.tgr";
const char *const kClassificationFile = "stdclass.tcs";
const char *const kOfferersFile = "stdmcle.tmc";

// The card files of the demo: name, source, sort keys (field numbers).
struct CardFileSource
{
    // Also the name that the "Fichier" column of historique.csv and renseignements.csv must give,
    // and the name of the written file.
    const char *name;
    const char *source;
    // Copied to the header in this order, with the number of keys beside them; an empty list gives
    // a key count of 0.
    std::vector<std::uint8_t> sortKeys;
};
const std::vector<CardFileSource> kCardFiles = {
    { "demo.tvg", "demo.csv", { FieldClassCode, FieldTitle } },
    { "atelier.tvg", "atelier.csv", {} },
};

// Where the sources are read: the folder --data names, else the copies built into the tool.
struct Sources
{
    std::optional<fs::path> folder;
    // How messages name a source.
    std::string where(const std::string &name) const
    {
        // For eleves.txt the message names "data/demo/eleves.txt" with the built-in copies, or the
        // real path when --data was given.
        return folder ? (*folder / name).string() : "data/demo/" + name;
    }
};

bool readText(const Sources &sources, const std::string &name, std::string &text)
{
    // Both routes leave the source's bytes unchanged in text, so the callers need not know where
    // it came from. Either one prints its own message when the source is missing.
    if (!sources.folder) {
        std::optional<std::string_view> embedded = embeddedDemoSource(name);
        if (!embedded) {
            fail("source introuvable : " + sources.where(name));
            return false;
        }
        text.assign(embedded->data(), embedded->size());
        return true;
    }
    std::ifstream in(*sources.folder / name, std::ios::binary);
    if (!in) {
        fail("source introuvable : " + sources.where(name));
        return false;
    }
    text = readAll(in);
    return true;
}

// Empty lines matter to the callers: they skip them themselves and report entry i as line i + 1.
bool readTextLines(const Sources &sources, const std::string &name, std::vector<std::string> &lines)
{
    std::string text;
    if (!readText(sources, name, text))
        return false;
    std::istringstream in(text);
    lines = readLines(in);
    return true;
}

// Prints a fault of a source line; answers false.
bool refuse(const std::string &source, std::size_t line, const std::string &message)
{
    failAtLine(source, line, message);
    return false;
}

// A date "YYYY-MM-DD" with its day of the week (0 = Sunday).
struct Date
{
    int year = 0, month = 0, day = 0, dayOfWeek = 0;
    // The day of the week is left out because it follows from the other three. Tuples compare year
    // first, then month, then day, which is calendar order.
    auto key() const { return std::make_tuple(year, month, day); }
};

// Checks the shape, then the digits, then the calendar. "2024-02-30" passes the first two tests
// and is refused by ymd.ok(); "2024-03-05" is accepted with dayOfWeek 2, a Tuesday.
std::optional<Date> parseDate(const std::string &text)
{
    // The length is tested first, so the fixed positions read here and below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // These are the eight digit positions. atoi would otherwise take a malformed part such as "1x"
    // as 1 without complaint.
    for (std::size_t i : { 0, 1, 2, 3, 5, 6, 8, 9 })
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    Date d { std::atoi(text.substr(0, 4).c_str()), std::atoi(text.substr(5, 2).c_str()),
        std::atoi(text.substr(8, 2).c_str()), 0 };
    std::chrono::year_month_day ymd { std::chrono::year(d.year),
        std::chrono::month(static_cast<unsigned>(d.month)), std::chrono::day(static_cast<unsigned>(d.day)) };
    // ok() must be tested before the conversion to sys_days below, which gives no meaningful
    // weekday for a date that does not exist. The years 1980 and 2099 are themselves accepted.
    if (!ymd.ok() || d.year < 1980 || d.year > 2099)
        return std::nullopt;
    d.dayOfWeek = static_cast<int>(std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
    return d;
}

// A CSV source whose header names exactly `columns`, in that order.
bool readTable(const Sources &sources, const std::string &name, const std::vector<std::string> &columns,
    std::vector<CsvRow> &rows)
{
    std::string text;
    if (!readText(sources, name, text))
        return false;
    // Rows keep the line number they had in the source, so callers can still name the right line
    // after the header is dropped.
    const std::string path = sources.where(name);
    std::string error;
    std::size_t line = 0;
    if (!parseCsv(text, rows, error, line)) {
        failAtLine(path, line, error);
        return false;
    }
    // An empty source is refused with the same message as a wrong header; the test for it comes
    // first because rows[0] needs a row.
    if (rows.empty() || rows[0].fields != columns) {
        std::string expected;
        for (const std::string &c : columns)
            expected += (expected.empty() ? "" : ",") + c;
        fail(path + ", ligne 1 : l'en-tête attendu est " + expected);
        return false;
    }
    // Once this loop has passed, callers can index r.fields up to the last column without testing
    // its size.
    for (const CsvRow &r : rows)
        if (r.fields.size() != columns.size()) {
            failAtLine(path, r.line, std::to_string(columns.size()) + " champs attendus");
            return false;
        }
    rows.erase(rows.begin());
    return true;
}

// One card file of the demo being built.
struct DemoFile
{
    std::string name;
    CardList list;
    // Pointers to the cards of list, which must stay in place as long as these are used.
    std::vector<CardRecord *> cards; // file order
    // Indexed by a card's sequenceNo, so it needs one record for each card before the replay
    // starts.
    std::vector<BrevetHistoryRecord> history;

    // The number is normalised before it is compared, so the sources may write it in another form
    // than the card holds. Answers the first match, or null when there is none.
    CardRecord *byNumber(const std::string &number)
    {
        const std::string wanted = normaliseNumber(number);
        for (CardRecord *c : cards)
            if (fieldView(*c, FieldNumber) == wanted)
                return c;
        return nullptr;
    }
};

// The classification bank: the sections, the class colours by class code, mark kind 1.
bool buildClassification(const Sources &sources, ClassificationBank &bank)
{
    std::vector<std::string> lines;
    if (!readTextLines(sources, "stdclass.txt", lines)
        || readSections(lines, sources.where("stdclass.txt"), bank.entries) != kOk)
        return false;
    bank.settings.markKind = 1;

    // Slot k of the colours belongs to the k-th class code in increasing order.
    std::vector<std::string> classes;
    // One-character codes are the classes; longer codes are skipped. With sections A, A1, C and B
    // the list becomes A, B, C, and a colour line for C fills slot 2.
    for (const ClassificationEntry &e : bank.entries)
        if (sectionCode(e).size() == 1)
            classes.emplace_back(sectionCode(e));
    // Compared as unsigned bytes, so that codes above 0x7F come after the ASCII ones even where
    // char is signed.
    std::sort(classes.begin(), classes.end(), [](const std::string &a, const std::string &b) {
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    });
    // unique removes neighbours only, so it relies on the sort just above. A repeated class left
    // in would shift the colours of the classes after it.
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());

    const std::string colorsPath = sources.where("couleurs.txt");
    if (!readTextLines(sources, "couleurs.txt", lines))
        return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::size_t blank = lines[i].find(' ');
        // A line without a blank gives no colour, so it ends in the same message as a colour that
        // cannot be read.
        std::optional<std::uint32_t> color
            = blank == std::string::npos ? std::nullopt : parseColor(lines[i].substr(blank + 1));
        if (!color) {
            failAtLine(colorsPath, i + 1, "« CODE #RRGGBB » attendu");
            return false;
        }
        auto slot = std::find(classes.begin(), classes.end(), lines[i].substr(0, blank));
        // Two cases are refused here: a code that is not among the classes, and a class whose
        // position lies beyond the colour slots.
        if (slot == classes.end() || slot - classes.begin() >= kClassSlotCount) {
            failAtLine(colorsPath, i + 1, "« " + lines[i].substr(0, blank) + " » n'est pas une classe");
            return false;
        }
        bank.settings.colors[static_cast<std::size_t>(slot - classes.begin())] = *color;
    }
    return true;
}

// One checked row of historique.csv. The file and card pointers lead into the DemoFile vector,
// which must not grow while they are in use. Without a validated date the card stays with the
// student at the end of the replay.
struct Preparation
{
    std::size_t line;
    DemoFile *file;
    CardRecord *card;
    std::string student; // Windows-1252
    Date prepared;
    std::optional<Date> validated;
};

// Replays the preparations and validations of historique.csv in date order, the way
// "Préparé" and "Valider" record them: the card, its history record and the student's
// history file.
bool replayHistory(const Sources &sources, std::vector<DemoFile> &files,
    const std::vector<std::string> &students, const std::string &className,
    std::map<std::string, std::vector<StudentHistoryEntry>> &entries)
{
    // Works in two passes: the rows are first resolved to files, cards and dates, then their
    // events are applied. A refusal in the second pass leaves cards and entries partly changed,
    // which is harmless to the folder because runDemo stops before it writes.
    const std::string path = sources.where("historique.csv");
    std::vector<CsvRow> rows;
    if (!readTable(
            sources, "historique.csv", { "Fichier", "Élève", "Numéro", "Préparé le", "Validé le" }, rows))
        return false;
    std::vector<Preparation> preparations;
    for (const CsvRow &r : rows) {
        Preparation p { r.line, nullptr, nullptr, utf8ToAnsi(r.fields[1]), {}, std::nullopt };
        for (DemoFile &f : files)
            if (f.name == r.fields[0])
                p.file = &f;
        if (!p.file)
            return refuse(path, r.line, "fichier de fiches inconnu : " + r.fields[0]);
        // The student was converted to Windows-1252 above because the names from the class list
        // are compared in that encoding.
        if (std::find(students.begin(), students.end(), p.student) == students.end())
            return refuse(path, r.line, "élève absent de la classe : " + r.fields[1]);
        p.card = p.file->byNumber(utf8ToAnsi(r.fields[2]));
        if (!p.card)
            return refuse(path, r.line, "pas de fiche numéro " + r.fields[2]);
        std::optional<Date> prepared = parseDate(r.fields[3]);
        if (!prepared)
            return refuse(path, r.line, "date de préparation incorrecte : " + r.fields[3]);
        p.prepared = *prepared;
        // An empty field means not yet validated, which is different from a date that cannot be
        // read.
        if (!r.fields[4].empty()) {
            p.validated = parseDate(r.fields[4]);
            if (!p.validated || p.validated->key() < p.prepared.key())
                return refuse(path, r.line, "date de validation incorrecte : " + r.fields[4]);
        }
        preparations.push_back(p);
    }

    // Events in date order; on one day the validations come before the preparations.
    struct Event
    {
        Date date;
        bool validation;
        std::size_t index;
    };
    std::vector<Event> events;
    // A row gives one event, or two when it has a validation date. The index leads back to its
    // preparation.
    for (std::size_t i = 0; i < preparations.size(); ++i) {
        events.push_back({ preparations[i].prepared, false, i });
        if (preparations[i].validated)
            events.push_back({ *preparations[i].validated, true, i });
    }
    // For validations !validation is false, which sorts before true. A card one student hands back
    // on a given day can thus go to another student that same day. The stable sort keeps row order
    // for events that are equal in both.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return std::make_tuple(a.date.key(), !a.validation) < std::make_tuple(b.date.key(), !b.validation);
    });

    // Keyed by address, which works because preparations no longer grows: another push_back could
    // move its elements and leave the keys dangling.
    std::map<const Preparation *, std::uint16_t> entryOf;
    for (const Event &e : events) {
        Preparation &p = preparations[e.index];
        CardRecord &card = *p.card;
        BrevetHistoryRecord &record = p.file->history[card.sequenceNo];
        const std::string studentFile = p.student + "." + className;
        // The index operator creates an empty list at a student's first event. Students without
        // events get no list, and so no history file in runDemo.
        std::vector<StudentHistoryEntry> &studentEntries = entries[p.student];
        if (!e.validation) {
            // A card can be with one student at a time. A second preparation before the validation
            // of the first is refused, with the line of the row that asked for it.
            if (fieldView(card, FieldAvailability) != kAvailable)
                return refuse(path, p.line,
                    "la fiche " + ansiToUtf8(fieldView(card, FieldNumber))
                        + " n'est pas disponible à cette date");
            StudentHistoryEntry entry;
            setFixedText(entry.title, fieldView(card, FieldTitle));
            setFixedText(entry.number, fieldView(card, FieldNumber));
            entry.preparedYear = static_cast<std::uint16_t>(p.prepared.year);
            entry.preparedMonth = static_cast<std::uint16_t>(p.prepared.month);
            entry.preparedDay = static_cast<std::uint16_t>(p.prepared.day);
            entry.preparedDayOfWeek = static_cast<std::uint16_t>(p.prepared.dayOfWeek);
            // The size is read before the entry is added, which makes it the position the entry
            // will have: 0 for a student's first brevet, 2 for the third.
            entryOf[&p] = static_cast<std::uint16_t>(studentEntries.size());
            studentEntries.push_back(entry);
            // From here on the links run both ways: the card and its history record name the
            // student's file and the entry in it, while the entry holds the card's title and
            // number.
            card.studentEntry = entryOf[&p];
            // Counts preparations; a validation does not lower it.
            ++card.brevetCount;
            setFieldText(card, FieldObtainedBy, studentFile);
            setFieldText(card, FieldAvailability, kAvailableBrevete);
            setFixedText(record.studentFile, studentFile);
            record.studentEntry = card.studentEntry;
        } else {
            StudentHistoryEntry &entry = studentEntries[entryOf[&p]];
            entry.validatedYear = static_cast<std::uint16_t>(e.date.year);
            entry.validatedMonth = static_cast<std::uint16_t>(e.date.month);
            entry.validatedDay = static_cast<std::uint16_t>(e.date.day);
            entry.validatedDayOfWeek = static_cast<std::uint16_t>(e.date.dayOfWeek);
            // Empties the link in the history record; making the card available again below is
            // what lets a later preparation pass its test.
            setFixedText(record.studentFile, "");
            record.studentEntry = 0;
            setFieldText(card, FieldObtainedBy, "");
            setFieldText(card, FieldAvailability, kAvailable);
        }
    }
    return true;
}

// The two free texts of some cards; their lines are separated by CR LF in the record.
bool readFreeTexts(const Sources &sources, std::vector<DemoFile> &files)
{
    const std::string path = sources.where("renseignements.csv");
    std::vector<CsvRow> rows;
    if (!readTable(sources, "renseignements.csv",
            { "Fichier", "Numéro", "Modalités d'apprentissage", "Epreuves validant le brevet" }, rows))
        return false;
    // Converts to Windows-1252 and puts a CR before each LF that has none: "a\nb" becomes
    // "a\r\nb", while "a\r\nb" stays as it is.
    auto recordText = [](const std::string &utf8) {
        std::string ansi = utf8ToAnsi(utf8), out;
        for (char c : ansi) {
            if (c == '\n' && (out.empty() || out.back() != '\r'))
                out += '\r';
            out += c;
        }
        return out;
    };
    for (const CsvRow &r : rows) {
        DemoFile *file = nullptr;
        for (DemoFile &f : files)
            if (f.name == r.fields[0])
                file = &f;
        CardRecord *card = file ? file->byNumber(utf8ToAnsi(r.fields[1])) : nullptr;
        if (!card)
            return failAtLine(path, r.line, "pas de fiche " + r.fields[1] + " dans " + r.fields[0]);
        const std::string methods = recordText(r.fields[2]), tests = recordText(r.fields[3]);
        // Measured after the conversion, so added CRs count: 999 characters with two bare line
        // feeds become 1001 and are refused.
        if (methods.size() > 1000 || tests.size() > 1000)
            return refuse(path, r.line, "texte de plus de 1000 caractères");
        BrevetHistoryRecord &record = file->history[card->sequenceNo];
        setFixedText(record.learningMethods, methods);
        setFixedText(record.validationTests, tests);
    }
    return true;
}

} // namespace

// Runs in a fixed order: read the sources, build the card lists, replay the history, finish the
// lists, create the folder, test each target, and then write. A fault in the sources therefore
// leaves the folder untouched.
int runDemo(const Args &args)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, { "data" }, true, p, error))
        return usage(error);
    if (p.positional.size() != 1)
        return usage("demo : il faut le dossier à remplir");
    std::optional<std::string> given;
    // data is the one option parseArgs was told to accept, so the name is not tested. When it is
    // given twice, the last value counts.
    for (const auto &[name, value] : p.options)
        given = value;
    Sources sources;
    if (given) {
        std::error_code ec;
        // demo.csv stands for the whole set here; another missing source is reported when it is
        // read.
        if (!fs::is_regular_file(fs::path(*given) / "demo.csv", ec))
            return fail("pas de sources de démonstration (demo.csv) dans " + *given);
        sources.folder = fs::path(*given);
    }

    const fs::path dir = p.positional[0];
    std::error_code ec;
    auto target = [&](const std::string &name) { return (dir / name).string(); };

    // Everything is read and checked before the first file is written.
    ClassificationBank classification;
    // Comes before the card files because applyClassification needs the finished bank for each of
    // them.
    if (!buildClassification(sources, classification))
        return kFailed;

    OffererBank offerers;
    std::vector<std::string> lines;
    if (!readTextLines(sources, "offreurs.txt", lines)
        || readOfferers(lines, sources.where("offreurs.txt"), offerers) != kOk)
        return kFailed;

    // The optional is read without a test, so kClassFile must remain a name that classNameOf
    // accepts.
    std::string className = *classNameOf(kClassFile, error);
    std::vector<std::string> students;
    if (!readTextLines(sources, "eleves.txt", lines))
        return kFailed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::optional<std::string> name = studentNameOf(lines[i], error);
        if (!name)
            return failAtLine(sources.where("eleves.txt"), i + 1, error);
        students.push_back(*name);
    }

    // Given its full size at once: the replay keeps pointers to these elements, and growing the
    // vector would move them.
    std::vector<DemoFile> files(kCardFiles.size());
    for (std::size_t i = 0; i < kCardFiles.size(); ++i) {
        DemoFile &f = files[i];
        f.name = kCardFiles[i].name;
        std::string text;
        std::vector<CardTexts> cards;
        if (!readText(sources, kCardFiles[i].source, text)
            || cardsFromCsv(text, sources.where(kCardFiles[i].source), cards) != kOk)
            return kFailed;
        buildCardList(f.list, cards, target(f.name));
        HeaderRecord &h = *f.list.header;
        // sortKeyCount says how many entries of sortKeys count: 2 for demo.tvg, 0 for atelier.tvg.
        // The header's array must have room for the longest list in kCardFiles.
        h.sortKeyCount = static_cast<std::uint8_t>(kCardFiles[i].sortKeys.size());
        std::copy(kCardFiles[i].sortKeys.begin(), kCardFiles[i].sortKeys.end(), h.sortKeys.begin());
        applyClassification(f.list, classification);
        for (CardRecord *c : f.list.cards())
            f.cards.push_back(c);
        // Gives each card an empty record; the replay and the free texts then fill those they
        // concern. Without it their indexing by sequenceNo would run past the end.
        f.history.resize(f.cards.size());
    }
    std::map<std::string, std::vector<StudentHistoryEntry>> entries;
    if (!replayHistory(sources, files, students, className, entries) || !readFreeTexts(sources, files))
        return kFailed;
    // Waits until the replay is over, since that still changes fields of the cards.
    for (DemoFile &f : files)
        finishCardList(f.list);

    std::vector<GroupMember> group;
    for (const DemoFile &f : files) {
        // The group names the card files by their full paths, or by their names when the
        // full path does not fit (Tavorne then finds them in its current folder).
        GroupMember m;
        // Made absolute and freed of "." and ".." parts, then converted, because the length that
        // must fit is that of the Windows-1252 text.
        std::string full = utf8ToAnsi(fs::absolute(dir / f.name).lexically_normal().string());
        if (!setGroupPath(m, full))
            setGroupPath(m, f.name);
        group.push_back(m);
    }

    // The error code is not examined: the is_directory test decides, so a folder that already
    // exists is accepted and a plain file of that name is refused.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec))
        return fail("dossier impossible à créer : " + dir.string());

    // The files to write; none may exist unless --force.
    std::vector<std::string> targets = { target(kClassificationFile), target(kOfferersFile),
        offererIndexPath(target(kOfferersFile)), target(kClassFile), target(kGroupFile) };
    // Four paths for each card file: itself, its two companions and its history. With the five
    // fixed names above, two card files and three students with events, the list has 16 paths.
    for (const DemoFile &f : files)
        for (const std::string &t : { target(f.name), companionPath(target(f.name), '1'),
                 companionPath(target(f.name), '2'), historyPathOf(target(f.name)) })
            targets.push_back(t);
    // The map keys are Windows-1252 and are turned back to UTF-8 for the file system. The write
    // loop below must build the same name, or the file tested would not be the file written.
    for (const auto &[student, list] : entries)
        targets.push_back(target(ansiToUtf8(student) + "." + ansiToUtf8(className)));
    // The whole list is tested before anything is removed or written, so one refused target leaves
    // the existing files as they were.
    for (const std::string &t : targets)
        if (!mayWrite(t, p.force))
            return kFailed;
    // writeNewCardFile makes new files, so the old card files, companions and histories are
    // removed first. The banks, the class, the students' histories and the group are not removed
    // beforehand.
    if (p.force)
        for (const DemoFile &f : files)
            for (const std::string &t : { target(f.name), companionPath(target(f.name), '1'),
                     companionPath(target(f.name), '2'), historyPathOf(target(f.name)) })
                fs::remove(t, ec);

    if (!writeClassificationBank(target(kClassificationFile), classification))
        return fail("écriture impossible : " + target(kClassificationFile));
    if (!writeOffererBank(target(kOfferersFile), offerers))
        return fail("écriture impossible : " + target(kOfferersFile));
    if (!writeClassFile(target(kClassFile), students))
        return kFailed;
    for (const auto &[student, list] : entries)
        if (!writeStudentHistoryFile(target(ansiToUtf8(student) + "." + ansiToUtf8(className)), list))
            return kFailed;
    // The lists must be finished and the histories filled by now, as both go to disk in this one
    // call.
    for (DemoFile &f : files)
        if (!writeNewCardFile(target(f.name), f.list, f.history))
            return kFailed;
    if (!writeGroupFile(target(kGroupFile), group))
        return fail("écriture impossible : " + target(kGroupFile));

    std::cout << "Dossier de démonstration écrit : " << dir.string() << '\n';
    return kOk;
}

} // namespace tav::tool

/*
 * Builds a card list in memory from word tables and one seeded random generator, saves it, then
 * fills in part of its history file. The offerers are all created first, the cards link to some of
 * them, and those left without a link are removed before the save. The sorted order is rebuilt
 * between filling the list and writing it, so that the saved file carries it. The history texts
 * come last, because they are written into the history file that the save step has just created.
 */
#include "tools/large_card_file.h"

#include "cards/availability.h"
#include "cards/card_file.h"
#include "cards/sort_order.h"
#include "common/progress.h"
#include "students/brevet_history.h"
#include "tools/headless_platform.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>

namespace tav::tool {
namespace {

// Windows-1252 words of the titles.
const char *const kTitleWords[] = { "Lecture", "\xE0", "voix", "haute", "de", "la", "le", "des", "Calcul",
    "mental", "G\xE9ographie", "France", "Natation", "m\xE8tres", "Initiation", "\xE0", "l'informatique",
    "Histoire", "Moyen", "\xC2ge", "Dessin", "perspective", "Chant", "choral", "Jardinage", "potager",
    "Cuisine",
    "fran\xE7"
    "aise",
    "Secourisme", "premiers", "gestes", "Astronomie", "\xE9toiles", "Po\xE9sie",
    "r\xE9"
    "citation",
    "Th\xE9\xE2tre", "improvisation", "Orientation", "carte", "boussole", "V\xE9lo",
    "s\xE9"
    "curit\xE9",
    "routi\xE8re", "Anglais", "conversation", "Musique",
    "fl\xFB"
    "te",
    "Photographie", "num\xE9rique", "Couture", "broderie", "Menuiserie", "\xE9l\xE9mentaire", "Botanique",
    "for\xEA"
    "t",
    "Premier", "niveau", "avanc\xE9", "Expression",
    "\xE9"
    "crite",
    "orale", "Judo", "ceinture", "jaune" };

// Some literals are cut in two after an accented letter because a hex escape takes every hex digit
// that follows: without the cut, the "a" of "ais" would be read as part of \xE7.
const char *const kThemes[] = { "Fran\xE7"
                                "ais",
    "Math\xE9matiques", "Sciences", "Sport", "Arts", "Musique", "Histoire", "G\xE9ographie", "Langues",
    "Informatique", "Nature", "Cuisine", "Sant\xE9", "Citoyennet\xE9", "Technologie", "Th\xE9\xE2tre",
    "Danse", "Lecture",
    "\xC9"
    "criture",
    "Jeux" };
const char *const kAspects[] = { "oral",
    "\xE9"
    "crit",
    "pratique", "th\xE9orie",
    "d\xE9"
    "couverte",
    "atelier", "projet",
    "s\xE9"
    "rie A",
    "s\xE9"
    "rie B",
    "initiation", "perfectionnement", "club", "sortie", "concours", "exposition", "collectif", "individuel",
    "cycle 2", "cycle 3", "\xE9t\xE9" };
const char *const kFirstNames[] = { "Jean", "Marie", "Pierre", "Anne", "Michel", "Fran\xE7oise", "Andr\xE9",
    "H\xE9l\xE8ne", "Louis", "C\xE9line" };
// The offerers' names pick from this table with i % 20, so it must keep at least 20 entries.
const char *const kLastNames[] = { "Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit",
    "Durand", "Leroy", "Moreau", "Simon", "Laurent", "Lef\xE8vre", "Michel", "Garcia", "David", "Bertrand",
    "Roux", "Vincent", "Fournier" };
// The cards pick a level with rng() % 5, so this table must keep at least 5 entries.
const char *const kLevels[] = { "D\xE9"
                                "butant",
    "Interm\xE9"
    "diaire",
    "Confirm\xE9", "Expert", "Ma\xEEtre" };

// Draws a wanted length from 20 to 60 and adds whole words until it is reached. The text is
// Windows-1252, one byte for each character, so size() counts characters.
std::string titleOf(std::mt19937 &rng)
{
    const std::size_t wordCount = sizeof kTitleWords / sizeof kTitleWords[0];
    std::uniform_int_distribution<std::size_t> word(0, wordCount - 1);
    std::uniform_int_distribution<std::size_t> length(20, 60);
    const std::size_t wanted = length(rng);
    std::string title = kTitleWords[word(rng)];
    while (title.size() < wanted)
        title += std::string(" ") + kTitleWords[word(rng)];
    // The last word can overshoot: a title of 57 plus " perspective" makes 69 and is cut to 60,
    // perhaps inside the word. The cut can also fall just after a space, which the next loop
    // removes without going below 20.
    title.resize(std::min<std::size_t>(title.size(), 60));
    while (title.size() > 20 && title.back() == ' ')
        title.pop_back();
    return title;
}

} // namespace

LargeCardFile makeLargeCardFile(const std::string &folder, std::uint32_t count)
{
    HeadlessPlatform platform;
    Progress progress(platform);
    const std::string path = (std::filesystem::path(folder) / kLargeCardFileName).string();

    CardList list;
    list.header = std::make_unique<HeaderRecord>();
    HeaderRecord &h = *list.header;
    setFixedText(h.classificationBankName, "stdclass.tcs");
    setFixedText(h.offererBankName, "stdmcle.tmc");
    setFixedText(h.historyFileName, historyFileNameAtSaveAs(path));
    // Must equal the number of sortKeys filled below; rebuildSortedOrder runs later with these
    // keys in the header.
    h.sortKeyCount = 3;
    h.sortKeys[0] = FieldTitle;
    h.sortKeys[1] = FieldIndex1;
    h.sortKeys[2] = FieldNumber;

    // The fixed seed makes the content repeatable. All draws share this generator, so adding,
    // removing or moving one changes everything drawn after it.
    std::mt19937 rng(1997);
    // A few hundred index values and creators.
    std::vector<std::string> indexes;
    // 20 themes with 20 aspects give 400 index values; the creators below are 10 first names with
    // 20 last names, so 200.
    for (const char *theme : kThemes)
        for (const char *aspect : kAspects)
            indexes.push_back(std::string(theme) + " " + aspect);
    std::vector<std::string> creators;
    for (const char *first : kFirstNames)
        for (const char *last : kLastNames)
            creators.push_back(std::string(first) + " " + last);
    std::vector<FileOfferer *> offerers;
    // The last names repeat every 20 offerers, so the number at the end tells them apart: 21 gives
    // "Association Bernard 21".
    for (int i = 0; i < 400; ++i) {
        // The list owns the offerer; the vector keeps plain pointers for the random picks and for
        // the removal at the end.
        FileOfferer *o = list.appendOfferer(std::make_unique<FileOfferer>());
        setFixedText(o->name,
            std::string(i % 2 ? "Association " : "Mairie de ") + kLastNames[i % 20] + " "
                + std::to_string(i));
        offerers.push_back(o);
    }

    // Captures the generator by reference so that each pick advances the shared sequence. The
    // vector must not be empty, or size() - 1 would wrap around.
    auto pick = [&rng](const std::vector<std::string> &values) {
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
    };
    // Indexed by field number up to and including kFieldCount, hence the extra element.
    std::vector<std::set<std::string>> listed(kFieldCount + 1);
    std::set<FileOfferer *> used;
    for (std::uint32_t i = 0; i < count; ++i) {
        CardRecord *c = list.append(std::make_unique<CardRecord>());
        // Numbers start at 0, so the largest file of 65,535 cards ends at 65534 and fits in 16
        // bits.
        c->sequenceNo = static_cast<std::uint16_t>(i);
        setFieldText(*c, FieldNumber, automaticNumber(c->sequenceNo));
        setFieldText(*c, FieldClassCode,
            std::string("79") + static_cast<char>('A' + rng() % 12) + "-" + std::to_string(rng() % 100));
        setFieldText(*c, FieldTitle, titleOf(rng));
        setFieldText(*c, FieldCount, "1");
        // About one card in 50 is being prepared. Its student and its availability are set
        // together, and the history pass below recognises such a card by its FieldObtainedBy
        // alone.
        const bool prepared = rng() % 50 == 0;
        if (prepared) {
            setFieldText(*c, FieldObtainedBy, "ELEVE" + std::to_string(rng() % 30) + ".CM2");
            setFieldText(*c, FieldAvailability, kAvailablePrepared);
        } else
            setFieldText(*c, FieldAvailability, rng() % 10 == 0 ? kUnavailable : kAvailable);
        setFieldText(*c, FieldIndex1, pick(indexes));
        setFieldText(*c, FieldIndex2, pick(indexes));
        if (rng() % 2)
            setFieldText(*c, FieldIndex3, pick(indexes));
        if (rng() % 4 == 0)
            setFieldText(*c, FieldIndex4, pick(indexes));
        setFieldText(*c, FieldCreator, pick(creators));
        setFieldText(*c, FieldBrevetLevel, kLevels[rng() % 5]);
        setFieldText(*c, FieldYear, std::to_string(1990 + rng() % 8));
        c->brevetCount = static_cast<std::uint16_t>(rng() % 13);
        // Flags the first card that carries a given value in a given field: if two cards have
        // "Sport club" in FieldIndex1, the first gets true and the second false. Empty values are
        // never flagged. It must run after all these fields are set.
        for (int f = FieldAvailability; f <= kFieldCount; ++f) {
            const std::string v(fieldView(*c, f));
            c->listedFlag[static_cast<std::size_t>(f)]
                = !v.empty() && listed[static_cast<std::size_t>(f)].insert(v).second;
        }
        if (rng() % 4 == 0) {
            std::set<FileOfferer *> chosen;
            const std::size_t n = 1 + rng() % 5;
            // Drawing an offerer twice does not enlarge the set, so the loop goes on until n
            // different ones are chosen. It ends because n is at most 5 and there are 400
            // offerers.
            while (chosen.size() < n)
                chosen.insert(offerers[rng() % offerers.size()]);
            for (FileOfferer *o : chosen)
                list.linkCard(*c, o);
            used.insert(chosen.begin(), chosen.end());
        }
        ++list.cardCount;
    }
    // A card file names only the offerers its links name (a small file leaves some out).
    for (FileOfferer *o : offerers)
        if (!used.count(o))
            list.eraseOfferer(o);
    list.currentCard = list.firstCard();
    rebuildSortedOrder(list, progress, path);

    // The history file is created only if the card file was written, because || stops at the first
    // failure.
    if (!writeCardFile(list, path).ok || !createHistoryFile(list, path))
        throw std::runtime_error("le fichier de fiches ne peut pas être écrit dans " + folder);
    // The history file: the students preparing brevets, and free texts on a tenth of the cards.
    const std::string history = historyFilePath(list, path);
    for (const CardRecord *c : list.cards()) {
        const bool prepared = !fieldView(*c, FieldObtainedBy).empty();
        // Keeps the prepared cards and those numbered 0, 10, 20 and so on. Card 13 without a
        // student is skipped and its record stays as createHistoryFile left it; card 20 gets the
        // texts with an empty student file.
        if (!prepared && c->sequenceNo % 10 != 0)
            continue;
        BrevetHistoryRecord r;
        setFixedText(r.learningMethods,
            "Travail en atelier, deux s\xE9"
            "ances par semaine.\r\nCarnet de bord.");
        setFixedText(r.validationTests, "Une \xE9preuve pratique devant le jury.");
        setFixedText(r.studentFile, fieldView(*c, FieldObtainedBy));
        r.studentEntry = c->studentEntry;
        // The position in the history file is the card's sequence number, not its rank in the
        // sorted order.
        if (!writeHistoryRecordAt(history, c->sequenceNo, r))
            throw std::runtime_error("l'historique des brevets ne peut pas être écrit : " + history);
    }

    LargeCardFile out;
    out.path = path;
    // The order matters: the loop below adds the first three sizes to cardFileBytes, and the
    // history file, last, counts only in the total.
    out.files = { path, companionPath(path, '1'), companionPath(path, '2'), history };
    for (std::size_t i = 0; i < out.files.size(); ++i) {
        const std::uint64_t size = std::filesystem::file_size(out.files[i]);
        out.bytes += size;
        if (i < 3)
            out.cardFileBytes += size;
    }
    return out;
}

} // namespace tav::tool

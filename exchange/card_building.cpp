/*
 * Turns card texts into a complete card list in memory. `buildCardList` comes first, as it creates
 * the header that `applyClassification` and `finishCardList` dereference; the classification then
 * fills the header's class slots and the cards' marks. `finishCardList` comes after the last card,
 * offerer or link is added, because it derives the order, the flags and the record numbers from
 * the chains as they stand. The two check functions change nothing and answer a French message for
 * the user, or nothing when the input is fit.
 */
#include "exchange/card_building.h"

#include "cards/sort_order.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "students/brevet_history.h"

#include <map>
#include <set>

namespace tav {
namespace {

const char *const kFieldNames[kFieldCount + 1] = {
    "",
    "Numéro",
    "Cote",
    "Intitulé",
    "Nombre",
    "Obtenu par",
    "Disponibilité",
    "Index1",
    "Index2",
    "Index3",
    "Index4",
    "Créateur",
    "Niveau",
    "Année",
};

// The class-code table of a header: the 16 smallest distinct one-character codes, in
// increasing byte order, empty slots last.
void insertClassCode(HeaderRecord &header, char code)
{
    // Relies on the filled slots being sorted and the empty ones last. With A, C, F held, B stops
    // at C, moves C and F one slot right and takes slot 1. In a full table the last code drops
    // out, and a code above all 16 is left out.
    auto &slots = header.classCodes;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::string_view held = fixedText(slots[i]);
        if (held.empty()) {
            setFixedText(slots[i], std::string_view(&code, 1));
            return;
        }
        if (held == std::string_view(&code, 1))
            return;
        // Compared as unsigned bytes, so that accented codes from 0x80 up sort after the ASCII
        // ones even where `char` is signed.
        if (static_cast<unsigned char>(held[0]) > static_cast<unsigned char>(code)) {
            // Runs from the end down so that each slot is copied before it is overwritten.
            for (std::size_t j = slots.size() - 1; j > i; --j)
                slots[j] = slots[j - 1];
            setFixedText(slots[i], std::string_view(&code, 1));
            return;
        }
    }
}

} // namespace

std::optional<std::string> checkCardTexts(const CardTexts &texts)
{
    for (int i = 1; i <= kFieldCount; ++i) {
        const std::string &t = texts.fields[static_cast<std::size_t>(i)];
        // One byte of the field size is kept for the closing NUL, so the longest text is the size
        // less one.
        if (t.size() > fieldSize(i) - 1u)
            return std::string("le champ « ") + kFieldNames[i] + " » a plus de "
                + std::to_string(fieldSize(i) - 1) + " caractères";
        if (t.find_first_of("\r\n") != std::string::npos)
            return std::string("le champ « ") + kFieldNames[i] + " » contient un retour à la ligne";
        // A record text ends at its first NUL: what follows would be lost without a word.
        if (t.find('\0') != std::string::npos)
            return std::string("le champ « ") + kFieldNames[i] + " » contient un caractère nul";
    }
    // Names are compared byte for byte within this one card; two spellings that differ in case
    // count as two offerers.
    std::set<std::string> seen;
    for (const std::string &o : texts.offerers) {
        if (o.empty())
            return std::string("un nom d'offreur est vide");
        if (o.find('\0') != std::string::npos)
            return std::string("un nom d'offreur contient un caractère nul");
        // A line break, which no card field holds either, would split the name in the lists.
        if (o.find_first_of("\r\n") != std::string::npos)
            return "l'offreur « " + ansiToUtf8(o.substr(0, o.find_first_of("\r\n")))
                + " » contient un retour à la ligne";
        if (o.size() > 30)
            return "l'offreur « " + ansiToUtf8(o) + " » a plus de 30 caractères";
        if (!seen.insert(o).second)
            return "l'offreur « " + ansiToUtf8(o) + " » est nommé deux fois";
    }
    return std::nullopt;
}

void buildCardList(CardList &list, const std::vector<CardTexts> &cards, const std::string &cardFilePath)
{
    releaseCardList(list);
    list.header = std::make_unique<HeaderRecord>();
    HeaderRecord &h = *list.header;
    setFixedText(h.historyFileName, historyFileNameAtSaveAs(cardFilePath));
    setFixedText(h.classificationBankName, "stdclass.tcs");
    setFixedText(h.offererBankName, "stdmcle.tmc");

    // Finds the offerer already made for a name, so that cards naming the same one share a single
    // record.
    std::map<std::string, FileOfferer *> offerers;
    std::uint16_t sequence = 0;
    for (const CardTexts &t : cards) {
        CardRecord *card = list.append(std::make_unique<CardRecord>());
        ++list.cardCount;

        // A given number restarts the count: cards with none, 7 and none get 0, 7 and 8.
        card->sequenceNo = t.sequenceNo ? *t.sequenceNo : sequence;
        sequence = static_cast<std::uint16_t>(card->sequenceNo + 1);
        card->brevetCount = t.brevetCount;
        card->studentEntry = t.studentEntry;
        for (int i = 1; i <= kFieldCount; ++i)
            setFieldText(*card, i, t.fields[static_cast<std::size_t>(i)]);
        const std::string &number = t.fields[FieldNumber];
        // Replaces the text just stored by the loop above; the test reads the input text, not the
        // card.
        if (number.empty())
            setFieldText(*card, FieldNumber, automaticNumber(card->sequenceNo));
        else if (!t.numberAsGiven)
            setFieldText(*card, FieldNumber, normaliseNumber(number));

        for (const std::string &name : t.offerers) {
            // A reference into the map: a name seen for the first time yields a null pointer, and
            // assigning `o` below also records the new offerer for later cards.
            FileOfferer *&o = offerers[name];
            if (!o) {
                o = list.appendOfferer(std::make_unique<FileOfferer>());
                setFixedText(o->name, name);
            }
            list.linkCard(*card, o);
        }
    }
    list.currentCard = list.firstCard();
}

void applyClassification(CardList &list, const ClassificationBank &bank)
{
    HeaderRecord &h = *list.header;
    for (int k = 0; k < kClassSlotCount; ++k) {
        h.classColors[static_cast<std::size_t>(k)] = bank.settings.colors[static_cast<std::size_t>(k)];
        // Emptied before the entries are inserted, since `insertClassCode` stops at the first
        // empty slot and would otherwise mix in the old codes.
        h.classCodes[static_cast<std::size_t>(k)].fill(0);
    }
    for (const ClassificationEntry &e : bank.entries) {
        // Section codes of any length other than one character get no slot.
        std::string_view code = sectionCode(e);
        if (code.size() == 1)
            insertClassCode(h, code[0]);
    }
    // Done once the codes and colours are complete, because the mark of a card is worked out from
    // the header.
    for (CardRecord *c : list.cards())
        updateClassMark(*c, h, bank.settings.markKind);
}

void finishCardList(CardList &list)
{
    if (sortKeyCount(*list.header) == 0) {
        sortedAsFileOrder(list);
    } else {
        // The old order is dropped first, as the loop puts every card in again one by one.
        list.setSortedOrder({});
        for (CardRecord *c : list.cards())
            insertSorted(list, c);
        renumberRanks(list);
    }
    list.currentCard = list.firstSorted();

    for (int f = 6; f <= kFieldCount; ++f) {
        // A fresh set per field, so a text found in two fields is flagged once in each. Values
        // "Eau", empty, "Eau" give the flags 1, 0, 0.
        std::set<std::string_view> listed;
        for (CardRecord *c : list.cards()) {
            std::string_view v = fieldView(*c, f);
            c->listedFlag[static_cast<std::size_t>(f)] = !v.empty() && listed.insert(v).second ? 1 : 0;
        }
    }

    // Offerers and cards are numbered from 1 before the links, which copy both numbers.
    std::uint16_t n = 0;
    for (FileOfferer *o : list.offerers())
        o->number = ++n;
    n = 0;
    for (CardRecord *c : list.cards())
        c->fileRecordNo = ++n;
    n = 0;
    for (CardOffererLink *l : list.links()) {
        l->linkNo = ++n;
        l->cardNo = l->card->fileRecordNo;
        l->offererNo = l->offerer->number;
        // Holds for the link at the head of the card's own chain, so each card with links gets the
        // number of its first one.
        if (l->card->offererLinks == l)
            l->card->firstLinkNo = l->linkNo;
    }
}

std::optional<std::string> checkCardFileName(const std::string &cardFilePath)
{
    const std::string base = baseNameOf(cardFilePath);
    const std::string converted = utf8ToAnsi(base);
    // Converting back shows whether the name survived: a character without a Windows-1252 form
    // does not return as it was.
    const std::optional<std::string> ansi
        = ansiToUtf8(converted) == base ? std::optional<std::string>(converted) : std::nullopt;
    if (!ansi)
        return "le nom « " + base + " » contient un caractère que Tavorne ne sait pas écrire";
    // Counted in Windows-1252, where an accented letter is one byte: 8 characters + 4 = 12 fits, 9
    // gives 13 and is refused.
    if (ansi->empty() || ansi->size() + 4 > 12)
        return "le nom « " + base + " » ne convient pas : son historique « " + base
            + ".tv0 » doit tenir en 12 caractères (de 1 à 8 avant l'extension)";
    return std::nullopt;
}

} // namespace tav

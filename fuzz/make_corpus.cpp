// Writes the starting inputs of every fuzz target into <folder>/<target>/, made with the
// program's own record writers (and the tool's card builder), so that the committed corpus
// is reproduced by this source: `tavorne-fuzz-corpus fuzz/corpus`. Inputs that once made a
// target fail are kept here too, each with what it exercises.
#include "fuzz/fuzz_support.h"

#include "banks/classification_records.h"
#include "banks/offerers_bank_records.h"
#include "cards/card_file.h"
#include "common/ansi.h"
#include "exchange/card_csv.h"
#include "groups/group_file.h"
#include "students/brevet_history.h"
#include "students/student_records.h"
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

using namespace tav;
using namespace tav::fuzz;

namespace {

using Corpus = std::map<std::string, std::map<std::string, std::string>>; // target -> name -> bytes

// Takes an array or vector of bytes. Its element count is used as the byte count, so the elements
// must be one byte wide.
template <typename Array> std::string bytesOf(const Array &a)
{
    return std::string(reinterpret_cast<const char *>(a.data()), a.size());
}

// Low byte first, as splitInput reads a length: 300 (0x012C) gives 2C 01. Higher bits are dropped,
// so the length is exact up to 65535.
std::string u16(std::size_t n)
{
    return std::string { static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF) };
}

// The input of a target that splits it: every piece but the last preceded by its length.
std::string joined(const std::vector<std::string> &parts)
{
    std::string out;
    // Comparing i + 1 keeps the unsigned size from wrapping. The parts { "ab", "c" } give 02 00
    // 'a' 'b' 'c'. At least one part is needed, since back() is taken below.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        out += u16(parts[i].size()) + parts[i];
    out += parts.back();
    return out;
}

// Gives a card the same count, availability, creator and year each time, so the inputs differ by
// title, first index and offerers. Fields not named here keep what CardTexts starts with.
CardTexts cardTexts(
    const std::string &title, const std::string &index1, std::vector<std::string> offerers = {})
{
    CardTexts t;
    t.fields[FieldTitle] = title;
    t.fields[FieldCount] = "1";
    t.fields[FieldAvailability] = "disponible";
    t.fields[FieldIndex1] = index1;
    t.fields[FieldCreator] = "Martin";
    t.fields[FieldYear] = "1996";
    t.offerers = std::move(offerers);
    return t;
}

// The three files of a card list written by the program's writer.
SampleFiles written(CardList &list)
{
    // Works in the one folder of the process and empties it before and after, so the three files
    // must be read into memory before the second clear. The history stays empty; a caller that
    // needs one fills it in.
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const std::string path = folder.file("corpus.tvg");
    check(writeCardFile(list, path).ok, "a corpus card file can be written");
    SampleFiles f { readFile(path), readFile(companionPath(path, '1')), readFile(companionPath(path, '2')),
        {} };
    folder.clear();
    return f;
}

// Bytes written as hexadecimal digits.
std::string fromHex(std::string_view hex)
{
    // Two digits make one byte: "ef" gives 0xEF. A lone last digit is ignored, and a pair that
    // does not start with a hexadecimal digit makes stoi throw.
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// The card file comes last, where a piece has no length before it, so its size is not held to 16
// bits.
std::string cardInput(const SampleFiles &f)
{
    return joined({ f.offerers, f.links, f.cards });
}

// These inputs are also the raw material of groupScanInputs, which looks up four of them by name;
// renaming one of those means changing it there too.
void cardFileInputs(Corpus &corpus)
{
    auto &c = corpus["card_file"];
    const SampleFiles &sample = sampleCardFiles();
    c["sample"] = cardInput(sample);
    c["without_companions"] = joined({ "", "", sample.cards });
    // Cut at exactly one record, so the size is still a multiple of kRecordSize and is no reason
    // to refuse the file.
    c["header_only"] = joined({ "", "", sample.cards.substr(0, kRecordSize) });
    c["size_not_a_multiple"] = joined({ sample.offerers, sample.links, sample.cards + "x" });
    c["links_cut_short"]
        = joined({ sample.offerers, sample.links.substr(0, sample.links.size() - 5), sample.cards });

    // Titles chosen to try the sort: two that differ only in case, one starting with an accented
    // capital, one with a space. The literals are broken after \xE7 because the next letter, 'a',
    // is a hexadecimal digit and would be read as part of the escape.
    std::vector<CardTexts> cards = { cardTexts("lecture",
                                         "Fran\xE7"
                                         "ais",
                                         { "Mairie" }),
        cardTexts("Lecture", "Sport"),
        cardTexts("ABC",
            "Fran\xE7"
            "ais",
            { "Mairie", "Club" }),
        cardTexts("\xC9toiles", "Sciences"), cardTexts(" Espace", "Sciences") };
    {
        // Sort keys Intitulé then Numéro; ranks as a save writes them.
        CardList list;
        // The sort keys go into the header between building and finishing the list, so that they
        // are already there when finishCardList runs.
        buildCardList(list, cards, "x.tvg");
        list.header->sortKeyCount = 2;
        list.header->sortKeys[0] = FieldTitle;
        list.header->sortKeys[1] = FieldNumber;
        finishCardList(list);
        c["sort_keys"] = cardInput(written(list));
    }
    {
        // Ranks that do not describe an order: one rank twice, one out of range.
        CardList list;
        buildCardList(list, cards, "x.tvg");
        finishCardList(list);
        // Changed after finishCardList, on a finished list. With five cards the ranks run from 1
        // to 5, so 40000 lies far outside them.
        list.firstCard()->levelRank[0] = 2;
        list.lastCard()->levelRank[0] = 40000;
        c["broken_ranks"] = cardInput(written(list));
    }
    {
        // Links that name a card and an offerer that do not exist.
        CardList list;
        buildCardList(list, cards, "x.tvg");
        finishCardList(list);
        // The damage is done to the written bytes, not to the list: a link is decoded, changed and
        // encoded again over the same bytes, so the file keeps its size and its other links.
        SampleFiles f = written(list);
        CardOffererLink link;
        decodeCardOffererLink(reinterpret_cast<const std::uint8_t *>(f.links.data()), link);
        // The list has five cards, so no card answers to 77.
        link.cardNo = 77;
        f.links.replace(0, kCardOffererLinkSize, bytesOf(encodeCardOffererLink(link)));
        // The second link starts one link size further on. It exists because the first card has
        // one offerer and the third has two, which makes three links.
        decodeCardOffererLink(
            reinterpret_cast<const std::uint8_t *>(f.links.data()) + kCardOffererLinkSize, link);
        // The cards name two different offerers, Mairie and Club, so 9 is past the last of them.
        link.offererNo = 9;
        f.links.replace(kCardOffererLinkSize, kCardOffererLinkSize, bytesOf(encodeCardOffererLink(link)));
        c["links_to_nothing"] = cardInput(f);
    }
}

// A card list of `count` cards, one in three with offerers.
std::vector<CardTexts> manyCards(int count)
{
    // Cards 0, 3, 6 and so on get two offerers, the second alternating: card 0 has the library,
    // card 3 the club. For 200 cards that makes 67 cards with offerers and 134 links.
    std::vector<CardTexts> cards;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> offerers;
        if (i % 3 == 0)
            offerers = { "Mairie", i % 2 ? "Club" : "Biblioth\xE8que" };
        cards.push_back(cardTexts("Brevet " + std::to_string(i), i % 2 ? "Sport" : "Sciences", offerers));
    }
    return cards;
}

// Besides the big card file, makes the inputs of the card_with_history target, whose pieces are a
// choice byte, the two companions, the history and the card file.
void largeCardFileInputs(Corpus &corpus)
{
    // More records than a page of the readers' blocks, in the card file and its companions.
    CardList list;
    buildCardList(list, manyCards(200), "x.tvg");
    finishCardList(list);
    const SampleFiles large = written(list);
    corpus["card_file"]["two_hundred_cards"] = cardInput(large);

    auto &c = corpus["card_with_history"];
    const SampleFiles &sample = sampleCardFiles();
    // The choice is built as a string of one character so that 0 remains a real byte; the literal
    // "\0" would turn into an empty string and the piece would be lost.
    auto input = [](char choice, const SampleFiles &f) {
        return joined({ std::string(1, choice), f.offerers, f.links, f.history, f.cards });
    };
    c["sample"] = input(0, sample);
    SampleFiles largeWithHistory = large;
    largeWithHistory.history = std::string(150 * kHistoryRecordSize, '\0');
    c["two_hundred_cards_short_history"] = input(0, largeWithHistory);
    c["pipe_as_card_file"] = input(1, sample);
    c["pipe_as_offerers"] = input(2, sample);
    c["pipe_as_history"] = input(4, sample);
    c["folder_as_links"] = input(7, sample);
    c["folder_as_history"] = input(8, sample);
    SampleFiles cut = sample;
    // The last history record loses 100 bytes and is left incomplete, while the records before it
    // stay whole.
    cut.history.resize(cut.history.size() - 100);
    cut.offerers.resize(cut.offerers.size() - 3);
    c["history_and_offerers_cut"] = input(0, cut);
    // Found by a review: a damaged file whose last card has the sequence number 0 gave a new
    // card the number 1, that of a prepared card, whose history record the new card's empty
    // record then replaced.
    SampleFiles zero = sample;
    // The last record starts kRecordSize bytes before the end; bytes 4 and 5 of it hold the two
    // halves of the sequence number, so both are cleared.
    zero.cards[zero.cards.size() - kRecordSize + 4] = 0;
    zero.cards[zero.cards.size() - kRecordSize + 5] = 0;
    c["last_card_numbered_zero"] = input(0, zero);
}

void historyInputs(Corpus &corpus)
{
    auto &c = corpus["history"];
    // Builds one encoded record. Since a card's record is found by its sequence number, the order
    // in which these are strung together decides which card gets which.
    auto record = [](const std::string &methods, const std::string &student, std::uint16_t entry) {
        BrevetHistoryRecord r;
        setFixedText(r.learningMethods, methods);
        setFixedText(r.validationTests, "Epreuve pratique");
        setFixedText(r.studentFile, student);
        r.studentEntry = entry;
        return bytesOf(encodeHistoryRecord(r));
    };
    c["empty"] = "";
    std::string six;
    // Six records for the six cards of the sample. Record 1 names a student the sample knows,
    // record 3 one that none of its cards names, and the other four name nobody.
    for (int i = 0; i < 6; ++i)
        six += record("Modalit\xE9s " + std::to_string(i),
            i == 1       ? "ELEVEA.CM2"
                : i == 3 ? "ELEVEC.CM2"
                         : "",
            2);
    c["six_records"] = six;
    // Two whole records and 100 bytes of a third, for six cards: the later cards have no record to
    // read.
    c["shorter_than_the_cards"] = six.substr(0, 2 * kHistoryRecordSize + 100);
    // The path with ".." is exactly 12 characters long, the length the history target compares, so
    // it is tried uncut.
    std::string climbing = record("", "../ELEVE.CM2", 0) + record("", "ELEVEA.CM2", 1);
    c["student_outside_the_folder"] = climbing;
    // Three whole records without a single zero byte, so no text in them ends before its field
    // does.
    c["unterminated_texts"] = std::string(3 * kHistoryRecordSize, 'A');
}

// Serves two targets that both start from the sample's history: complement_texts takes a history
// and a script of key presses, save_as_history a choice byte, the old history and a file already
// at the new place.
void complementAndSaveAsInputs(Corpus &corpus)
{
    const std::string history = sampleCardFiles().history;
    auto record = [](const std::string &methods, const std::string &student) {
        BrevetHistoryRecord r;
        setFixedText(r.learningMethods, methods);
        setFixedText(r.studentFile, student);
        return bytesOf(encodeHistoryRecord(r));
    };
    // The script of the dialog: a move, OK or Annuler in the low bits; bits 3 and 4 type
    // the first and the second text before the press.
    const std::string script = { '\x0C', '\x1A', '\x02', '\x0B', '\x05', '\x18', '\x01', '\x1C', '\x0F' };
    auto &c = corpus["complement_texts"];
    c["sample"] = joined({ history, script });
    c["no_history_file_yet"] = joined({ "", script });
    // Shorter than the cards: texts written past its end keep every card's number its own.
    c["shorter_than_the_cards"] = joined({ history.substr(0, 2 * kHistoryRecordSize + 100), script });
    // Two extra records in front push those of the sample two places on, so by position they no
    // longer belong to the cards they were written for.
    c["other_texts"] = joined({ record("Ancien", "ELEVEB.CM2") + record("Texte", "") + history, script });

    auto &a = corpus["save_as_history"];
    // The choice is again a one-character string, since a zero byte in a literal would end it.
    a["sample"] = joined({ std::string(1, '\0'), history, "" });
    a["without_old_history"] = joined({ std::string(1, '\1'), "", "" });
    a["over_an_older_copy"] = joined({ std::string(1, '\2'), history, record("Vieux", "ELEVEC.CM2") });
    // Nine bytes are missing from the old history, and the older copy is a single byte, far less
    // than a record.
    a["old_history_cut"] = joined({ std::string(1, '\2'), history.substr(0, history.size() - 9), "x" });
}

void classInputs(Corpus &corpus)
{
    auto &c = corpus["class_file"];
    // Sets the name alone; the rest of the record is what a new Student holds.
    auto student = [](const std::string &name) {
        Student s;
        setFixedText(s.name, name);
        return bytesOf(encodeStudent(s));
    };
    c["two_students"] = student("ELEVEA") + student("ELEVEB");
    c["empty"] = "";
    // The two names that are not plain file names come before a normal one, so the class still has
    // a student to go on to after them.
    c["names_with_folders"] = student("..") + student("a/b") + student("ELEVEC");
    // The first record is filled to its last byte without a terminator; the one after it is sound
    // and starts where it should.
    c["unterminated_name"] = std::string(kStudentRecordSize, 'Z') + student("ELEVEA");
    c["incomplete_last_record"] = student("ELEVEA") + "ELEV";
    c["same_name_other_case"] = student("eleve") + student("ELEVE");
}

void studentHistoryInputs(Corpus &corpus)
{
    auto &c = corpus["student_history"];
    // A validated year of 0 stands for a brevet that is prepared but not validated: the month, day
    // and weekday of validation are then left as they start.
    auto entry = [](const std::string &title, int validatedYear) {
        StudentHistoryEntry e;
        setFixedText(e.title, title);
        setFixedText(e.number, "     3");
        e.preparedYear = 1997;
        e.preparedMonth = 3;
        e.preparedDay = 2;
        // Weekdays count from Sunday as 0: 2 March 1997 was a Sunday, and 14 May 1997, used below,
        // a Wednesday, hence 3.
        e.preparedDayOfWeek = 0;
        e.validatedYear = static_cast<std::uint16_t>(validatedYear);
        if (validatedYear) {
            e.validatedMonth = 5;
            e.validatedDay = 14;
            e.validatedDayOfWeek = 3;
        }
        return bytesOf(encodeStudentHistoryEntry(e));
    };
    c["empty"] = "";
    c["prepared_and_validated"] = entry("Lecture", 0) + entry("Calcul mental", 1997) + entry("Natation", 0);
    c["incomplete_last_entry"] = entry("Lecture", 1997) + "Lec";
    // 65535 is the largest year the 16-bit field can hold. The entry after it has all bits set, so
    // its texts have no terminator and its numbers are at their limit.
    c["odd_dates"] = entry("Dates", 65535) + std::string(kStudentHistoryEntrySize, '\xFF');
}

void offererInputs(Corpus &corpus)
{
    auto &c = corpus["offerers_bank"];
    OffererBank bank;
    // These references are used after further appends, so they rely on the bank keeping its
    // offerers in place as it grows.
    BankOfferer &a = bank.append("Mairie");
    BankOfferer &b = bank.append("Biblioth\xE8que");
    BankOfferer &d = bank.append("Club nautique");
    bank.addLink(a, b);
    bank.addLink(a, d);
    bank.addLink(d, a);
    // Links are stored as pairs of numbers, so the offerers are numbered before either file is
    // encoded.
    bank.renumber();
    const std::string offerers = bytesOf(encodeOffererBankFile(bank));
    const std::string index = bytesOf(encodeOffererIndexFile(bank));
    c["three_offerers"] = joined({ index, offerers });
    c["without_index"] = joined({ "", offerers });
    c["index_cut_short"] = joined({ index.substr(0, index.size() - 3), offerers });
    c["bank_size_not_a_multiple"] = joined({ index, offerers + "x" });
    c["empty_bank"] = joined({ "", "" });
    // An index whose runs are not contiguous and that names numbers the bank lacks.
    OffererLink l;
    // The links come out as 1 to 3, 3 to 1, 1 to 2 and 12 to 2: the run of offerer 1 is broken by
    // 3, and no offerer has the number 12.
    l.fromNumber = 1;
    l.toNumber = 3;
    std::string scattered = bytesOf(encodeOffererLink(l));
    l.fromNumber = 3;
    l.toNumber = 1;
    scattered += bytesOf(encodeOffererLink(l));
    l.fromNumber = 1;
    l.toNumber = 2;
    scattered += bytesOf(encodeOffererLink(l));
    // Only the origin changes; the target is still 2 from the link before.
    l.fromNumber = 12;
    scattered += bytesOf(encodeOffererLink(l));
    c["scattered_index"] = joined({ scattered, offerers });
    // Two offerers of one number.
    std::string twice = offerers;
    // The first record of the file is decoded and encoded again at the end, so the index's links
    // to that number could mean either of them.
    BankOfferer copy;
    decodeBankOfferer(reinterpret_cast<const std::uint8_t *>(offerers.data()), copy);
    twice += bytesOf(encodeBankOfferer(copy));
    c["number_twice"] = joined({ index, twice });
}

// A picture file as class pictures are stored: file header, information header, colour
// table and rows padded to 4 bytes. The program only reads pictures, so this is the one
// writer of them.
std::string picture(std::int32_t width, std::int32_t height, std::uint16_t bits)
{
    // One colour for each value a pixel can take: 2, 16 or 256 for the 1, 4 and 8 bits used here.
    const std::size_t colours = std::size_t { 1 } << bits;
    // Rounds a row up to whole groups of 32 bits: 9 pixels of 4 bits are 36 bits, (36 + 31) / 32 =
    // 2 groups, so 8 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    // A 9 by 4 picture of 4 bits takes 14 + 40 + 64 + 32 = 150 bytes. Starting from zeros also
    // settles the header fields not written below, among them the compression, where 0 means none.
    std::vector<std::uint8_t> b(14 + 40 + 4 * colours + rowBytes * static_cast<std::size_t>(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    writeU32(b.data() + 2, static_cast<std::uint32_t>(b.size()));
    // Where the pixels start, counted from the beginning of the file: just after the colour table.
    writeU32(b.data() + 10, static_cast<std::uint32_t>(14 + 40 + 4 * colours));
    writeU32(b.data() + 14, 40);
    writeU32(b.data() + 18, static_cast<std::uint32_t>(width));
    writeU32(b.data() + 22, static_cast<std::uint32_t>(height));
    writeU16(b.data() + 26, 1);
    writeU16(b.data() + 28, bits);
    for (std::size_t i = 0; i < colours; ++i) {
        // Colours are stored blue, green, red and a spare byte that stays 0. The products wrap at
        // 256, which is harmless here: they need only be the same on every run.
        b[54 + 4 * i] = static_cast<std::uint8_t>(i * 7);
        b[54 + 4 * i + 1] = static_cast<std::uint8_t>(i * 3);
        b[54 + 4 * i + 2] = static_cast<std::uint8_t>(255 - i);
    }
    for (std::size_t i = 54 + 4 * colours; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i * 37);
    return std::string(b.begin(), b.end());
}

void pictureInputs(Corpus &corpus)
{
    auto &c = corpus["picture"];
    c["one_bit"] = picture(13, 5, 1);
    c["four_bits"] = picture(9, 4, 4);
    c["eight_bits"] = picture(6, 3, 8);
    // The whole picture would be 54 + 1024 + 256 = 1334 bytes; 400 ends inside the colour table,
    // before any pixel.
    c["cut_short"] = picture(16, 16, 8).substr(0, 400);
    // Offsets 18 and 22 are the width and height. At 4 bits a pixel, 30000 by 30000 claims
    // 450,000,000 bytes of rows from a file of 126 bytes.
    std::string huge = picture(2, 2, 4);
    writeU32(reinterpret_cast<std::uint8_t *>(huge.data()) + 18, 30000);
    writeU32(reinterpret_cast<std::uint8_t *>(huge.data()) + 22, 30000);
    c["claims_a_huge_size"] = huge;
    std::string negative = picture(3, 3, 1);
    // In this format a negative height means that the rows run from top to bottom. It is patched
    // in afterwards because picture() computes its buffer size from the height.
    writeU32(reinterpret_cast<std::uint8_t *>(negative.data()) + 22, static_cast<std::uint32_t>(-3));
    c["top_down_rows"] = negative;
}

void classificationInputs(Corpus &corpus)
{
    auto &c = corpus["classification_bank"];
    ClassificationBank bank;
    bank.settings.markKind = 2;
    for (int k = 0; k < kClassSlotCount; ++k)
        bank.settings.colors[static_cast<std::size_t>(k)]
            = windowsColor(static_cast<std::uint8_t>(16 * k), 80, 200);
    // Four ways to name a picture: plainly, in the other case, through a parent folder and by an
    // absolute path.
    setFixedText(bank.settings.pictures[0], "classe.bmp");
    setFixedText(bank.settings.pictures[1], "CLASSE.BMP");
    setFixedText(bank.settings.pictures[2], "../classe.bmp");
    setFixedText(bank.settings.pictures[3], "/etc/passwd");
    for (const char *text : { "A Arts plastiques", "B Biologie", "C", "D Danse et expression" }) {
        ClassificationEntry e;
        setFixedText(e.text, text);
        bank.entries.push_back(e);
    }
    const std::string bytes = bytesOf(encodeClassificationBankFile(bank));
    c["with_pictures"] = joined({ picture(8, 8, 4), bytes });
    c["picture_missing"] = joined({ "", bytes });
    // The first record holds the settings and the sections follow, one record each, so this is a
    // bank without sections.
    c["settings_only"] = joined({ picture(4, 4, 1), bytes.substr(0, kClassificationRecordSize) });
    c["size_not_a_multiple"] = joined({ "", bytes.substr(0, bytes.size() - 1) });
    std::string unterminated = bytes;
    // Overwrites the second record, which is the first section, with as many bytes, so the size
    // remains right and only the terminator is lacking.
    unterminated.replace(
        kClassificationRecordSize, kClassificationRecordSize, std::string(kClassificationRecordSize, 'S'));
    c["unterminated_section"] = joined({ "", unterminated });
}

// Journals of an interrupted save beside the files the save_journal target makes: "{ino:NAME}"
// is the field of the inode number of the file NAME there.
std::string journalField(const std::string &text)
{
    // The length in front counts the text alone, not the colon or the line end: "ecole.tvg"
    // becomes "9:ecole.tvg" and a line end, an empty text "0:".
    return std::to_string(text.size()) + ":" + text + "\n";
}

// One file of the save, as seven fields: temporary name, target, kept name, backup, inode of the
// new file, inode of the kept one, and a 0. In place, the new content is in the target itself, so
// its inode is asked for instead of the temporary file's. Without a pending file the kept name is
// empty and its inode 0.
std::string journalEntry(const std::string &target, const std::string &backup, bool inPlace, bool pending)
{
    const std::string temp = "." + target + ".Tmp001";
    const std::string kept = "." + backup + ".Pnd001";
    return journalField(temp) + journalField(target) + journalField(pending ? kept : "")
        + journalField(backup) + "{ino:" + (inPlace ? target : temp) + "}"
        + (pending ? "{ino:" + kept + "}" : journalField("0")) + journalField("0");
}

void journalInputs(Corpus &corpus)
{
    auto &c = corpus["save_journal"];
    // Direction F or B, the number of files, then an entry for each. Only the card file can be
    // marked as in place; the two companions always go through a temporary file.
    auto journal = [](char direction, bool firstInPlace, bool pending) {
        return std::string("tavorne-journal 2\n") + direction + "\n" + journalField("3")
            + journalEntry("ecole.tvg", "ecole.bak", firstInPlace, pending)
            + journalEntry("ecole.tv1", "ecole.ba1", false, pending)
            + journalEntry("ecole.tv2", "ecole.ba2", false, pending) + "end\n";
    };
    c["forward_before_the_renames"] = joined({ journal('F', false, true), "", "" });
    c["forward_card_file_in_place"] = joined({ journal('F', true, true), "", "" });
    c["back_card_file_in_place"] = joined({ journal('B', true, true), "", "" });
    c["back_nothing_kept"] = joined({ journal('B', true, false), "", "" });
    c["forward_nothing_kept"] = joined({ journal('F', false, false), "", "" });
    const std::string whole = journal('F', false, true);
    // Removes the four bytes of "end" and its line end; everything before them is intact.
    c["cut_before_its_end"] = joined({ whole.substr(0, whole.size() - 4), "", "" });
    std::string other = whole;
    // Both the length and the name are replaced, so the field stays well formed. The 12 bytes are
    // "9:ecole.tvg" with its line end. If the layout of journalField changes, find gives npos and
    // replace throws.
    other.replace(other.find("9:ecole.tvg\n"), 12, "10:temoin.txt\n");
    c["naming_another_file"] = joined({ other, "", "" });
    std::string wrongPrefix = whole;
    // The old field is 20 bytes without its line end, 3 for "17:" and 17 for the name. The new
    // name has 18 characters, so its length changes too.
    wrongPrefix.replace(wrongPrefix.find("17:.ecole.tvg.Tmp001"), 20, "18:.temoin.tvg.AbCdEf");
    c["another_files_temporary"] = joined({ wrongPrefix, "", "" });
    std::string gone = whole;
    // Only the name changes, to a number journalEntry does not use; the inode field still refers
    // to Tmp001.
    gone.replace(gone.find("17:.ecole.tv1.Tmp001"), 20, "17:.ecole.tv1.Tmp002");
    c["a_temporary_file_gone"] = joined({ gone, "", "" });
    c["not_a_journal"] = joined({ "tavorne-journal 1\nF\n", "", "" });
    c["damaged_new_card_file"] = joined({ whole, "pas une fiche", "" });
}

// The two banks beside a card file: index, bank, class picture, classification bank.
void banksBesideCardFileInputs(Corpus &corpus)
{
    // Reuses inputs made by offererInputs and classificationInputs, so both must have run before:
    // at() throws when a target or a name is not there.
    auto &c = corpus["banks_beside_card_file"];
    const auto &offerers = corpus.at("offerers_bank");
    const auto &classes = corpus.at("classification_bank");
    // The bank inputs are "index, bank" and the classification ones "picture, bank".
    auto split = [](const std::string &joinedTwo) {
        // Undoes joined for two pieces. The casts to unsigned char matter: a length byte of 0x80
        // or more could otherwise become negative and spoil the sum.
        const std::size_t n
            = static_cast<unsigned char>(joinedTwo[0]) | (static_cast<unsigned char>(joinedTwo[1]) << 8);
        return std::pair { joinedTwo.substr(2, n), joinedTwo.substr(2 + n) };
    };
    const auto [index, bank] = split(offerers.at("three_offerers"));
    const auto [picture, tcs] = split(classes.at("with_pictures"));
    c["both_banks"] = joined({ index, bank, picture, tcs });
    c["no_banks"] = joined({ "", "", "", "" });
    c["bank_size_not_a_multiple"] = joined({ index, bank + "x", picture, tcs });
    c["index_cut_short"] = joined({ index.substr(0, index.size() - 3), bank, "", tcs });
    // Dropping the first byte also moves every later record by one, unlike a cut at the end.
    c["classification_size_not_a_multiple"] = joined({ index, bank, picture, tcs.substr(1) });
}

void groupInputs(Corpus &corpus)
{
    auto &c = corpus["group_file"];
    std::vector<GroupMember> members(3);
    // The three paths have different shapes: a drive with backslashes, slashes, and a bare name
    // with a space. The marks are set on different members, so that mixing them up would show.
    setGroupPath(members[0], "C:\\TAVORNE\\ECOLE.TVG");
    setGroupPath(members[1], "/home/ecole/fiches/cm2.tvg");
    members[1].foundMark = 1;
    setGroupPath(members[2], "sans dossier.tvg");
    members[2].zoomMark = 1;
    const std::string bytes = bytesOf(encodeGroupFile(members));
    c["three_members"] = bytes;
    c["incomplete_last_record"] = bytes.substr(0, bytes.size() - 10);
    c["empty"] = "";
    // One whole record, so it is read as a member whose path fills its field without a terminator.
    c["unterminated_path"] = std::string(kGroupRecordSize, 'P');
}

// The criteria of a scan (one byte: the field is its value modulo 6, "Mot entier" its
// high bit; then the text) before the card file inputs.
void groupScanInputs(Corpus &corpus)
{
    // The field is a remainder, not the low bits: 0x84 is 132, and 132 modulo 6 is 0; 0x83 is 131
    // and gives 5. Both have the high bit set and ask for whole words, while 0x01 gives field 1
    // and parts of words.
    auto &c = corpus["group_scan"];
    const auto &cards = corpus["card_file"];
    const std::pair<const char *, std::string> criteria[] = {
        { "title_word", std::string("\x84") + "lecture" },
        { "index1_part", std::string("\x01") + "an" },
        { "keyword", std::string("\x83") + "mairie" },
    };
    // Each card file input is already its three pieces joined, the last without a length. Putting
    // the criteria and their length in front therefore gives the four pieces the scan target
    // splits.
    for (const auto &[name, how] : criteria)
        for (const char *input : { "sample", "size_not_a_multiple", "links_to_nothing", "links_cut_short" })
            c[std::string(name) + "_" + input] = joined({ how, cards.at(input) });
}

void csvInputs(Corpus &corpus)
{
    auto &c = corpus["csv_import"];
    // The texts hold a comma, double quotes and accents, so that the export has to quote and
    // encode them.
    std::vector<CardTexts> cards = { cardTexts("Lecture \xE0 voix haute",
                                         "Fran\xE7"
                                         "ais",
                                         { "Mairie", "Club" }),
        cardTexts("Calcul, mental", "Maths"), cardTexts("Natation \"50 m\"", "Sport", { "Club" }) };
    CardList list;
    buildCardList(list, cards, "x.tvg");
    finishCardList(list);
    const std::string exported = exportCardsCsv(list, sortedCards(list), {}, CsvExportOptions {}).bytes;
    c["exported"] = exported;
    c["with_byte_order_mark"] = "\xEF\xBB\xBF" + exported;
    // The same table as spreadsheets save it: commas in Windows-1252, tabs in UTF-16.
    c["commas_windows_1252"] = exportCardsCsv(
        list, sortedCards(list), {}, CsvExportOptions { ',', CsvEncoding::Windows1252, false })
                                   .bytes;
    {
        // Exported as UTF-8 first, then turned into one byte per character so that the loop below
        // can widen it.
        const std::string tabs
            = exportCardsCsv(list, sortedCards(list), {}, CsvExportOptions { '\t', CsvEncoding::Utf8, false })
                  .bytes;
        std::string utf16 = "\xFF\xFE";
        // Adding a zero byte makes a little-endian UTF-16 unit, as the mark FF FE announces. This
        // is right for characters whose Windows-1252 value is also their Unicode number, as for à,
        // ç and é; bytes 0x80 to 0x9F would need a table.
        for (char ch : utf8ToAnsi(tabs)) {
            utf16 += ch;
            utf16 += '\0';
        }
        c["tabs_utf16"] = utf16;
    }
    // The second line has letters where a year and a count belong; the third has separators and
    // nothing else.
    c["refused_values"] = "Cote;Intitul\xC3\xA9;Disponibilit\xC3\xA9;Ann\xC3\xA9"
                          "e;Nombre\r\nA;B;Disponible;abcd;x\r\n;;;;\r\n";
    // The second record's title contains a line break inside its quotes, so counting lines does
    // not count records.
    c["few_columns"] = "Intitul\xC3\xA9,Index1\nPremier brevet,Sport\n\"Deux\nlignes\",Fran\xC3\xA7"
                       "ais\n";
    c["unknown_column"] = "Intitul\xC3\xA9,Couleur\nA,B\n";
    // Two columns are announced and the line gives one value.
    c["wrong_field_count"] = "Intitul\xC3\xA9,Index1\nA\n";
    c["unclosed_quote"] = "Intitul\xC3\xA9\n\"jamais ferm\xC3\xA9\n";
    c["header_only"] = "Intitul\xC3\xA9,Offreurs\r\n";
    // Found by the fuzzer: a NUL character inside a field is taken by the import, and the
    // card keeps only the text before it.
    c["nul_in_a_title"] = std::string("Intitul\xC3\xA9,Index1\nPre\0\0\0\0\0\0\0\x04mier brevet,Spon"
                                      "Index1\xC3\xA7"
                                      "ais\n",
        56);
    // Found by the fuzzer: the first card's title starts with a word longer than the 20
    // characters the title search takes, so the whole-word search of its first 20 finds
    // nothing (the walk had expected every card or a new level).
    c["first_word_longer_than_the_search"] = fromHex(
        "efbbbf4e756dc3a9726f2c436f74652c496e746974756cc3a92c4e6f6d6272652c4f6274656e75207061722c44697370"
        "6f6e6962696c6974c3a92c496e646578312c496e646578322c496e646578332c496e646578342c4372c3a96174657572"
        "2c4e69766561752c416e6ec3a9652c4f666672657572730d0a2020202020312c2c5c6065635353535353535353535353"
        "535353537475726520c3a020766f69782068617574652c312c2c646973706f6e69626c652c4672616ec3a76169732c2c"
        "2c2c4d607274696e2c2c313939362c4d61697269653b204b6c75620d0a2020202020322c2c2243616c63756c2c206d65"
        "6e74616c222c312c2c646973706f6e69626c652c4d2c616874732c2c2c4d617274696e2c2c303939382c0d0a20202020"
        "20342c2c224e61746174696f6e2022223530206d2222222c312c2c646973706f6e69626c652c53706f72742c2c2c2c4d"
        "617274696e2c2c313939362c436c75620d0a");
}

} // namespace

// Builds the whole corpus in memory, then writes it out. Returns 2 for a wrong command line and 1
// at the first file that cannot be written; files written before that stay.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " CORPUS-FOLDER\n";
        return 2;
    }
    Corpus corpus;
    // Comes before groupScanInputs, which takes its card files from here.
    cardFileInputs(corpus);
    largeCardFileInputs(corpus);
    historyInputs(corpus);
    complementAndSaveAsInputs(corpus);
    classInputs(corpus);
    studentHistoryInputs(corpus);
    offererInputs(corpus);
    pictureInputs(corpus);
    classificationInputs(corpus);
    journalInputs(corpus);
    // Has to follow the offerer and classification inputs, whose bytes it takes apart.
    banksBesideCardFileInputs(corpus);
    groupInputs(corpus);
    groupScanInputs(corpus);
    csvInputs(corpus);

    const std::filesystem::path root(argv[1]);
    for (const auto &[target, inputs] : corpus) {
        // An existing folder is kept with what it contains, so an input dropped from this source
        // stays on disk until it is deleted by hand.
        std::filesystem::create_directories(root / target);
        for (const auto &[name, bytes] : inputs) {
            // Binary mode keeps line ends in the inputs from being translated on Windows, which
            // would shift the lengths stored in them.
            std::ofstream out(root / target / name, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // A file that could not be opened leaves the stream failed as well, so this one test
            // covers the opening and the write.
            if (!out) {
                std::cerr << "cannot write " << (root / target / name) << "\n";
                return 1;
            }
        }
    }
    return 0;
}

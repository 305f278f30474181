// The writers of the brevet history file and of the students' files in the table of every
// writer (support/writer_loop.h): Préparé, Valider, "Indisponible", the complementary texts
// and Save As's copy of the history file, each failed at every file operation and killed at
// every step, the next Open showing the whole old state or the whole new one.
#include "support/writer_loop.h"

#include "session/brevet_commands.h"
#include "session/brevet_history_commands.h"
#include "session/card_commands.h"
#include "session/complement_info.h"
#include "session/file_commands.h"
#include "session/student_commands.h"
#include "students/brevet_history.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"

namespace tav::test {
namespace {

struct Session
{
    FakePlatform platform;
    FakeScreen screen;
    FakeDialogs dialogs;
    FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };
};

Bytes entryBytes(const std::string &title, std::uint16_t validatedYear)
{
    StudentHistoryEntry e;
    setFixedText(e.title, title);
    e.preparedYear = 1996;
    e.preparedMonth = 3;
    e.preparedDay = 2;
    e.preparedDayOfWeek = 6;
    e.validatedYear = validatedYear;
    const auto b = encodeStudentHistoryEntry(e);
    return Bytes(b.begin(), b.end());
}

// A school's folder: "ecole.tvg" with four cards, the second prepared by LUCIE (entry 1 of
// her file), its history file with the free texts of every card, the class CM2 and LUCIE's
// history file of two entries.
void prepareSchool(const std::string &folder)
{
    CardFileLayout layout;
    layout.header.historyFileName = "ecole.TV0";
    for (std::uint16_t n = 0; n < 4; ++n) {
        CardLayout c = simpleCard(n, "Brevet " + std::to_string(n));
        if (n == 1) {
            c.fields[FieldObtainedBy] = "LUCIE.CM2";
            c.fields[FieldAvailability] = "brevet\xE9";
            c.studentEntry = 1;
        }
        c.listedFlag[FieldAvailability] = n <= 1 ? 1 : 0;
        layout.cards.push_back(c);
    }
    layout.write(folder + "/ecole.tvg");
    Bytes history;
    for (int n = 0; n < 4; ++n) {
        const Bytes r = historyRecordBytes("Observer " + std::to_string(n), "Lire " + std::to_string(n),
            n == 1 ? "LUCIE.CM2" : "", n == 1 ? 1 : 0);
        history.insert(history.end(), r.begin(), r.end());
    }
    writeBytes(folder + "/ecole.tv0", history);
    writeBytes(folder + "/CM2.TCL", classFileBytes({ "LUCIE", "MARC" }));
    Bytes lucie = entryBytes("Ancien brevet", 1995);
    const Bytes second = entryBytes("Brevet 1", 0);
    lucie.insert(lucie.end(), second.begin(), second.end());
    writeBytes(folder + "/LUCIE.CM2", lucie);
}

void openSchool(Session &s, const std::string &cardFile, const std::string &folder)
{
    s.platform.openPaths.push_back(cardFile);
    openCardFile(s.ws);
    s.platform.openPaths.push_back(folder + "/CM2.TCL");
    openClass(s.ws);
}

CardRecord *cardAt(Session &s, int n)
{
    CardRecord *c = s.ws.cards.firstCard();
    while (c && n-- > 0)
        c = CardList::nextInFile(c);
    return c;
}

// What an Open of the card file shows, with the class open: the messages, each card's
// availability, student and entry, its free texts (read without creating anything), and
// the entries of LUCIE's and MARC's files.
std::string shownByOpen(const std::string &cardFile, const std::string &folder)
{
    Session s;
    openSchool(s, cardFile, folder);
    std::string shown = "path " + s.ws.currentPath + "\n";
    for (const RecordedMessage &m : s.platform.messages)
        shown += "message " + m.caption + " : " + m.text + "\n";
    const std::string history = historyFilePath(s.ws);
    for (CardRecord *c : s.ws.cards.cards()) {
        BrevetHistoryRecord r;
        const bool read = !history.empty() && readHistoryRecordAt(history, c->sequenceNo, r);
        shown += "card " + std::string(fieldView(*c, FieldTitle)) + " | "
            + std::string(fieldView(*c, FieldAvailability)) + " | "
            + std::string(fieldView(*c, FieldObtainedBy)) + " #" + std::to_string(c->studentEntry) + " | "
            + (read ? std::string(fixedText(r.learningMethods)) + " | "
                        + std::string(fixedText(r.validationTests))
                    : std::string("(sans historique)"))
            + "\n";
    }
    for (const char *student : { "LUCIE.CM2", "MARC.CM2" }) {
        const Bytes b = readBytes(folder + "/" + student);
        shown += std::string(student) + ":";
        for (std::size_t at = 0; at + kStudentHistoryEntrySize <= b.size(); at += kStudentHistoryEntrySize) {
            StudentHistoryEntry e;
            decodeStudentHistoryEntry(b.data() + at, e);
            shown += " [" + std::string(fixedText(e.title)) + (e.validatedYear ? " valid\xE9" : "") + "]";
        }
        shown += "\n";
    }
    return shown;
}

// A row whose writer works on card `card` of the opened school.
WriterRow schoolRow(
    const std::string &name, int card, bool (*write)(Session &, const std::function<void()> &))
{
    return { name, prepareSchool,
        [card, write](const std::string &folder, const std::function<void()> &start) {
            Session s;
            openSchool(s, folder + "/ecole.tvg", folder);
            s.ws.cards.currentCard = cardAt(s, card);
            return write(s, start);
        },
        [](const std::string &folder) { return shownByOpen(folder + "/ecole.tvg", folder); } };
}

std::vector<WriterRow> brevetWriterRows()
{
    std::vector<WriterRow> rows;
    rows.push_back(schoolRow("Prepared", 0, [](Session &s, const std::function<void()> &start) {
        s.platform.answers.push_back(MessageAnswer::Yes);
        start();
        prepareBrevet(s.ws);
        return fieldView(*s.ws.cards.currentCard, FieldObtainedBy) == "LUCIE.CM2";
    }));
    // MARC has no history file yet: the transaction makes it.
    rows.push_back(schoolRow("PreparedByANewStudent", 3, [](Session &s, const std::function<void()> &start) {
        s.ws.students.currentStudent = &s.ws.students.studentList.back();
        s.platform.answers.push_back(MessageAnswer::Yes);
        start();
        prepareBrevet(s.ws);
        return fieldView(*s.ws.cards.currentCard, FieldObtainedBy) == "MARC.CM2";
    }));
    rows.push_back(schoolRow("Validate", 1, [](Session &s, const std::function<void()> &start) {
        s.platform.answers.push_back(MessageAnswer::Yes);
        start();
        validateBrevet(s.ws);
        return fieldView(*s.ws.cards.currentCard, FieldObtainedBy).empty();
    }));
    rows.push_back(schoolRow("Unavailable", 1, [](Session &s, const std::function<void()> &start) {
        start();
        return markUnavailable(s.ws);
    }));
    rows.push_back(schoolRow("ComplementTexts", 2, [](Session &s, const std::function<void()> &start) {
        ComplementSession session(s.ws);
        session.load();
        start();
        return session.save(std::string("Nouvelles modalit\xE9s"), std::string("Nouvelles \xE9preuves"));
    }));
    rows.push_back({ "SaveAsHistoryCopy", prepareSchool,
        [](const std::string &folder, const std::function<void()> &start) {
            Session s;
            openSchool(s, folder + "/ecole.tvg", folder);
            s.platform.savePaths.push_back(folder + "/copie.tvg");
            start();
            return saveCardFileAs(s.ws) && s.platform.messages.empty();
        },
        [](const std::string &folder) { return shownByOpen(folder + "/copie.tvg", folder); } });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Brevets, WriterLoop, ::testing::ValuesIn(brevetWriterRows()), writerRowName);

} // namespace
} // namespace tav::test

// A class file: the input is "CM2.TCL", opened with the class command beside a sample
// card file. Every student is found by name; the last one becomes current, prepares and
// validates a brevet (writing its history file beside the class file), and the card
// file is saved and read back.
#include "fuzz/fuzz_support.h"

#include "session/brevet_commands.h"
#include "session/brevet_history_commands.h"
#include "session/student_commands.h"
#include "students/brevet_history.h"
#include "students/brevets.h"
#include "students/classes.h"

using namespace tav;
using namespace tav::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    sampleCardFiles();
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const std::string path = folder.file("fiches.tvg");
    writeSampleCardFiles(path);
    const std::string classPath = folder.file("CM2.TCL");
    writeFile(classPath, std::string_view(reinterpret_cast<const char *>(data), size));

    Session s;
    check(openWithCommand(s, path), "the sample card file opens");
    Workspace &ws = s.ws;
    s.platform.openPaths.push_back(classPath);
    check(openClass(ws), "a class file opens");
    const StudentState &st = ws.students;
    check(st.studentList.size() == size / kStudentRecordSize, "one student per whole record");
    check(st.currentStudent == (st.studentList.empty() ? nullptr : &st.studentList.front()),
        "the first student is current");
    for (const Student &student : st.studentList) {
        const std::string name(fixedText(student.name));
        const Student *found = findStudent(st, name);
        check(found && fixedText(found->name) == name, "a student is found by its name");
    }

    if (!st.studentList.empty()) {
        const std::string last(fixedText(st.studentList.back().name));
        s.studentDialogs.typedNames.push_back(last);
        check(chooseStudent(ws), "a student of the class can be chosen");
        check(fixedText(st.currentStudent->name) == last, "the chosen student is current");

        // The first free card is prepared by the current student, then validated.
        CardRecord *card = ws.cards.firstSorted();
        while (card && fieldView(*card, FieldAvailability) != kAvailable)
            card = CardList::nextSorted(card);
        check(card != nullptr, "the sample has a free card");
        ws.cards.currentCard = card;
        s.platform.answers = { MessageAnswer::Yes, MessageAnswer::Yes };
        const std::string studentFile = studentFileName(st, *st.currentStudent);
        const std::optional<std::string> studentPath = studentHistoryPath(st, *st.currentStudent);
        const std::string history = historyFilePath(ws);
        const std::size_t entriesBefore
            = studentPath ? readFile(*studentPath).size() / kStudentHistoryEntrySize : 0;
        prepareBrevet(ws);
        if (!studentPath) {
            // A name that is not a plain file name: refused, the card unchanged.
            check(fieldView(*card, FieldAvailability) == kAvailable
                    && fieldView(*card, FieldObtainedBy).empty(),
                "a refused preparation leaves the card as it was");
        } else {
            check(fieldView(*card, FieldObtainedBy) == std::string_view(studentFile).substr(0, 12),
                "the prepared card names the student's file");
            // The preparation is on disk: one more entry in the student's file, named by the
            // card's history record.
            check(readFile(*studentPath).size() / kStudentHistoryEntrySize == entriesBefore + 1,
                "the student's file holds the preparation");
            BrevetHistoryRecord record;
            check(readHistoryRecordAt(history, card->sequenceNo, record)
                    && fixedText(record.studentFile) == std::string_view(studentFile).substr(0, 12)
                    && record.studentEntry == card->studentEntry,
                "the history record names the student's entry");
            validateBrevet(ws);
            check(fieldView(*card, FieldObtainedBy).empty(), "the validated card names nobody");
            check(readHistoryRecordAt(history, card->sequenceNo, record)
                    && fixedText(record.studentFile).empty(),
                "the validation is on disk");
        }
        showStudentHistory(ws);
        checkAvailabilityMarks(ws.cards);
    }

    walkCardFile(s);
    saveAndCompare(s);
    folder.checkNothingOutside();
    return 0;
}

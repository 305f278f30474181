#pragma once
// What every fuzz target shares: a private folder for the files an input is split into,
// a running program (workspace with the test fakes of the platform, screen and dialogs),
// a check that stops the run on a broken invariant, and the walks the targets make over
// what they loaded.
#include "session/workspace.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fake_search_dialogs.h"
#include "support/fake_student_dialogs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tav::fuzz {

// Stops the run (a finding for the fuzzer, a failure for the replay test) when `ok` is false.
void check(bool ok, const char *what);

// The folder of one fuzzing process: <base>/work, emptied before each input. The base
// folder holds nothing else, so that a file written outside the work folder (a name read
// from a file that climbed out with ".." or a separator) is seen.
class FuzzFolder
{
public:
    static FuzzFolder &instance();
    const std::string &path() const { return work_; }
    std::string file(const std::string &name) const { return work_ + "/" + name; }
    // Removes every file of the work folder.
    void clear();
    // Checks that nothing was written beside the work folder.
    void checkNothingOutside() const;

private:
    FuzzFolder();
    std::string base_;
    std::string work_;
};

void writeFile(const std::string &path, std::string_view bytes);
std::string readFile(const std::string &path);

// Splits an input into `parts` pieces: every piece but the last is preceded by its length
// (16 bits, little-endian, cut to what is left); the last piece is the rest.
std::vector<std::string_view> splitInput(const std::uint8_t *data, std::size_t size, int parts);

// The running program as the main window starts it: a new card file in memory, data-entry
// mode off, every dialog scripted.
struct Session
{
    Session();
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    test::FakeSearchDialogs &searchDialogs = fakes.searchDialogs;
    test::FakeStudentDialogs &studentDialogs = fakes.studentDialogs;
    Workspace ws;
};

// Opens `path` with the program's Open command (the file dialog answers the path). True
// when the card file was loaded.
bool openWithCommand(Session &s, const std::string &path);

// Checks the card list's invariants: file order and its back links, the sorted order with
// every card once and its back links, level-0 ranks 1..n along the sorted order, the
// current card in the list, each card's run of offerer links naming that card.
void checkCardList(const CardList &list);

// Walks an open card file as a user would: every card forwards and backwards, Goto by the
// first card's number, a word search on a title, a search by number of brevets, the entry
// view with its value lists, and an edited title committed with the sort keys.
void walkCardFile(Session &s);

// Checks the availability marks: each availability text in use is carried by exactly one
// card's mark, and a card with an empty availability carries none.
void checkAvailabilityMarks(const CardList &list);

// A small card file made with the program's own writer: six cards, two of them prepared by
// ELEVEA.CM2 and ELEVEB.CM2, three with offerers. The bytes of the card file, of its two
// companions and of a brevet history file that agrees with it, made once.
struct SampleFiles
{
    std::string cards, offerers, links, history;
};
const SampleFiles &sampleCardFiles();
// Writes the sample at `path` (a ".tvg" path) with its companions and its history file.
void writeSampleCardFiles(const std::string &path);

// Saves the open file under its path, reopens it in a second session and checks that the
// same cards come back in the same order with the same texts and offerers.
void saveAndCompare(Session &s);

} // namespace tav::fuzz

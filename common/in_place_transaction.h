#pragma once
// Records written in place into several existing files as one transaction: after an
// interruption at any point (a write the disk refuses, a killed process), the files hold
// every change or none of them once the next open has completed the journal.
//
// Before the first change is written, a journal beside the files names each change: the
// file (relative to the journal's own folder), the offset, the file's size before, the
// bytes the change replaces and the new bytes. The changes are then written, each with one
// positioned write synced to the disk, and the journal is removed. A write refused while
// the process runs turns the journal into one that puts the old bytes back, before they
// are put back. The journal is written whole through a temporary file and a rename: it is
// either absent or complete.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tav {

struct InPlaceChange
{
    std::string path; // a regular file
    std::uint64_t offset = 0; // past the end, the file grows by zero bytes up to it
    std::vector<std::uint8_t> bytes;
    // A file that does not exist is created by the commit (once the journal names it), and
    // removed again when the old state is put back; otherwise it must exist.
    bool mayCreate = false;
};

struct InPlaceResult
{
    int error = 0; // 0: every change is written
    std::string failedPath; // the file that refused, when error is set
};

// Writes every change, or none: on a refusal the changes already written get their old
// bytes back (and a file its old size) before the error is answered. A single change is
// written without a journal, since one positioned write is either whole or absent.
InPlaceResult commitInPlace(const std::vector<InPlaceChange> &changes, const std::string &journalPath);

enum class InPlaceJournalState
{
    None, // no journal
    Completed, // the changes it named are written, the journal is removed
    PutBack, // the old bytes it named are back, the journal is removed
    NotFollowed, // not a journal of this user, cut short, too large or naming other files: left alone
    Failed, // a file refused the completion: the journal stays for the next open
};

struct InPlaceJournalOutcome
{
    InPlaceJournalState state = InPlaceJournalState::None;
    int error = 0;
};

// Whether a journal may change `size` bytes at `offset` of the file at `path`.
using InPlaceChangeCheck
    = std::function<bool(const std::string &path, std::uint64_t offset, std::size_t size)>;

// Completes (or undoes) what an interrupted commitInPlace left, then removes its journal.
// The journal is followed only when it is a regular file of the user who runs the program,
// no larger than a journal of `maxChanges` changes of `maxChangeSize` bytes can be, complete
// up to its end line, when `allowed` accepts every change it names, and when each file it
// names holds either the bytes the journal says it held before or the new ones. A file it
// names that no longer exists has nothing to complete.
InPlaceJournalOutcome completeInPlaceJournal(const std::string &journalPath,
    const InPlaceChangeCheck &allowed, std::size_t maxChanges, std::size_t maxChangeSize);

} // namespace tav

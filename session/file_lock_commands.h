#pragma once
// One program at a time on a card file: while a card file is open, its lock ".X.tvg.lock"
// beside it names the user, the machine, the process and the time (OwnerLock). Another
// program that opens the file is told who has it open and since when, and opens it
// read-only or not at all; a lock of another machine may be taken over by the user's choice.
// A read-only file refuses, with a message, every command that would write it, its history
// file or the offerers bank (the named command state `readOnly`).
#include "session/workspace.h"

#include <memory>
#include <string>

namespace tav {

class OwnerLock;

enum class LockedOpen
{
    ReadWrite, // the lock is taken (or cannot be made: the user was told the file is not protected)
    ReadOnly, // another program has it open: the user chose to read it only
    Refused, // the user chose not to open it
};

// Takes the lock of the card file at `path` before it is opened, asking the user when
// another program holds it. `lock` receives the lock taken (none when it could not be made
// or the file opens read-only). The lock the workspace already holds for that path is kept.
LockedOpen lockCardFileToOpen(Workspace &ws, const std::string &path, std::unique_ptr<OwnerLock> &lock);
// The file at the current path was opened: its lock (or none) replaces the lock of the file
// that was open, which is released, and the read-only state follows.
void adoptCardFileLock(Workspace &ws, std::unique_ptr<OwnerLock> lock, bool readOnly);
// No card file of a name is open any more (Nouveau): its lock is released.
void releaseCardFileLock(Workspace &ws);

// Before Enregistrer sous writes to `path`: takes its lock, unless another program has that
// file open (then the user is told and nothing is written: false). A lock that cannot be made
// leaves the save free (true, `lock` none).
bool lockCardFileToSaveAs(Workspace &ws, const std::string &path, std::unique_ptr<OwnerLock> &lock);

// In the read-only state: tells the user that nothing can be written and answers true (the
// caller stops). Otherwise answers false. Before the card file is written, the lock is
// checked too: a lock another program took over meanwhile (the user of another machine
// chose to) turns the file read-only, and the user is told who has it; a lock that was
// removed is taken again.
bool refusedAsReadOnly(Workspace &ws);

} // namespace tav

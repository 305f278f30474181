/*
 * Decides whether this program may write a card file, through an owner lock whose path is derived
 * from the card file's. The two lockCardFileTo functions put a newly taken lock in the caller's
 * pointer, and adoptCardFileLock moves it into the workspace only after the load or save
 * succeeded, so the file open until then keeps its own lock meanwhile. A permission that comes
 * with an empty pointer means that this program already holds the lock or that the file goes
 * unprotected. Before a save, refusedAsReadOnly checks ws.commands.readOnly and that the lock is
 * still ours.
 */
#include "session/file_lock_commands.h"

#include "common/file_io.h"
#include "common/owner_lock.h"

#include <cerrno>
#include <ctime>

namespace tav {
namespace {

// "par alice sur poste1 (programme 1234) depuis le 25/12/2026 à 19:30".
std::string holderText(const LockAttempt &found, bool sameMachine)
{
    const LockOwner &o = found.owner;
    std::string text;
    // An empty host means the holder could not be identified, so neither user nor machine is
    // named.
    if (o.host.empty())
        text = "par un programme inconnu";
    else {
        text = "par " + (o.user.empty() ? std::string("un utilisateur inconnu") : o.user) + " sur " + o.host;
        // A process number helps the user only on the machine where that process runs.
        if (sameMachine)
            text += " (programme " + std::to_string(o.pid) + ")";
    }
    // A time of zero or less counts as unknown and is left out.
    if (o.since > 0) {
        text += " depuis le " + lockTimeText(o.since);
        if (!sameMachine) {
            // The start time may come from another machine's clock. If that clock runs ahead, say
            // since = 1000 when it is 990 here, the age of -10 is shown as 0.
            const std::int64_t age = static_cast<std::int64_t>(std::time(nullptr)) - o.since;
            text += " (il y a " + lockAgeText(age < 0 ? 0 : age) + ")";
        }
    }
    return text;
}

std::string unavailableReason(const LockAttempt &a)
{
    // Tested before the error code, because something other than a file at the lock path is the
    // clearer explanation.
    if (a.notAFile)
        return "Ce n'est pas un fichier";
    return writeErrorText(a.error);
}

// Only warns: the callers go on and grant read-write access without a lock.
void reportUnprotected(
    Workspace &ws, const std::string &path, const std::string &lockPath, const LockAttempt &a)
{
    ws.platform.messageBox(MessageOwner::MainWindow,
        "Fichier non prot\xC3\xA9g\xC3\xA9\r\nLe verrou " + lockPath
            + " ne peut pas \xC3\xAAtre cr\xC3\xA9\xC3\xA9 : " + unavailableReason(a)
            + ".\r\nUn autre programme pourrait ouvrir et modifier ce fichier en m\xC3\xAAme temps.",
        path, MessageIcon::Warning, MessageButtons::Ok);
}

} // namespace

// Answers how the file may be opened, after asking the user where another program holds it. `lock`
// is filled only when the lock was taken here; the other ReadWrite answers leave it empty, which
// adoptCardFileLock has to tell apart.
LockedOpen lockCardFileToOpen(Workspace &ws, const std::string &path, std::unique_ptr<OwnerLock> &lock)
{
    lock.reset();
    const std::string lockPath = cardFileLockPath(path);
    if (ws.fileLock && ws.fileLock->held() && ws.fileLock->path() == lockPath)
        return LockedOpen::ReadWrite; // the file open now, opened again: its lock stays
    auto candidate = std::make_unique<OwnerLock>(lockPath);
    LockAttempt a = candidate->acquire();
    switch (a.state) {
    case LockState::Held:
        lock = std::move(candidate);
        return LockedOpen::ReadWrite;
    case LockState::Unavailable:
        // The file stays usable; the user knows it is not protected.
        reportUnprotected(ws, path, lockPath, a);
        return LockedOpen::ReadWrite;
    // The holder runs on this machine, so no takeover is offered: the choice is read-only or
    // nothing, and any answer but Yes refuses.
    case LockState::HeldHere:
        if (a.thisProcess)
            return LockedOpen::ReadWrite; // another workspace of this program holds it
        return ws.platform.messageBox(MessageOwner::MainWindow,
                   "Fichier d\xC3\xA9j\xC3\xA0 ouvert\r\n" + holderText(a, true)
                       + ".\r\nL'ouvrir en lecture seule ?",
                   path, MessageIcon::Question, MessageButtons::YesNo)
                == MessageAnswer::Yes
            ? LockedOpen::ReadOnly
            : LockedOpen::Refused;
    case LockState::HeldElsewhere:
        break;
    }
    // Another machine: its program may have ended without releasing the lock; the user
    // decides.
    switch (ws.platform.messageBox(MessageOwner::MainWindow,
        "Fichier d\xC3\xA9j\xC3\xA0 ouvert\r\n" + holderText(a, false)
            + ".\r\nSi ce programme ne tourne plus, le fichier peut \xC3\xAAtre repris.\r\n"
              "Oui : l'ouvrir en lecture seule\r\n"
              "Non : le reprendre pour le modifier\r\n"
              "Annuler : ne pas l'ouvrir",
        path, MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        return LockedOpen::ReadOnly;
    // No means taking the file over, which happens after the switch.
    case MessageAnswer::No:
        break;
    default:
        return LockedOpen::Refused;
    }
    // The lock may have changed hands while the question was on screen, so the takeover's own
    // result replaces the first one, and the messages below name the holder found now.
    a = candidate->takeOver();
    if (a.state == LockState::Held) {
        lock = std::move(candidate);
        return LockedOpen::ReadWrite;
    }
    if (a.state == LockState::Unavailable) {
        reportUnprotected(ws, path, lockPath, a);
        return LockedOpen::ReadWrite;
    }
    // Another program still has the lock after the attempt: the file is not opened, not even
    // read-only.
    ws.platform.messageBox(MessageOwner::MainWindow,
        "Reprise impossible\r\nLe fichier est ouvert " + holderText(a, a.state == LockState::HeldHere) + ".",
        path, MessageIcon::Exclamation, MessageButtons::Ok);
    return LockedOpen::Refused;
}

// Must be called once ws.currentPath names the new file, because the comparison below derives the
// lock path from it.
void adoptCardFileLock(Workspace &ws, std::unique_ptr<OwnerLock> lock, bool readOnly)
{
    // The file open now, opened again, keeps its lock; otherwise the lock of the file that
    // was open goes (none is held for a file read-only or not protected).
    const bool sameFile = ws.fileLock && ws.fileLock->path() == cardFileLockPath(ws.currentPath);
    // Opening "a.tvg" again while its lock is held arrives with an empty pointer, not read-only,
    // same path: the lock stays. Going on to an unprotected "b.tvg" also brings an empty pointer,
    // but the paths differ, so the assignment destroys the lock of "a.tvg".
    if (lock || readOnly || !sameFile)
        ws.fileLock = std::move(lock);
    ws.commands.readOnly = readOnly;
}

// Used when a new, unnamed file replaces the open one. The read-only mark has to go with the lock,
// or saves of the new file would be refused.
void releaseCardFileLock(Workspace &ws)
{
    ws.fileLock.reset();
    ws.commands.readOnly = false;
}

// Unlike an opening, this asks no question: a target held by another program is refused with a
// message. True with an empty `lock` means the save may go on without a new lock.
bool lockCardFileToSaveAs(Workspace &ws, const std::string &path, std::unique_ptr<OwnerLock> &lock)
{
    lock.reset();
    const std::string lockPath = cardFileLockPath(path);
    if (ws.fileLock && ws.fileLock->held() && ws.fileLock->path() == lockPath)
        return true;
    auto candidate = std::make_unique<OwnerLock>(lockPath);
    const LockAttempt a = candidate->acquire();
    if (a.state == LockState::Held) {
        lock = std::move(candidate);
        return true;
    }
    if (a.state == LockState::Unavailable || a.thisProcess)
        return true; // the save says whether the folder can be written
    ws.platform.messageBox(MessageOwner::MainWindow,
        "Enregistrement impossible\r\nCe fichier est ouvert " + holderText(a, a.state == LockState::HeldHere)
            + ".",
        path, MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
}

// Called before writing over the open file; true means the message was already shown and the
// caller must give up the save. It also finds out here that the lock was lost since the opening.
bool refusedAsReadOnly(Workspace &ws)
{
    LockOwner holder;
    // A file opened without protection has no lock to confirm, and its save goes on.
    if (!ws.commands.readOnly && ws.fileLock && !ws.fileLock->confirm(&holder)) {
        // The lock is taken again only when no holder is named; one that names a host belongs to
        // someone else and is left alone. If taking it again fails, the file turns read-only as
        // well.
        if (holder.host.empty() && ws.fileLock->acquire().state == LockState::Held)
            return false; // removed behind this program's back: taken again
        // Wraps the holder in the form holderText takes; passing false leaves out the process
        // number and adds the age.
        LockAttempt found;
        found.owner = holder;
        // From here on the workspace stays read-only, so later saves go straight to the message at
        // the end. Save As under another path remains possible, since it calls this check only for
        // the same path.
        ws.fileLock.reset();
        ws.commands.readOnly = true;
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Fichier repris par un autre programme\r\nIl est ouvert " + holderText(found, false)
                + ".\r\nLe fichier est maintenant en lecture seule : rien n'y est enregistr\xC3\xA9.",
            ws.currentPath, MessageIcon::Exclamation, MessageButtons::Ok);
        return true;
    }
    if (!ws.commands.readOnly)
        return false;
    ws.platform.messageBox(MessageOwner::MainWindow,
        "Fichier ouvert en lecture seule\r\nUn autre programme l'a ouvert : aucune modification ne peut y "
        "\xC3\xAAtre enregistr\xC3\xA9"
        "e.",
        ws.currentPath, MessageIcon::Exclamation, MessageButtons::Ok);
    return true;
}

} // namespace tav

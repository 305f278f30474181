#pragma once
// One running program at a time: a lock file in the user's runtime folder (the rules of
// OwnerLock). A lock left by a program that has ended (crashed, killed), one of another
// machine (the runtime folder is this machine's) and a symbolic link are taken over, so
// they never block the next start; whatever is not a file there is never opened. The
// folder can be set with the environment variable TAVORNE_RUNTIME_DIR.
#include "common/owner_lock.h"

#include <QString>

#include <memory>

namespace tav {

class Platform;

class SingleInstance
{
public:
    // The lock "tavorne.lock" in TAVORNE_RUNTIME_DIR when set, else in XDG_RUNTIME_DIR when
    // it names a folder, else in the runtime folder Qt gives.
    SingleInstance();
    explicit SingleInstance(const QString &folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    enum class Outcome
    {
        Acquired, // this program holds the lock (also when it already did)
        HeldElsewhere, // another running program holds it
        Unavailable, // the lock cannot be made (folder not creatable, no rights)
    };
    // True when the program may start: it holds the lock, or no lock can be made at all
    // (then a second program cannot be told apart, and refusing to start would lock the
    // user out: the start says so, reportUnprotectedStart). False only when another running
    // program of this machine holds the lock.
    bool acquire();
    // Why the lock could not be made (Unavailable), in the user's words (UTF-8).
    std::string unavailableReason() const;
    Outcome outcome() const { return outcome_; }
    bool held() const;
    void release();
    QString lockPath() const { return path_; }

    static QString defaultFolder();

private:
    QString path_;
    std::unique_ptr<OwnerLock> lock_;
    Outcome outcome_ = Outcome::Unavailable;
    LockAttempt attempt_;
};

// Tells the user that the program is already running: "Tavorne est déjà en cours
// d'exécution", caption "Lancement impossible", error icon, no owner.
void reportAlreadyRunning(Platform &platform);
// The same refusal for a start that was given a card file: the message names the file,
// which this start did not open.
void reportAlreadyRunning(Platform &platform, const QString &cardFile);
// A start that could not make its lock goes on, and says that a second start would not be
// refused: "Lancement non protégé", the lock's path and why, warning icon, no owner.
void reportUnprotectedStart(Platform &platform, const SingleInstance &instance);

} // namespace tav

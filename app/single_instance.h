#pragma once
// One running program at a time: a lock file in the user's runtime folder. A lock left
// by a program that has ended (crashed, killed) is taken over, so it never blocks the
// next start. The folder can be set with the environment variable TAVORNE_RUNTIME_DIR.
#include <QLockFile>
#include <QString>

#include <memory>

namespace tav {

class Platform;

class SingleInstance
{
public:
    // The lock "tavorne.lock" in TAVORNE_RUNTIME_DIR when set, else in the runtime folder.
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
    // user out). False only when another running program holds the lock.
    bool acquire();
    Outcome outcome() const { return outcome_; }
    bool held() const;
    void release();
    QString lockPath() const { return path_; }

    static QString defaultFolder();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    Outcome outcome_ = Outcome::Unavailable;
};

// Tells the user that the program is already running: "Tavorne est déjà en cours
// d'exécution", caption "Lancement impossible", error icon, no owner.
void reportAlreadyRunning(Platform &platform);
// The same refusal for a start that was given a card file: the message names the file,
// which this start did not open.
void reportAlreadyRunning(Platform &platform, const QString &cardFile);

} // namespace tav

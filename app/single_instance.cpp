#include "app/single_instance.h"

#include "app/start_file.h"
#include "platform/platform.h"

#include <QDir>
#include <QStandardPaths>

namespace tav {

QString SingleInstance::defaultFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TAVORNE_RUNTIME_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

SingleInstance::SingleInstance()
    : SingleInstance(defaultFolder())
{ }

SingleInstance::SingleInstance(const QString &folder)
    : path_(QDir(folder).absoluteFilePath(QStringLiteral("tavorne.lock")))
    , lock_(std::make_unique<QLockFile>(path_))
{
    // Staleness is judged by whether the holder still runs, never by the lock's age: a
    // program that runs for hours keeps its lock.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (lock_->isLocked()) {
        outcome_ = Outcome::Acquired;
    } else {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // tryLock removes a lock whose program is no longer running, then takes it.
        if (lock_->tryLock(0))
            outcome_ = Outcome::Acquired;
        else if (lock_->error() == QLockFile::LockFailedError)
            outcome_ = Outcome::HeldElsewhere;
        else
            outcome_ = Outcome::Unavailable;
    }
    return outcome_ != Outcome::HeldElsewhere;
}

bool SingleInstance::held() const
{
    return lock_->isLocked();
}

void SingleInstance::release()
{
    lock_->unlock();
}

void reportAlreadyRunning(Platform &platform)
{
    platform.messageBox(MessageOwner::None, "Tavorne est déjà en cours d'exécution", "Lancement impossible",
        MessageIcon::Error, MessageButtons::Ok);
}

void reportAlreadyRunning(Platform &platform, const QString &cardFile)
{
    platform.messageBox(MessageOwner::None, alreadyRunningText(cardFile), "Lancement impossible",
        MessageIcon::Error, MessageButtons::Ok);
}

} // namespace tav

#include "app/single_instance.h"

#include "app/start_file.h"
#include "common/file_io.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include <QDir>
#include <QStandardPaths>

namespace tav {

QString SingleInstance::defaultFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TAVORNE_RUNTIME_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // The user's runtime folder as the environment names it, even when its permissions are
    // wider than Qt wants for sockets: a second session given a folder of its own is told
    // apart from the first.
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && QFileInfo(xdg).isDir())
        return xdg;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

SingleInstance::SingleInstance()
    : SingleInstance(defaultFolder())
{ }

SingleInstance::SingleInstance(const QString &folder)
    : path_(QDir(folder).absoluteFilePath(QStringLiteral("tavorne.lock")))
    , lock_(std::make_unique<OwnerLock>(QFile::encodeName(path_).toStdString()))
{ }

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Staleness is judged by whether the holder still runs on this machine, never by the
    // lock's age: a program that runs for hours keeps its lock.
    attempt_ = lock_->acquire(true);
    switch (attempt_.state) {
    case LockState::Held:
        outcome_ = Outcome::Acquired;
        break;
    case LockState::HeldHere:
    case LockState::HeldElsewhere:
        outcome_ = Outcome::HeldElsewhere;
        break;
    case LockState::Unavailable:
        outcome_ = Outcome::Unavailable;
        break;
    }
    return outcome_ != Outcome::HeldElsewhere;
}

std::string SingleInstance::unavailableReason() const
{
    if (attempt_.notAFile)
        return "Ce n'est pas un fichier";
    if (attempt_.error == ENOENT || attempt_.error == ENOTDIR)
        return "Dossier introuvable";
    return writeErrorText(attempt_.error);
}

bool SingleInstance::held() const
{
    return lock_->held();
}

void SingleInstance::release()
{
    lock_->release();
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

void reportUnprotectedStart(Platform &platform, const SingleInstance &instance)
{
    platform.messageBox(MessageOwner::None,
        "Lancement non prot\xC3\xA9g\xC3\xA9\r\n" + QFile::encodeName(instance.lockPath()).toStdString()
            + "\r\n" + instance.unavailableReason()
            + "\r\nUn second lancement de Tavorne ne sera pas refus\xC3\xA9.",
        "Tavorne", MessageIcon::Warning, MessageButtons::Ok);
}

} // namespace tav

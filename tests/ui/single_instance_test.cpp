#include "app/single_instance.h"

#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tav {
namespace {

using Outcome = SingleInstance::Outcome;

Outcome acquired(SingleInstance &instance)
{
    const bool mayStart = instance.acquire();
    EXPECT_EQ(mayStart, instance.outcome() != Outcome::HeldElsewhere);
    return instance.outcome();
}

TEST(SingleInstance, SecondLockFailsWhileTheFirstIsHeld)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SingleInstance first(dir.path());
    SingleInstance second(dir.path());
    EXPECT_EQ(first.lockPath(), QDir(dir.path()).filePath(QStringLiteral("tavorne.lock")));

    ASSERT_EQ(acquired(first), Outcome::Acquired);
    EXPECT_TRUE(QFile::exists(first.lockPath()));
    EXPECT_EQ(acquired(second), Outcome::HeldElsewhere);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(acquired(first), Outcome::Acquired); // asking again keeps it

    first.release();
    EXPECT_FALSE(QFile::exists(first.lockPath()));
    EXPECT_EQ(acquired(second), Outcome::Acquired);
    EXPECT_EQ(acquired(first), Outcome::HeldElsewhere);
}

TEST(SingleInstance, LockOfAnEndedProgramDoesNotBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A pid that no longer runs: a finished child process.
    QProcess child;
    child.start(QStringLiteral("true"), {});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 deadPid = child.processId();
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_GT(deadPid, 0);

    // The lock a crashed run leaves behind: its pid, program name and host.
    QFile stale(QDir(dir.path()).filePath(QStringLiteral("tavorne.lock")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n');
    stale.close();

    SingleInstance next(dir.path());
    EXPECT_EQ(acquired(next), Outcome::Acquired);
    EXPECT_TRUE(next.held());
}

TEST(SingleInstance, FolderFromTheEnvironment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nested = QDir(dir.path()).filePath(QStringLiteral("run/tavorne"));
    const QByteArray saved = qgetenv("TAVORNE_RUNTIME_DIR");
    const bool hadSaved = qEnvironmentVariableIsSet("TAVORNE_RUNTIME_DIR");
    qputenv("TAVORNE_RUNTIME_DIR", QFile::encodeName(nested));
    {
        SingleInstance instance;
        EXPECT_EQ(instance.lockPath(), QDir(nested).filePath(QStringLiteral("tavorne.lock")));
        // A missing folder is made.
        EXPECT_EQ(acquired(instance), Outcome::Acquired);
        EXPECT_TRUE(QFile::exists(instance.lockPath()));
    }
    if (hadSaved)
        qputenv("TAVORNE_RUNTIME_DIR", saved);
    else
        qunsetenv("TAVORNE_RUNTIME_DIR");
}

TEST(SingleInstance, LockThatCannotBeMadeIsNotAnotherProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(QDir(dir.path()).filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder would have to be inside a plain file.
    SingleInstance instance(QDir(file.fileName()).filePath(QStringLiteral("run")));
    EXPECT_EQ(acquired(instance), Outcome::Unavailable);
    EXPECT_FALSE(instance.held());
}

TEST(SingleInstance, AlreadyRunningMessage)
{
    test::FakePlatform platform;
    reportAlreadyRunning(platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.front(),
        (test::RecordedMessage { MessageOwner::None,
            "Tavorne est d\xC3\xA9j\xC3\xA0 en cours d'ex\xC3\xA9"
            "cution",
            "Lancement impossible", MessageIcon::Error, MessageButtons::Ok }));
}

} // namespace
} // namespace tav

/*
 * Checks the lock file that keeps a second copy of the program from starting in the same runtime
 * folder. Most cases make a temporary folder, place one or two SingleInstance objects on it and
 * compare the outcome of acquire(): acquired, held elsewhere, or unavailable, where the start goes
 * on without a lock. Two objects in this one process play the part of two running programs. The
 * environment cases change variables shared by the whole process, so they save them first and put
 * them back. The messages shown to the user are read from a fake platform.
 */
#include "app/single_instance.h"

#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {
namespace {

using Outcome = SingleInstance::Outcome;

// Takes the lock and checks that the two answers agree: acquire() returns false for HeldElsewhere
// and true otherwise. Unavailable therefore still lets the program start.
Outcome acquired(SingleInstance &instance)
{
    const bool mayStart = instance.acquire();
    EXPECT_EQ(mayStart, instance.outcome() != Outcome::HeldElsewhere);
    return instance.outcome();
}

// Follows the lock through its life: taken, refused to a second object, asked for again by its
// holder, released, then taken by the other.
TEST(SingleInstance, SecondLockFailsWhileTheFirstIsHeld)
{
    // Declared before the instances so that it is destroyed after them; the folder is deleted only
    // once they are gone.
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
    // The file itself must go on release, not just the claim on it. The roles are then reversed to
    // show that the former holder gets no preference.
    EXPECT_FALSE(QFile::exists(first.lockPath()));
    EXPECT_EQ(acquired(second), Outcome::Acquired);
    EXPECT_EQ(acquired(first), Outcome::HeldElsewhere);
}

// A lock left by a crash must not refuse later starts: its pid no longer runs, so the next
// instance takes it over.
TEST(SingleInstance, LockOfAnEndedProgramDoesNotBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A pid that no longer runs: a finished child process.
    QProcess child;
    child.start(QStringLiteral("true"), {});
    ASSERT_TRUE(child.waitForStarted());
    // Read while the child is known to have started, because QProcess returns 0 once the process
    // has ended.
    const qint64 deadPid = child.processId();
    // Waiting also reaps the child, so the pid does not linger as a zombie that would still seem
    // to exist.
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_GT(deadPid, 0);

    // The lock a crashed run leaves behind: its pid, program name and host.
    QFile stale(QDir(dir.path()).filePath(QStringLiteral("tavorne.lock")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The host written is this machine's, since a pid can be looked up only on the machine that
    // gave it.
    stale.write(QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n');
    // Closing flushes the text to disk before the instance reads it.
    stale.close();

    SingleInstance next(dir.path());
    EXPECT_EQ(acquired(next), Outcome::Acquired);
    EXPECT_TRUE(next.held());
}

TEST(SingleInstance, FolderFromTheEnvironment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither "run" nor "run/tavorne" exists yet, so two levels have to be created.
    const QString nested = QDir(dir.path()).filePath(QStringLiteral("run/tavorne"));
    // qgetenv returns an empty array both for an unset variable and for an empty one, so whether
    // it was set is kept apart. Until the variable is restored the checks are EXPECTs: a failed
    // ASSERT would leave the test with the variable still changed.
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

// Two sessions given runtime folders of their own by XDG_RUNTIME_DIR each have their lock,
// whatever the folders' permissions.
TEST(SingleInstance, FolderFromXdgRuntimeDir)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Mode 755, wider than the owner-only folder that QTemporaryDir makes.
    ASSERT_TRUE(QFile::setPermissions(dir.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QByteArray savedTavorne = qgetenv("TAVORNE_RUNTIME_DIR");
    const bool hadTavorne = qEnvironmentVariableIsSet("TAVORNE_RUNTIME_DIR");
    const QByteArray savedXdg = qgetenv("XDG_RUNTIME_DIR");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    // Removed so that XDG_RUNTIME_DIR alone can decide the answer.
    qunsetenv("TAVORNE_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    EXPECT_EQ(SingleInstance::defaultFolder(), dir.path());
    // No else is needed here: if the variable was absent before, it has stayed unset.
    if (hadTavorne)
        qputenv("TAVORNE_RUNTIME_DIR", savedTavorne);
    if (hadXdg)
        qputenv("XDG_RUNTIME_DIR", savedXdg);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

// A folder that cannot be created gives Unavailable, not HeldElsewhere. A plain file in the path
// makes creation fail whatever the user's rights, even for root, which a permission-based setup
// would not.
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

// Whatever stands where the lock goes, the start answers within a second: a pipe, a
// folder or a device is never opened and the start goes on unprotected, saying so in French;
// a dangling link and another machine's lock never refuse a start.
TEST(SingleInstance, WhatStandsWhereTheLockGoesNeverBlocksNorRefusesForEver)
{
    struct Case
    {
        const char *name;
        std::function<void(const std::string &lock)> make;
        Outcome expected;
    };
    // Each entry puts its obstacle at the lock path before acquire() runs. The link points to a
    // ".parti" name that is never created, so following it finds nothing.
    const std::vector<Case> cases = {
        { "a named pipe", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
            Outcome::Unavailable },
        { "a folder", [](const std::string &p) { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(p))); },
            Outcome::Unavailable },
        { "a dangling link",
            [](const std::string &p) { ASSERT_EQ(::symlink((p + ".parti").c_str(), p.c_str()), 0); },
            Outcome::Acquired },
        { "the lock of another machine",
            [](const std::string &p) {
                // Another layout than the three plain lines used above, naming a host other than
                // this one; the expected outcome is that the lock is taken over.
                QFile f(QString::fromStdString(p));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("Tavorne\nuser=bob\nhost=poste-distant\npid=1\nsince=1766000000\n");
            },
            Outcome::Acquired },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        SingleInstance instance(dir.path());
        const std::string lock = QFile::encodeName(instance.lockPath()).toStdString();
        c.make(lock);
        QElapsedTimer clock;
        clock.start();
        // Runs on a thread of its own so that a blocked open cannot hang the test before the time
        // is checked.
        auto pending = std::async(std::launch::async, [&] { return acquired(instance); });
        if (pending.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            ADD_FAILURE() << "the start blocked";
            // Opening a pipe for writing wakes a reader stuck in its own open. Without this,
            // pending.get() would wait for ever. O_NONBLOCK keeps this call from blocking in turn
            // when there is no reader.
            const int fd = ::open(lock.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        // get() also waits for the thread to finish, so the instance is no longer in use there
        // when the lines below read it.
        EXPECT_EQ(pending.get(), c.expected);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(instance.held(), c.expected == Outcome::Acquired);
        if (c.expected == Outcome::Unavailable) {
            test::FakePlatform platform;
            reportUnprotectedStart(platform, instance);
            ASSERT_EQ(platform.messages.size(), 1u);
            // The message carries the lock path, and its accents are UTF-8 bytes: \xC3\xA9 is é.
            EXPECT_EQ(platform.messages[0],
                (test::RecordedMessage { MessageOwner::None,
                    "Lancement non prot\xC3\xA9g\xC3\xA9\r\n" + lock
                        + "\r\nCe n'est pas un fichier\r\nUn second lancement de Tavorne ne sera pas "
                          "refus\xC3\xA9.",
                    "Tavorne", MessageIcon::Warning, MessageButtons::Ok }));
        } else {
            // The next start, while this one runs, is refused.
            SingleInstance second(dir.path());
            EXPECT_EQ(acquired(second), Outcome::HeldElsewhere);
        }
    }
}

TEST(SingleInstance, AlreadyRunningMessage)
{
    test::FakePlatform platform;
    reportAlreadyRunning(platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    // The literal is split before "cution" because c would be read as one more hexadecimal digit
    // of \xA9.
    EXPECT_EQ(platform.messages.front(),
        (test::RecordedMessage { MessageOwner::None,
            "Tavorne est d\xC3\xA9j\xC3\xA0 en cours d'ex\xC3\xA9"
            "cution",
            "Lancement impossible", MessageIcon::Error, MessageButtons::Ok }));
}

} // namespace
} // namespace tav

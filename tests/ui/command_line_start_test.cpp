// Starts the real program offscreen, as a desktop does when a card file is opened with it,
// and reads back what its window and message boxes show.
#include "app/single_instance.h"
#include "app/start_file.h"

#include "support/fake_platform.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Runs the built program as a separate process in a temporary folder and checks the text it leaves
// about its screen, together with its exit code. The fixture writes card files into that folder,
// start() launches the program there and returns a ProgramRun, and the tests compare its lines
// with the expected title, fields and messages. Files must be written before start(), which blocks
// until the process ends. The last test needs no process: it calls cardFileArgument() directly on
// argument lists.
struct ProgramRun
{
    // Stays -1 when the program did not end in time or crashed, so it cannot be taken for the 0 or
    // 1 the tests expect.
    int exitCode = -1;
    QStringList lines; // what the screen showed, one line per widget or message
};

class CommandLineStart : public ::testing::Test
{
protected:
    test::TempDir dir;

    QString file(const std::string &name) const { return QString::fromStdString(dir.file(name)); }

    // Blocks until the program has ended, so a test may call it several times in a row; every run
    // shares the fixture's folder.
    ProgramRun start(const QStringList &arguments)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The same "run" folder goes to both variables, so an instance already running on the
        // desktop does not count here. SecondStartIsRefusedAndNamesItsFile takes this very folder
        // to play the first instance.
        env.insert(QStringLiteral("TAVORNE_RUNTIME_DIR"), file("run"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), file("run"));
        env.insert(QStringLiteral("TAVORNE_DESCRIBE_TO"), file("screen.txt"));
        program.setProcessEnvironment(env);
        // Relative arguments such as "cartes.tvg" are resolved from here, not from the folder the
        // tests were started in.
        program.setWorkingDirectory(QString::fromStdString(dir.path().string()));
        program.start(QStringLiteral(TAVORNE_PATH), arguments);
        ProgramRun run;
        // After 30 seconds the process is killed and waited for, so that none outlives the test.
        // The returned run then has no lines, which stops callers at their check for an empty
        // list.
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            return run;
        }
        // exitCode() means nothing after a crash, hence the -1.
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        QFile screen(file("screen.txt"));
        if (screen.open(QIODevice::ReadOnly))
            run.lines = QString::fromUtf8(screen.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The next start() in the same test would otherwise read this run's text if its own
        // program wrote none.
        QFile::remove(file("screen.txt"));
        return run;
    }

    // Cards "Jardinier" then "\xC9quitation" in file order, "\xC9quitation" first in the sorted
    // order, offered by "Centre \xE9questre".
    void writeCardFile(const std::string &name)
    {
        test::CardFileLayout layout;
        layout.cards.push_back(test::simpleCard(0, "Jardinier", "     1"));
        layout.cards.push_back(test::simpleCard(1, "\xC9quitation", "     2"));
        // Ranks run against file order: the card at index 1 has rank 1, so it is the one shown
        // first. A program that showed the file's first record would give "Jardinier" and fail.
        layout.cards[0].levelRank[0] = 2;
        layout.cards[1].levelRank[0] = 1;
        layout.cards[1].fields[5] = "CAMILLE.CM2";
        layout.cards[1].offererLinks = 1;
        layout.cards[1].firstLinkNo = 1;
        layout.offerers = { { "Centre \xE9questre", 1 } };
        layout.links = { { 1, 2, 1 } };
        layout.write(dir.file(name));
    }
};

TEST_F(CommandLineStart, CardFileArgumentIsOpenAndItsFirstCardShown)
{
    writeCardFile("cartes.tvg");
    writeCardFile("ATELIER.TVG");
    struct Case
    {
        QString argument; // as the desktop or a shell gives it
        QString opened;
    };
    // Three ways of giving a path must all end in the full, cleaned path in the title:
    // "./sous/../ATELIER.TVG" is shown as the folder's ATELIER.TVG.
    const Case cases[] = {
        { file("cartes.tvg"), file("cartes.tvg") },
        { QStringLiteral("cartes.tvg"), file("cartes.tvg") }, // relative to the working folder
        { QStringLiteral("./sous/../ATELIER.TVG"), file("ATELIER.TVG") },
    };
    // The folder must exist because some systems walk through "sous" before going back up with
    // "..".
    QDir(QString::fromStdString(dir.path().string())).mkdir(QStringLiteral("sous"));
    for (const Case &c : cases) {
        const ProgramRun run = start({ c.argument });
        EXPECT_EQ(run.exitCode, 0) << c.argument.toStdString();
        ASSERT_FALSE(run.lines.isEmpty()) << c.argument.toStdString();
        EXPECT_EQ(run.lines.first(), QStringLiteral("Titre: Tavornex  [%1]").arg(c.opened));
        EXPECT_TRUE(run.lines.contains(QStringLiteral("Intitulé :: Équitation")))
            << run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.lines.contains(QStringLiteral("Obtenu par :: CAMILLE.CM2")));
        EXPECT_TRUE(run.lines.contains(QStringLiteral("Offreurs :: Centre équestre")));
        EXPECT_FALSE(run.lines.join('\n').contains(QStringLiteral("Message:")));
    }
}

// A file large enough for the progress window, whose events let the description's turn
// come during the Open: the description waits for the Open and shows the file's first card.
TEST_F(CommandLineStart, TheDescriptionWaitsForTheOpenOfALargeFile)
{
    test::CardFileLayout layout;
    constexpr int kCards = 3000;
    for (int i = 0; i < kCards; ++i) {
        // 3,000 fits the 16-bit number. Card 0 gets rank 3000 and card 2999 gets rank 1, so "Fiche
        // 2999" is the title expected below.
        layout.cards.push_back(test::simpleCard(static_cast<std::uint16_t>(i), "Fiche " + std::to_string(i)));
        layout.cards.back().levelRank[0] = static_cast<std::uint16_t>(kCards - i); // the last card first
    }
    layout.write(dir.file("grand.tvg"));
    const ProgramRun run = start({ file("grand.tvg") });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.first(), QStringLiteral("Titre: Tavornex  [%1]").arg(file("grand.tvg")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("Intitulé :: Fiche %1").arg(kCards - 1)))
        << run.lines.join('\n').toStdString();
}

TEST_F(CommandLineStart, RefusedFileIsReportedAndTheNewFileStays)
{
    writeCardFile("bon.tvg");
    test::Bytes damaged = test::readBytes(dir.file("bon.tvg"));
    // One extra byte at the end is enough for the file to be refused, although all that precedes
    // it is valid.
    damaged.push_back(0);
    test::writeBytes(dir.file("abime.tvg"), damaged);
    // A folder bearing a card file's name exists but cannot be read as one; it gives the reason
    // for a bad structure, not the one for a missing file.
    QDir(QString::fromStdString(dir.path().string())).mkdir(QStringLiteral("dossier.tvg"));
    struct Case
    {
        std::string name;
        QString reason;
    };
    const Case cases[] = {
        { "abime.tvg", QStringLiteral("Structure de fichier incompatible") },
        { "absent.tvg", QStringLiteral("Fichier introuvable") },
        { "dossier.tvg", QStringLiteral("Structure de fichier incompatible") },
    };
    for (const Case &c : cases) {
        const ProgramRun run = start({ file(c.name) });
        ASSERT_FALSE(run.lines.isEmpty()) << c.name;
        // The message stands above the window of the new empty file.
        EXPECT_EQ(run.lines.first(), QStringLiteral("Titre: Tavornex  [Nouveau.tvg]")) << c.name;
        // The line joins the message's caption, here the full path, and its text with " | "; " / "
        // stands where the text changes line.
        EXPECT_TRUE(run.lines.contains(
            QStringLiteral("Message: %1 | Chargement impossible / %2").arg(file(c.name), c.reason)))
            << run.lines.join('\n').toStdString();
        // The new file's card has an empty title. The line still holds its label, so
        // SkipEmptyParts keeps it.
        EXPECT_TRUE(run.lines.contains(QStringLiteral("Intitulé :: "))) << c.name;
    }
}

TEST_F(CommandLineStart, WithoutArgumentTheNewFileIsShown)
{
    const ProgramRun run = start({});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.first(), QStringLiteral("Titre: Tavornex  [Nouveau.tvg]"));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("Disponibilité :: disponible")));
    EXPECT_FALSE(run.lines.join('\n').contains(QStringLiteral("Message:")));
}

TEST_F(CommandLineStart, SecondStartIsRefusedAndNamesItsFile)
{
    writeCardFile("cartes.tvg");
    // Held by the test process until the end of the test, so both starts below find the folder
    // taken.
    SingleInstance running(file("run"));
    ASSERT_TRUE(running.acquire());
    ASSERT_EQ(running.outcome(), SingleInstance::Outcome::Acquired);

    ProgramRun run = start({ QStringLiteral("cartes.tvg") });
    EXPECT_EQ(run.exitCode, 1);
    // The whole list is compared: the message is the only line, so no main window was described.
    // The relative argument is reported with its full path.
    EXPECT_EQ(run.lines,
        QStringList {
            QStringLiteral("Message: Lancement impossible | Tavorne est déjà en cours d'exécution / "
                           "Fichier non ouvert : %1")
                .arg(file("cartes.tvg")) });

    // With no file asked for, the message loses its second part.
    run = start({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines,
        QStringList {
            QStringLiteral("Message: Lancement impossible | Tavorne est déjà en cours d'exécution") });
}

TEST(CardFileArgument, FirstPlainArgumentAfterTheOptions)
{
    struct Case
    {
        QStringList arguments;
        QString file;
    };
    // The first element is the program's name and is skipped, as are options and empty arguments.
    // After "--" a leading dash no longer marks an option, so "-a.tvg" is a file; of "a.tvg" and
    // "b.tvg" the first wins.
    const Case cases[] = {
        { { "tavorne" }, {} },
        { { "tavorne", "a.tvg" }, "a.tvg" },
        { { "tavorne", "-x", "a.tvg", "b.tvg" }, "a.tvg" },
        { { "tavorne", "--", "-a.tvg" }, "-a.tvg" },
        { { "tavorne", "", "a.tvg" }, "a.tvg" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(cardFileArgument(c.arguments), c.file) << c.arguments.join(' ').toStdString();
}

} // namespace
} // namespace tav

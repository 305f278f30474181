// The dialogs of the banks, the classification, the searches and the printing, opened from
// the running window's menus on the demo folder, read as a screen reader reads them: each
// has its caption as window title, and each edit, combo box and list carries a name.
#include "app/main_window.h"
#include "modal_helper.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace test;

bool insideCombo(const QWidget *w, const QWidget *top)
{
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// The edits, combo boxes and lists of `dialog` that have no accessible name, by object name
// and class.
QStringList unnamedControls(QWidget *dialog)
{
    QStringList out;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QTextEdit *>(w);
        if (!control || insideCombo(w, dialog))
            continue;
        if (w->accessibleName().trimmed().isEmpty())
            out << QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
    }
    return out;
}

struct Seen
{
    bool shown = false;
    QString title;
    QStringList unnamed;
};

// Closes a dialog the way a user would leave it without a change.
void leave(QWidget *d)
{
    if (auto *cancel = d->findChild<QAbstractButton *>("2"); cancel && cancel->isEnabled())
        cancel->click();
    else if (auto *dialog = qobject_cast<QDialog *>(d))
        dialog->reject();
    else
        d->close();
}

// Triggers the command `id` and reads the first modal window it shows.
Seen readDialogOf(MainWindow *w, int id)
{
    Seen seen;
    onNextModal([&seen](QWidget *d) {
        seen.shown = true;
        seen.title = d->windowTitle();
        seen.unnamed = unnamedControls(d);
        leave(d);
    });
    w->action(id)->trigger();
    // A command that shows nothing leaves the reader queued: let it report and stop.
    waitFor([&seen] { return seen.shown; }, 6000);
    return seen;
}

class DialogsReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QProcess tool;
        tool.start(QStringLiteral(TAVORNE_TOOL_PATH),
            { QStringLiteral("demo"), QString::fromStdString(dir.file("demo")) });
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0);
        w = new MainWindow(&platform);
        w->show();
        platform.openPaths.push_back(dir.file("demo/demo.tvg"));
        w->dispatch(102);
        ASSERT_GT(w->workspace().cards.cardCount, 1u);
    }
    void TearDown() override
    {
        w->workspace().cards.fileModified = false;
        platform.answers.assign(8, MessageAnswer::No);
        w->close();
        delete w;
    }

    // A selection by cotation, from the mark position of the demo file: the codes "BR F…".
    void selectCodesF()
    {
        onNextModal([](QWidget *d) {
            d->findChild<QLineEdit *>("101")->setText(QStringLiteral("F"));
            d->findChild<QAbstractButton *>("1")->click();
        });
        w->action(409)->trigger();
    }

    TempDir dir;
    FakePlatform platform;
    MainWindow *w = nullptr;
};

TEST_F(DialogsReading, EveryNewDialogHasItsCaptionAndNamedControls)
{
    w->dispatch(205); // data-entry mode: the bank and classification commands
    struct Case
    {
        int id;
        QString caption;
    };
    const Case cases[] = {
        { 801, QStringLiteral("Ouvrir un fichier") },
        { 802, QStringLiteral("Ouvrir un fichier") },
        { 803, QStringLiteral("Configuration des banques") },
        { 301, QStringLiteral("Offreurs") },
        { 302, QStringLiteral("Lien entre offreurs") },
        { 305, QStringLiteral("Offreurs liés") },
        { 304, QStringLiteral("Cotation") },
        { 405, QStringLiteral("Sélection par offreurs") },
        { 409, QStringLiteral("Sélection par la Cotation") },
        { 401, QStringLiteral("Critères de sélection") },
        { 105, QStringLiteral("Impression des fiches") },
        { 108, QStringLiteral("Impression des fiches") },
        { 150, QStringLiteral("Impression des étiquettes") },
        { 106, QStringLiteral("Imprimante sélectionnée") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(w->action(c.id)->isEnabled());
        const Seen seen = readDialogOf(w, c.id);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, c.caption);
        EXPECT_TRUE(seen.unnamed.isEmpty()) << seen.unnamed.join(", ").toStdString();
    }
}

TEST_F(DialogsReading, HistoryAndLevelDialogsOfASelection)
{
    selectCodesF();
    ASSERT_EQ(w->workspace().cards.currentLevel, 1);

    struct Case
    {
        int id;
        QString caption;
    };
    const Case cases[] = {
        { 402, QStringLiteral("Historique de la recherche") },
        { 408, QStringLiteral("Modifier le niveau") },
        { 109, QStringLiteral("Impression en Sélection") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(w->action(c.id)->isEnabled());
        const Seen seen = readDialogOf(w, c.id);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, c.caption);
        EXPECT_TRUE(seen.unnamed.isEmpty()) << seen.unnamed.join(", ").toStdString();
    }
}

// The windows the dialogs open from their own buttons: the code picker of the cotation
// search, the links of an offerer, the history of the levels and the preview of a printout.
TEST_F(DialogsReading, WindowsOpenedFromTheDialogs)
{
    struct Case
    {
        int id;
        QString button;
        QString typed; // into edit 101 before the button, when not empty
        QString caption;
    };
    const Case cases[] = {
        { 409, QStringLiteral("110"), {}, QStringLiteral("Classification") },
        { 405, QStringLiteral("112"), QStringLiteral("Conservatoire de musique"),
            QStringLiteral("Conservatoire de musique") },
        { 105, QStringLiteral("113"), {}, QStringLiteral("Aperçu - Tavorne") },
        { 408, QStringLiteral("110"), {}, QStringLiteral("Historique de la recherche") },
        { 402, QStringLiteral("110"), {}, QStringLiteral("Imprimer") },
    };
    selectCodesF();
    ASSERT_EQ(w->workspace().cards.currentLevel, 1);
    platform.inputs.push_back(std::nullopt); // the name asked before the history prints
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Seen seen;
        onNextModal([&](QWidget *d) {
            if (!c.typed.isEmpty())
                d->findChild<QLineEdit *>("101")->setText(c.typed);
            onNextModal(
                [&seen](QWidget *inner) {
                    seen.shown = true;
                    seen.title = inner->windowTitle();
                    seen.unnamed = unnamedControls(inner);
                    if (auto *dialog = qobject_cast<QDialog *>(inner))
                        dialog->reject();
                },
                d);
            d->findChild<QAbstractButton *>(c.button)->click();
            leave(d);
        });
        w->action(c.id)->trigger();
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, c.caption);
        EXPECT_TRUE(seen.unnamed.isEmpty()) << seen.unnamed.join(", ").toStdString();
    }
}

} // namespace
} // namespace tav

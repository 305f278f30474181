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
        w->dispatch(cmd::Open);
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
        w->action(cmd::SearchCotation)->trigger();
    }

    TempDir dir;
    FakePlatform platform;
    MainWindow *w = nullptr;
};

TEST_F(DialogsReading, EveryNewDialogHasItsCaptionAndNamedControls)
{
    w->dispatch(cmd::DataEntryMode); // data-entry mode: the bank and classification commands
    struct Case
    {
        int id;
        QString caption;
    };
    const Case cases[] = {
        { cmd::OfferersBank, QStringLiteral("Ouvrir un fichier") },
        { cmd::ClassificationBank, QStringLiteral("Ouvrir un fichier") },
        { cmd::BanksConfiguration, QStringLiteral("Configuration des banques") },
        { cmd::CardOfferers, QStringLiteral("Offreurs") },
        { cmd::LinkOfferers, QStringLiteral("Lien entre offreurs") },
        { cmd::LinkedOfferers, QStringLiteral("Offreurs liés") },
        { cmd::Classification, QStringLiteral("Cotation") },
        { cmd::SearchOfferers, QStringLiteral("Sélection par offreurs") },
        { cmd::SearchCotation, QStringLiteral("Sélection par la Cotation") },
        { cmd::SearchOther, QStringLiteral("Critères de sélection") },
        { cmd::PrintComplete, QStringLiteral("Impression des fiches") },
        { cmd::PrintQuarters, QStringLiteral("Impression des fiches") },
        { cmd::PrintLabels, QStringLiteral("Impression des étiquettes") },
        { cmd::PrinterSetup, QStringLiteral("Imprimante sélectionnée") },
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
        { cmd::SearchHistory, QStringLiteral("Historique de la recherche") },
        { cmd::ModifyLevel, QStringLiteral("Modifier le niveau") },
        { cmd::PrintPartial, QStringLiteral("Impression en Sélection") },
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
        { cmd::SearchCotation, QStringLiteral("110"), {}, QStringLiteral("Classification") },
        { cmd::SearchOfferers, QStringLiteral("112"), QStringLiteral("Conservatoire de musique"),
            QStringLiteral("Conservatoire de musique") },
        { cmd::PrintComplete, QStringLiteral("113"), {}, QStringLiteral("Aperçu - Tavorne") },
        { cmd::ModifyLevel, QStringLiteral("110"), {}, QStringLiteral("Historique de la recherche") },
        { cmd::SearchHistory, QStringLiteral("110"), {}, QStringLiteral("Imprimer") },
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

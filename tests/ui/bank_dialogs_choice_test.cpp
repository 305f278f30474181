// The one "Dialog_12" (Ouvrir un fichier) of menus 801 and 802 driven as a user does: the
// same list in French order, the same names hidden, the same comparison as the file lookup;
// and "Enlever" and "Supp Liste", after which nothing stays selected.
#include "core/classification_fixture.h"
#include "core/offerer_fixture.h"

#include "banks/ui/card_offerers_dialog.h"
#include "banks/ui/offerer_links_dialog.h"
#include "banks/ui/qt_classification_dialogs.h"
#include "banks/ui/qt_offerer_dialogs.h"
#include "session/classification_commands.h"
#include "session/offerer_bank_commands.h"
#include "ui/accessible_names.h"
#include "ui/modal_helper.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

template <typename T> T *child(QWidget *w, const char *id)
{
    T *c = w->findChild<T *>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}
void click(QWidget *w, const char *id)
{
    child<QAbstractButton>(w, id)->click();
}
QStringList lines(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
void select(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.front(), QItemSelectionModel::ClearAndSelect);
}
// Types a text, accented letters included, as the keyboard would insert it.
void type(QWidget *w, const char *id, const QString &text)
{
    auto *edit = child<QLineEdit>(w, id);
    edit->clear();
    edit->insert(text);
}

struct BankChooserTest : ::testing::Test
{
    QtOffererDialogs offererDialogs { nullptr };
    QtClassificationDialogs classificationDialogs { nullptr };
    ClassificationFixture f { offererDialogs, classificationDialogs };

    // For each extension: éléments, stdmcle or stdclass, Zoo, abc and a name of 13 characters.
    void writeFiles(const char *ext, const char *standard)
    {
        for (const std::string &base : { std::string("\xC3\xA9l\xC3\xA9ments"), std::string(standard),
                 std::string("Zoo"), std::string("abc"), std::string("\xC3\xA9l\xC3\xA9ments1") }) {
            if (std::string(ext) == ".tmc")
                writeBytes(f.dir.file(base + ext), bankBytes({ "Offreur de " + base }));
            else
                BankLayout { 1, {}, {}, { "A Arts" } }.write(f.dir.file(base + ext));
        }
    }
    void openCardFile()
    {
        CardFileLayout layout;
        layout.cards.push_back(simpleCard(1, "Brevet"));
        f.open(layout);
        ASSERT_EQ(f.ws.currentPath, f.dir.file("fiches.tvg"));
    }
};

// 801 and 802 show one dialog: the same caption, controls and French order, the names too
// long for the header left out, and a name in accented capitals accepted for its file.
TEST_F(BankChooserTest, OffererAndClassificationBanksAreChosenInOneDialog)
{
    writeFiles(".tmc", "stdmcle");
    writeFiles(".tcs", "stdclass");
    openCardFile();
    struct Run
    {
        const char *ext;
        void (*command)(Workspace &);
    };
    for (const Run &run : { Run { ".tmc", chooseOffererBank }, Run { ".tcs", chooseClassificationBank } }) {
        SCOPED_TRACE(run.ext);
        const QString e = QString::fromLatin1(run.ext);
        const QString standard = e == ".tmc" ? QStringLiteral("stdmcle") : QStringLiteral("stdclass");
        bool seen = false;
        onNextModal([&](QWidget *w) {
            seen = true;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ouvrir un fichier"));
            EXPECT_EQ(accessibilityReport(w), "");
            EXPECT_EQ(child<QLabel>(w, "101")->text(), QString::fromStdString(f.dir.path().string()));
            auto *files = child<QListWidget>(w, "102");
            EXPECT_EQ(lines(files), (QStringList { "abc" + e, "éléments" + e, standard + e, "Zoo" + e }));
            // A name outside the list leaves the dialog open; a listed one in accented
            // capitals closes it.
            type(w, "100", "éléments1" + e);
            click(w, "1");
            EXPECT_TRUE(w->isVisible());
            type(w, "100", "ÉLÉMENTS" + e.toUpper());
            click(w, "1");
            EXPECT_FALSE(w->isVisible());
        });
        run.command(f.ws);
        ASSERT_TRUE(seen);
    }
    EXPECT_EQ(std::string(fixedText(f.ws.cards.header->offererBankName)), "\xC9L\xC9MENTS.TMC");
    EXPECT_EQ(std::string(fixedText(f.ws.cards.header->classificationBankName)), "\xC9L\xC9MENTS.TCS");
    ASSERT_EQ(f.ws.banks.offerers.offerers.size(), 1u);
    EXPECT_EQ(std::string(fixedText(f.ws.banks.offerers.offerers.front().name)),
        "Offreur de \xC3\xA9l\xC3\xA9ments");
    EXPECT_TRUE(f.ws.banks.classificationLoaded);
    EXPECT_TRUE(f.platform.messages.empty());
}

// "Enlever" of "dialog_2": the line removed, nothing selected, a second press removes nothing.
TEST(OffererListRemoval, EnleverLeavesNothingSelected)
{
    CardOfferersDialog d(nullptr, { "Atelier", "Club", "Mairie" }, { "Atelier", "Club", "Mairie" });
    d.show();
    auto *card = child<QListWidget>(&d, "103");
    select(card, QStringLiteral("Atelier"));
    click(&d, "111");
    EXPECT_EQ(lines(card), (QStringList { "Club", "Mairie" }));
    EXPECT_TRUE(card->selectedItems().isEmpty());
    click(&d, "111");
    EXPECT_EQ(lines(card), (QStringList { "Club", "Mairie" }));
    EXPECT_EQ(d.choice().names, (std::vector<std::string> { "Club", "Mairie" }));
    EXPECT_TRUE(d.choice().removed);
}

// "Supp Liste" of "dialog_20": the same.
TEST(OffererListRemoval, SuppListeLeavesNothingSelected)
{
    const std::vector<OffererItem> items
        = { { "Atelier", true }, { "Club", false }, { "Ecole", false }, { "Mairie", false } };
    OffererLinksDialog d(
        nullptr, items,
        [](int) {
            return std::vector<std::string> { "Club", "Ecole", "Mairie" };
        },
        [] { return std::optional<LinkedOffererChoice>(); });
    d.show();
    select(child<QListWidget>(&d, "102"), QStringLiteral("Atelier*"));
    click(&d, "112");
    auto *linked = child<QListWidget>(&d, "103");
    ASSERT_EQ(lines(linked), (QStringList { "Club", "Ecole", "Mairie" }));
    select(linked, QStringLiteral("Club"));
    click(&d, "111");
    EXPECT_EQ(lines(linked), (QStringList { "Ecole", "Mairie" }));
    EXPECT_TRUE(linked->selectedItems().isEmpty());
    click(&d, "111");
    EXPECT_EQ(lines(linked), (QStringList { "Ecole", "Mairie" }));
    click(&d, "1");
    EXPECT_EQ(d.choice().linked, (std::vector<std::string> { "Ecole", "Mairie" }));
    EXPECT_TRUE(d.choice().removed);
}

} // namespace
} // namespace tav::test

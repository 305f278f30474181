// "Balayage" in the results dialog "dialog_32": once the scan dialog closed with OK, the
// dialog shows the new criteria as caption, an empty list 102 and "Historique" and "Imp Hist"
// disabled before the scan window opens.
#include "core/card_fixture.h"
#include "groups/ui/group_dialog_widgets.h"
#include "session/group_commands.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "ui/modal_helper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// The Qt group dialogs, with a look at the results dialog as each scan window opens.
class ProbingGroupDialogs : public QtGroupDialogs
{
public:
    ProbingGroupDialogs()
        : QtGroupDialogs(nullptr)
    { }
    std::function<void()> onScanWindow;
    std::unique_ptr<ScanWindow> openScanWindow() override
    {
        if (onScanWindow)
            onScanWindow();
        return QtGroupDialogs::openScanWindow();
    }
};

TEST(ScanResultsRescan, BalayageShowsTheNewCriteriaAndNoResultWhileItScans)
{
    TempDir dir;
    ProbingGroupDialogs dialogs;
    CardFixture f { dialogs };
    CardFileLayout a, b;
    a.cards = { simpleCard(0, "L'art du feu") };
    b.cards = { simpleCard(0, "Art") };
    const std::string pa = dir.file("A.tvg"), pb = dir.file("B.tvg");
    a.write(pa);
    b.write(pb);
    Bytes group(2 * 86, 0);
    putText(group, 0, pa);
    putText(group, 86, pb);
    writeBytes(dir.file("G.TGR"), group);
    f.platform.openPaths.push_back(dir.file("G.TGR"));
    ASSERT_TRUE(openGroup(f.ws));
    ASSERT_TRUE(acceptScanCriteria(f.ws.groups, { "art", 0, "Titre", true }));
    scanGroup(f.ws);

    GroupResults results(f.ws);
    ScanResultsDialog d(nullptr, results);
    d.show();
    auto *found = d.findChild<QListWidget *>(QStringLiteral("102"));
    auto *history = d.findChild<QPushButton *>(QStringLiteral("112"));
    auto *print = d.findChild<QPushButton *>(QStringLiteral("113"));
    ASSERT_TRUE(found && history && print);
    ASSERT_EQ(found->count(), 2);
    found->selectAll();
    onNextModal([](QWidget *h) { qobject_cast<QDialog *>(h)->accept(); }); // the group history
    d.findChild<QPushButton *>(QStringLiteral("111"))->click();
    ASSERT_TRUE(history->isEnabled());
    ASSERT_TRUE(print->isEnabled());

    struct Seen
    {
        QString caption;
        int found;
        bool history, print;
    };
    std::vector<Seen> seen;
    dialogs.onScanWindow = [&] {
        seen.push_back({ d.windowTitle(), found->count(), history->isEnabled(), print->isEnabled() });
    };
    onNextModal([](QWidget *s) {
        auto *text = s->findChild<QLineEdit *>(QStringLiteral("101"));
        text->clear();
        QTest::keyClicks(text, QStringLiteral("feu"));
        s->findChild<QPushButton *>(QStringLiteral("1"))->click();
    });
    d.findChild<QPushButton *>(QStringLiteral("110"))->click();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, QStringLiteral("Balayage sur Titre : feu"));
    EXPECT_EQ(seen[0].found, 0);
    EXPECT_FALSE(seen[0].history);
    EXPECT_FALSE(seen[0].print);
    // Once the scan ended, what it found.
    ASSERT_EQ(found->count(), 1);
    EXPECT_EQ(found->item(0)->text(), QString::fromStdString(pa));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Balayage sur Titre : feu"));
    EXPECT_FALSE(history->isEnabled());
}

} // namespace
} // namespace tav::test

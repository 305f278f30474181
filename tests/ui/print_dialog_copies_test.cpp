// The number of copies of the print dialog, typed as a user does: 1 to 999, three digits at
// most, a wrong number refused with the service's message.
#include "print/ui/print_service_dialogs.h"
#include "support/fake_platform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(PrintDialogCopies, OneToNineHundredNinetyNineCopiesOfThreeDigits)
{
    struct Case
    {
        const char *typed;
        const char *shown; // what the edit holds once typed
        int copies; // accepted, or 0 when refused
    };
    const Case cases[] = {
        { "1", "1", 1 },
        { "999", "999", 999 },
        { "1000", "100", 100 }, // a fourth digit is refused as it is typed
        { "9999", "999", 999 },
        { "0", "0", 0 },
        { "", "", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        test::FakePlatform platform;
        PrintDialog d(nullptr, PrinterKind::Card, 12, platform);
        d.show();
        auto *copies = d.findChild<QLineEdit *>(QStringLiteral("111"));
        ASSERT_NE(copies, nullptr);
        copies->clear();
        QTest::keyClicks(copies, QString::fromLatin1(c.typed));
        EXPECT_EQ(copies->text(), QString::fromLatin1(c.shown));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("1")), Qt::LeftButton);
        if (c.copies > 0) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.request().copies, c.copies);
            EXPECT_TRUE(platform.messages.empty());
        } else {
            EXPECT_TRUE(d.isVisible());
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(platform.messages.at(0),
                (test::RecordedMessage { MessageOwner::ActiveDialog, "Valeur hors de l'intervalle (1-999).",
                    "Impression des fiches", MessageIcon::Exclamation, MessageButtons::Ok }));
            d.reject();
        }
    }
}

} // namespace
} // namespace tav

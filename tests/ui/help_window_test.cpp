#include "app/help_window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(HelpWindow, OpensTheDocumentAndRaisesTheOpenWindow)
{
    QWidget owner;
    QPointer<HelpWindow> help = showHelp(&owner);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Aide de Tavorne"));
    EXPECT_EQ(help->browser()->source(), QUrl(QStringLiteral("qrc:/help/tavorne.html")));
    EXPECT_FALSE(help->browser()->toPlainText().trimmed().isEmpty());

    // Asked again, the same window comes back at the start of the document.
    QScrollBar *bar = help->browser()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(showHelp(&owner), help.data());
    EXPECT_EQ(bar->value(), 0);

    // Closed by the user, it is made again on the next request.
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull());
    QPointer<HelpWindow> again = showHelp(&owner);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    delete again.data();
}

} // namespace
} // namespace tav

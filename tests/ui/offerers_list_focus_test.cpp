// The offerers list of the entry view opens the offerers of the card when the user moves to
// it, and only then: the focus it gets back when the window is active again after the
// dialog has closed does not open the dialog again.
#include "app/card_entry_view.h"
#include "app/main_window.h"
#include "core/offerer_fixture.h"
#include "modal_helper.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace test;

TEST(OfferersListFocus, OpensTheDialogForTheUserNotWhenTheFocusComesBack)
{
    TempDir dir;
    CardFileLayout fileLayout;
    fileLayout.header.offererBankName = "ecole.tmc";
    fileLayout.cards = { simpleCard(0, "Brevet A"), simpleCard(1, "Brevet B") };
    fileLayout.write(dir.file("ecole.tvg"));
    writeBytes(dir.file("ecole.tmc"), bankBytes({ "Mairie" }));

    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    platform.openPaths.push_back(dir.file("ecole.tvg"));
    w.dispatch(cmd::Open);
    w.dispatch(cmd::DataEntryMode);
    ASSERT_NE(w.entryView(), nullptr);
    auto *list = w.entryView()->findChild<QListWidget *>("900");
    ASSERT_NE(list, nullptr);

    struct Case
    {
        Qt::FocusReason reason;
        bool opens;
    };
    const Case cases[] = {
        { Qt::MouseFocusReason, true },
        { Qt::TabFocusReason, true },
        { Qt::ActiveWindowFocusReason, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        // Every modal window shown meanwhile is counted and closed at once.
        int shown = 0;
        QString title;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *d = QApplication::activeModalWidget(); d && d->isVisible()) {
                ++shown;
                title = d->windowTitle();
                static_cast<QDialog *>(d)->reject();
            }
        });
        closer.start(10);
        QFocusEvent in(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(list, &in);
        const QDeadlineTimer settle(300);
        waitFor([&] { return settle.hasExpired(); });
        closer.stop();
        EXPECT_EQ(shown, c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(title, QStringLiteral("Offreurs"));
        }
    }

    w.workspace().cards.fileModified = false;
}

} // namespace
} // namespace tav

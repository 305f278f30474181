// An allocation refused while an event is handled shows the memory message and does not
// end the program: the event is dropped and the next one is handled.
#include "app/guarded_application.h"
#include "modal_helper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <new>

namespace tav {
namespace {

// Refuses its first event with std::bad_alloc, as a command on a too large file would.
class Refusing : public QObject
{
public:
    int handled = 0;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (++handled == 1)
            throw std::bad_alloc();
        return true;
    }
};

TEST(GuardedApplication, ARefusedAllocationShowsTheMemoryMessage)
{
    ASSERT_NE(dynamic_cast<GuardedApplication *>(QCoreApplication::instance()), nullptr);
    Refusing target;
    QString text, title;
    test::onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        box->accept();
    });
    QEvent first(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &first));
    EXPECT_EQ(title, QStringLiteral("Espace mémoire insuffisant"));
    EXPECT_EQ(text, QStringLiteral("Veuillez enregistrer\net fermer l'application"));

    QEvent second(QEvent::User);
    EXPECT_TRUE(QCoreApplication::sendEvent(&target, &second));
    EXPECT_EQ(target.handled, 2);
}

} // namespace
} // namespace tav

/*
 * An allocation that fails inside an event handler surfaces here as std::bad_alloc and becomes a
 * message box, while the event loop goes on.
 */
#include "app/guarded_application.h"

#include <QMessageBox>

#include <new>

namespace tav {

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        reportRefusedAllocation();
        // The event counts as not handled; other exceptions still pass through.
        return false;
    }
}

void reportRefusedAllocation()
{
    // The same words as the memory guard of the commands.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Espace mémoire insuffisant"),
        QStringLiteral("Veuillez enregistrer\net fermer l'application"), QMessageBox::Ok,
        QApplication::activeWindow());
    box.exec();
}

} // namespace tav

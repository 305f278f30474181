#include "app/help_window.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The help document is a resource of this library; a static library has to register
// its resources itself (this also links them into the program).
static void registerHelpResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Q_INIT_RESOURCE(tavorne);
    Q_INIT_RESOURCE(help_images);
}

namespace tav {
namespace {

const QUrl kHelpIndex(QStringLiteral("qrc:/help/tavorne.html"));

} // namespace

HelpWindow::HelpWindow(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    registerHelpResources();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Aide de Tavorne"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setAccessibleName(QStringLiteral("Aide de Tavorne"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(640, 520);
}

void HelpWindow::showIndex()
{
    if (browser_->source() != kHelpIndex)
        browser_->setSource(kHelpIndex);
    browser_->verticalScrollBar()->setValue(0);
}

HelpWindow *showHelp(QWidget *owner)
{
    static QPointer<HelpWindow> window;
    if (!window || window->parentWidget() != owner) {
        delete window.data();
        window = new HelpWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showIndex();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace tav

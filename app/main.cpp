// Tavorne: one instance at a time, one maximized main window.
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/qt_platform.h"
#include "app/single_instance.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv)
{
    tav::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavorne"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavorne.png")));
    tav::installQtFrenchTranslation(app);

    tav::SingleInstance instance;
    if (!instance.acquire()) {
        tav::QtPlatform platform(nullptr);
        tav::reportAlreadyRunning(platform);
        return 1;
    }

    tav::MainWindow window;
    // Without a window manager (a virtual display) maximizing does nothing: take the screen.
    if (QScreen *screen = QApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}

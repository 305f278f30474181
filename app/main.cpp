// Tavorne: one instance at a time, one maximized main window.
#include "app/command_line.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/qt_platform.h"
#include "app/single_instance.h"
#include "app/start_file.h"
#include "app/theme.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    // --help and --version answer on the terminal, without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto text = tav::informationRequested(arguments)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return 0;
    }

    tav::GuardedApplication app(argc, argv);
    tav::nameApplication();
    tav::applyThemeFromEnvironment(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavorne.png")));
    tav::installQtFrenchTranslation(app);

    // "tavorne FICHIER.tvg": the card file to open once the window is shown.
    const QString cardFile = tav::cardFileArgument(QApplication::arguments());

    tav::SingleInstance instance;
    if (!instance.acquire()) {
        tav::QtPlatform platform(nullptr);
        tav::describeScreenWhenIdle();
        tav::reportAlreadyRunning(platform, cardFile);
        return 1;
    }

    tav::MainWindow window;
    // Without a window manager (a virtual display) maximizing does nothing: take the screen.
    if (QScreen *screen = QApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    // Without a window manager nothing gives the window the keyboard: it takes it, so that
    // its keys work from the start.
    window.activateWindow();
    // No lock could be made: the program starts all the same, and says that a second start
    // would not be refused.
    if (instance.outcome() == tav::SingleInstance::Outcome::Unavailable)
        QTimer::singleShot(0, &window, [&window, &instance] {
            tav::QtPlatform platform(&window);
            tav::reportUnprotectedStart(platform, instance);
        });
    // The file opens once the window is on the screen, so that its messages and its
    // progress stand above the window.
    if (!cardFile.isEmpty())
        QTimer::singleShot(0, &window, [&window, cardFile] { tav::openCardFileArgument(window, cardFile); });
    tav::describeScreenWhenIdle();
    return app.exec();
}

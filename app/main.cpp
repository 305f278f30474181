// Tavorne: one instance at a time, one maximized main window.
#include "app/main_window.h"
#include "app/qt_platform.h"
#include "app/single_instance.h"
#include "app/start_file.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavorne"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavorne.png")));
    tav::installQtFrenchTranslation(app);

    // "tavorne FICHIER.tvg": the card file to open once the window is shown.
    const QString cardFile = tav::cardFileArgument(QApplication::arguments());

    tav::SingleInstance instance;
    if (!instance.acquire()) {
        tav::QtPlatform platform(nullptr);
        tav::reportAlreadyRunning(platform, cardFile);
        return 1;
    }

    tav::MainWindow window;
    // Without a window manager (a virtual display) maximizing does nothing: take the screen.
    if (QScreen *screen = QApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    if (!cardFile.isEmpty())
        tav::openCardFileArgument(window, cardFile);

    // For scripted checks: TAVORNE_DESCRIBE_TO names a file that receives what the window
    // shows once it is started, and the program then ends.
    const QString describeTo = qEnvironmentVariable("TAVORNE_DESCRIBE_TO");
    if (!describeTo.isEmpty())
        QTimer::singleShot(0, &window, [&window, describeTo] {
            QFile out(describeTo);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(tav::describeWindow(window).toUtf8());
            out.close();
            QApplication::exit(out.error() == QFileDevice::NoError ? 0 : 1);
        });
    return app.exec();
}

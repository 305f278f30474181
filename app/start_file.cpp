/*
 * Finds the card file among the program's arguments, opens it, and can write a text account of the
 * screen to a file before ending the program. The account is started by a timer and shares the
 * flag openingArgument with the opening step: while the flag is set and no message box is up, the
 * account puts itself off. describeScreenWhenIdle therefore only queues work, which runs once an
 * event loop does.
 */
#include "app/start_file.h"

#include "app/main_window.h"
#include "session/file_commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace tav {

QString cardFileArgument(const QStringList &arguments)
{
    // Stays true until "--" is met. With the arguments "tavorne", "-x", "--", "-a.tvg", the second
    // is skipped as an option, the third ends the options and "-a.tvg" is returned as the file.
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
            continue;
        }
        // A lone "-" is one character long, so it counts as a file name and not as an option.
        if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1)
            continue;
        if (!a.isEmpty())
            return a;
    }
    return {};
}

std::string cardFilePath(const QString &file)
{
    // The path is cleaned as text, without asking the disk: "/cartes/vieux/../a.tvg" becomes
    // "/cartes/a.tvg". The file need not exist.
    return QFile::encodeName(QDir::cleanPath(QFileInfo(file).absoluteFilePath())).toStdString();
}

namespace {

// Set while the card file named on the command line opens: its progress window lets the
// queued events run, the description's among them.
bool openingArgument = false;

} // namespace

void openCardFileArgument(MainWindow &window, const QString &file)
{
    // Must be set before the call and cleared after it, because a queued describeScreenTo can run
    // inside openCardFileAt and would otherwise record a half-finished opening.
    openingArgument = true;
    openCardFileAt(window.workspace(), cardFilePath(file));
    openingArgument = false;
}

std::string alreadyRunningText(const QString &file)
{
    std::string text = "Tavorne est déjà en cours d'exécution";
    if (!file.isEmpty())
        text += "\r\nFichier non ouvert : "
            + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toStdString();
    return text;
}

namespace {

// Gives the text of the first widget type that matches, and an empty string for other widgets. A
// list gives all its items, joined by " | ", not just the chosen one.
QString widgetText(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
        return t->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->toPlainText();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QListWidget *>(w)) {
        QStringList items;
        for (int i = 0; i < l->count(); ++i)
            items << l->item(i)->text();
        return items.join(QStringLiteral(" | "));
    }
    return {};
}

} // namespace

QString describeWindow(const QWidget &window)
{
    QString out = QStringLiteral("Titre: %1\n").arg(window.windowTitle());
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        // Visibility is judged relative to `window`, so a child that is not hidden itself counts
        // even while the window is not on screen.
        if (!w->isVisibleTo(&window) || w->accessibleName().isEmpty())
            continue;
        QString text = widgetText(w);
        // Line breaks become spaces to keep one line per widget. A widget whose text is empty
        // still gets its line, with nothing after the colon.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += QStringLiteral("%1: %2\n").arg(w->accessibleName(), text);
    }
    return out;
}

QString describeScreen()
{
    QString out;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Two passes over the same list put the main window ahead of the message boxes, whatever order
    // Qt returns them in.
    for (const QWidget *w : windows)
        if (qobject_cast<const QMainWindow *>(w) && w->isVisible())
            out += describeWindow(*w);
    for (const QWidget *w : windows)
        if (auto *box = qobject_cast<const QMessageBox *>(w); box && box->isVisible())
            out += QStringLiteral("Message: %1 | %2\n")
                       .arg(box->windowTitle(),
                           box->text().split(QLatin1Char('\n')).join(QStringLiteral(" / ")));
    return out;
}

namespace {

// Lets the account go ahead during an opening: a box waiting for an answer would keep
// openingArgument set for as long as nobody replies.
bool messageBoxShown()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<const QMessageBox *>(w) && w->isVisible())
            return true;
    return false;
}

void describeScreenTo(const QString &describeTo)
{
    // The screen is described once the Open of the file named on the command line has
    // finished, or while a message box of it waits for an answer; until then the
    // description comes back a little later.
    if (openingArgument && !messageBoxShown()) {
        QTimer::singleShot(10, qApp, [describeTo] { describeScreenTo(describeTo); });
        return;
    }
    QFile out(describeTo);
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written)
        written = out.write(describeScreen().toUtf8()) >= 0;
    // Closed before error() is read, since buffered bytes may reach the disk only now. The exit
    // code is 0 only when opening, writing and closing all went well.
    out.close();
    // Every event loop ends, a message box's own as well as the main one.
    QApplication::exit(written && out.error() == QFileDevice::NoError ? 0 : 1);
}

} // namespace

void describeScreenWhenIdle()
{
    const QString describeTo = qEnvironmentVariable("TAVORNE_DESCRIBE_TO");
    if (describeTo.isEmpty())
        return;
    QTimer::singleShot(0, qApp, [describeTo] { describeScreenTo(describeTo); });
}

} // namespace tav

#pragma once
// The card file named on the command line ("tavorne FICHIER.tvg", how a desktop opens a
// card file with Tavorne), and a plain-text account of what the main window shows, for
// scripted checks of the running program.
#include <QString>
#include <QStringList>

#include <string>

class QWidget;

namespace tav {

class MainWindow;

// The card file named among the program's arguments (Qt's own options already removed):
// the first argument after the program's name that is not an option; "--" ends the
// options. Empty when there is none.
QString cardFileArgument(const QStringList &arguments);

// `file` as the program's file commands name files: its absolute path in the local
// encoding of file names.
std::string cardFilePath(const QString &file);

// Opens `file` in the main window through the steps of "Fichier", "Ouvrir" once a file is
// chosen: the same messages, and the new empty file stays when the file is missing or
// refused.
void openCardFileArgument(MainWindow &window, const QString &file);

// The refusal of a second start that was given a file: "Tavorne est déjà en cours
// d'exécution", then the file that was not opened.
std::string alreadyRunningText(const QString &file);

// What a screen reader finds in `window`, one line per visible widget that has an
// accessible name and a text ("name: text"), the window's title first.
QString describeWindow(const QWidget &window);

// What the screen shows: the main window as describeWindow gives it, then one line per
// message box on the screen ("Message: caption | text", its lines joined by " / ").
QString describeScreen();

// For scripted checks of the running program: when the environment variable
// TAVORNE_DESCRIBE_TO names a file, once the events queued so far have run (a message
// box they open included) and the Open of a card file named on the command line has
// finished (or shows a message box), describeScreen is written to that file and the
// program ends.
void describeScreenWhenIdle();

} // namespace tav

#pragma once
// The options of the window program that answer on the terminal without opening a window:
// --help (-h) and --version (-v), in French. Qt's own options (-style, -platform …) and the
// card file are left to the application.
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

// The names the desktop knows the program by: the application's name and version, and
// the launcher it matches its windows with (org.tavorne.Tavorne.desktop).
void nameApplication();

// The text of `tavorne --help`.
QString commandLineHelp();
// The text of `tavorne --version`.
QString versionText();

// What `arguments` (the program's name first) ask before any window: the text to print and
// end with (status 0), or nothing when the program starts its window. It needs no
// application object, so that it answers without a display.
std::optional<QString> informationRequested(const QStringList &arguments);

} // namespace tav

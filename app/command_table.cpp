/*
 * Turns a command's text and key into what menus show and what Qt takes as a shortcut; a
 * functionKey of 0 stands for no key and gives an empty sequence.
 */
#include "app/command_table.h"

namespace tav {

QString menuText(const Command &command)
{
    QString shown = QString::fromUtf8(command.text);
    if (command.functionKey != 0)
        shown += QLatin1Char('\t') + shortcut(command).toString(QKeySequence::PortableText);
    return shown;
}

QKeySequence shortcut(const Command &command)
{
    if (command.functionKey == 0)
        return QKeySequence();
    // Qt numbers the function keys consecutively: 5 gives Key_F1 + 4, which is F5.
    return QKeySequence(static_cast<Qt::Key>(Qt::Key_F1 + command.functionKey - 1));
}

QKeySequence commandShortcut(int id)
{
    return QKeySequence(QString::fromLatin1(commandKey(id)), QKeySequence::PortableText);
}

QString keyText(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

} // namespace tav

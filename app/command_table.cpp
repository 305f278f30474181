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
    return QKeySequence(static_cast<Qt::Key>(Qt::Key_F1 + command.functionKey - 1));
}

} // namespace tav

#include "app/key_hint_menu.h"

#include <QAction>
#include <QFontMetrics>
#include <QStyleOptionMenuItem>

namespace tav {
namespace {

constexpr const char *kKeyHintProperty = "tavorneKeyHint";

} // namespace

KeyHintMenu::KeyHintMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{ }

void KeyHintMenu::setKeyHint(QAction *action, const QString &key)
{
    action->setProperty(kKeyHintProperty, key);
}

QString KeyHintMenu::keyHint(const QAction *action)
{
    return action->property(kKeyHintProperty).toString();
}

void KeyHintMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    const QString hint = keyHint(action);
    if (hint.isEmpty() || option->text.contains(QLatin1Char('\t')))
        return;
    option->text += QLatin1Char('\t') + hint;
    // Room for the hint at the right of the line, as for a key hint of the item's text.
    option->reservedShortcutWidth = qMax(option->reservedShortcutWidth,
        QFontMetrics(option->font).horizontalAdvance(hint)
            + QFontMetrics(option->font).averageCharWidth() * 2);
}

void KeyHintMenu::fitKeyHints()
{
    // The menu sizes its key column from the items' own texts only: the widest line with
    // a hint sets the least width of the menu.
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QAction *a : actions()) {
        const QString hint = keyHint(a);
        if (hint.isEmpty() || a->text().contains(QLatin1Char('\t')))
            continue;
        QString text = a->text();
        text.remove(QLatin1Char('&'));
        widest = qMax(widest, fm.horizontalAdvance(text) + fm.horizontalAdvance(hint));
    }
    if (widest > 0)
        setMinimumWidth(widest + 6 * fm.averageCharWidth() + 48);
}

} // namespace tav

/*
 * Gives QAction objects an accessibility interface, so that assistive tools can read and operate
 * the items of menus and menu bars. Once the factory is registered with QAccessible, Qt calls it
 * for an action; it finds the menu or bar that lists the action and wraps the two in a
 * MenuItemAccessible. That object holds only two guarded pointers and works out name, key,
 * geometry and state from the live action and its owner at each query. Name and key come from the
 * two free functions, which split the item's text at its first tab.
 */
#include "app/menu_item_accessible.h"

#include "app/key_hint_menu.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

namespace tav {

// Cuts the text at the first tab, then drops the mnemonic marks: "A && &B\tF9" gives "A & B".
QString menuItemName(const QAction &action)
{
    QString text = action.text();
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0)
        text.truncate(tab);
    // "&&" is a shown "&"; a single "&" marks the mnemonic.
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            // The extra increment skips the second "&" of a pair, so that "&&&&" gives "&&";
            // looking at it again would give three.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                name += QLatin1Char('&'), ++i;
            continue;
        }
        name += text.at(i);
    }
    return name;
}

// The action's own shortcut wins, then the text after the tab, then the menu's key hint. A tab
// with nothing after it gives an empty key, and the hint is not consulted.
QString menuItemKey(const QAction &action)
{
    if (!action.shortcut().isEmpty())
        return action.shortcut().toString(QKeySequence::NativeText);
    const QString text = action.text();
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0)
        return text.mid(tab + 1);
    return KeyHintMenu::keyHint(&action);
}

namespace {

// A menu item (or a title of the menu bar) as screen readers see it.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuItemAccessible(QAction *action, QWidget *owner)
        : action_(action)
        , owner_(owner)
    { }

    // Turns false as soon as the action or its owner is destroyed, because both are QPointers; the
    // queries that dereference them rely on it being true.
    bool isValid() const override { return action_ && owner_; }
    QObject *object() const override { return action_; }
    QWindow *window() const override
    {
        return owner_ && owner_->window() ? owner_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    int childCount() const override { return action_->menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu())
                                             : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares the QObjects behind the interfaces, not the interface pointers; the submenu is
        // the one possible child.
        return child && action_->menu() && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *c = child(0);
        return c && c->rect().contains(x, y) ? c : nullptr;
    }
    QAccessible::Role role() const override
    {
        return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QRect rect() const override
    {
        QRect r;
        // actionGeometry is relative to the widget, while accessibility rectangles are in screen
        // coordinates, hence the translation.
        if (auto *bar = qobject_cast<QMenuBar *>(owner_))
            r = bar->actionGeometry(action_).translated(bar->mapToGlobal(QPoint(0, 0)));
        else if (auto *menu = qobject_cast<QMenu *>(owner_))
            r = menu->actionGeometry(action_).translated(menu->mapToGlobal(QPoint(0, 0)));
        return r;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!owner_->isVisible() || !action_->isVisible())
            s.invisible = true;
        // An action has no keyboard focus of its own; the highlighted item of the menu or bar is
        // reported as focused instead.
        if (auto *menu = qobject_cast<QMenu *>(owner_); menu && menu->activeAction() == action_)
            s.focused = true;
        if (auto *bar = qobject_cast<QMenuBar *>(owner_); bar && bar->activeAction() == action_)
            s.focused = true;
        s.focusable = !action_->isSeparator();
        if (owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking))
            s.hotTracked = true;
        if (action_->isSeparator() || !action_->isEnabled())
            s.disabled = true;
        if (action_->isCheckable())
            s.checkable = true;
        if (action_->isChecked())
            s.checked = true;
        if (action_->menu())
            s.hasPopup = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return menuItemName(*action_);
        case QAccessible::Accelerator:
            return menuItemKey(*action_);
        case QAccessible::Description:
            // QAction makes a tool tip from its text when none was set, so one equal to the name
            // is left out to avoid reading it twice.
            return action_->toolTip() != menuItemName(*action_) ? action_->toolTip() : QString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast moves the pointer to the second base class; a plain `this` turned into void *
        // would point at the wrong one.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    // QAccessibleActionInterface: an item is pressed, a submenu is shown.
    QStringList actionNames() const override
    {
        if (action_->isSeparator())
            return {};
        return { action_->menu() ? showMenuAction() : pressAction() };
    }
    void doAction(const QString &name) override
    {
        if (!action_->isEnabled())
            return;
        if (name == pressAction()) {
            action_->trigger();
            return;
        }
        if (name != showMenuAction() || !action_->menu())
            return;
        // Works as a toggle: an open submenu is hidden, a closed one is opened by making its item
        // the active one of the owner.
        if (action_->menu()->isVisible())
            action_->menu()->hide();
        else if (auto *bar = qobject_cast<QMenuBar *>(owner_))
            bar->setActiveAction(action_);
        else if (auto *menu = qobject_cast<QMenu *>(owner_))
            menu->setActiveAction(action_);
    }
    QStringList keyBindingsForAction(const QString &) const override
    {
        const QString key = menuItemKey(*action_);
        return key.isEmpty() ? QStringList() : QStringList { key };
    }

private:
    QPointer<QAction> action_;
    QPointer<QWidget> owner_;
};

// Returning null tells Qt that this factory has no interface for the object, so that others can be
// tried.
QAccessibleInterface *menuItemFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto *action = qobject_cast<QAction *>(object);
    if (!action)
        return nullptr;
    // The menu or menu bar that shows the item (a submenu's own menu is its child).
    for (QObject *o : action->associatedObjects())
        if ((qobject_cast<QMenu *>(o) || qobject_cast<QMenuBar *>(o)) && o != action->menu()
            && static_cast<QWidget *>(o)->actions().contains(action))
            return new MenuItemAccessible(action, static_cast<QWidget *>(o));
    return nullptr;
}

} // namespace

void installMenuItemAccessibility()
{
    // The static initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(menuItemFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tav

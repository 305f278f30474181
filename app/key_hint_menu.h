#pragma once
// A menu that shows, in the key column of an item whose text has no key hint of its own,
// the key that commandKeys() gives its command: "Enregistrer sous" reads "Ctrl+Maj+S" at the
// right of its line, while the item's text stays "Enregistrer &sous".
#include <QMenu>

namespace tav {

class KeyHintMenu : public QMenu
{
    Q_OBJECT
public:
    KeyHintMenu(const QString &title, QWidget *parent);

    // The key hint an item shows beside its text; `key` in the text of the user's language.
    static void setKeyHint(QAction *action, const QString &key);
    static QString keyHint(const QAction *action);

    // Makes the menu wide enough for the items' texts and their key hints.
    void fitKeyHints();

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};

} // namespace tav

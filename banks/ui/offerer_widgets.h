#pragma once
// Pieces shared by the offerers dialogs: labelled lists sorted in French order, the
// incremental search of a reference list, and the texts of a list.
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QWidget;

namespace tav {

// A list box whose object name is its control id and whose accessible name is its label.
QListWidget *makeOffererList(int id, const QString &label, QWidget *parent);
// The label of a control, its buddy.
QLabel *makeLabel(const QString &text, QWidget *buddy, QWidget *parent);
// Scrolls the list so that its first line beginning with the first five characters of
// `typed` (letter case ignored) is the first one shown; nothing is selected.
void scrollToPrefix(QListWidget *list, const QString &typed);
// The lines of a list, top to bottom.
QStringList listTexts(const QListWidget *list);
// Deletes the selected line of a single-selection list ("Enlever", "Supp Liste"); answers
// whether there was one. Nothing is selected afterwards, so that a second press removes
// nothing the user did not choose.
bool removeSelectedLine(QListWidget *list);

} // namespace tav

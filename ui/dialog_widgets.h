#pragma once
// Pieces shared by the dialogs: buttons named by their control id, the OK and Annuler row,
// the sorted combo boxes with an edit field, the closing of a search dialog by the outcome
// of its OK, and the reading of a control's text as a record text.
#include "search/search_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QWidget;

namespace tav {

// A push button whose object name is its control id.
QPushButton *makeButton(const QString &text, int id, QWidget *parent);
// Buttons OK (1, the default) and Annuler (2) of a dialog; Annuler rejects it.
QDialogButtonBox *makeOkCancel(QDialog *dialog, QPushButton **ok);
// A drop-down combo box with an edit field limited to `maxLength` characters, whose list
// holds `entries` (Windows-1252) in French order. Typing neither adds entries nor completes
// the text: what the user types is what is searched.
QComboBox *makeChoiceCombo(int id, const QString &accessibleName,
    const std::vector<std::string_view> &entries, int maxLength, QWidget *parent);
// Closes a search dialog as the outcome of its OK says: with OK when a level was made, as
// Annuler when every card matched. Answers true when the dialog stays open.
bool settleDialog(QDialog *dialog, AttemptOutcome outcome);
// Whether `now` is `widget` or lies inside it (the edit field of a combo box).
bool focusIsIn(const QWidget *widget, const QWidget *now);

} // namespace tav

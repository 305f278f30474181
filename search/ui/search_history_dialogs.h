#pragma once
// "dialog_9" (Historique de la recherche): the lines of the search history in list box
// 101; and "dialog_17" (Modifier le niveau): one line per level in list box 103, with
// button 110 "Historique".
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace tav {

class SearchHistoryDialog : public QDialog
{
    Q_OBJECT
public:
    // `lines` are Windows-1252. Button 110 "Imprimer" calls `print` (disabled without one);
    // the dialog stays open.
    SearchHistoryDialog(
        QWidget *parent, const std::vector<std::string> &lines, std::function<void()> print = {});
};

class ModifyLevelDialog : public QDialog
{
    Q_OBJECT
public:
    ModifyLevelDialog(QWidget *parent, int levels, std::function<void()> showHistory);
    // The level of the selected line (1..levels), 0 when none is selected.
    int chosenLevel() const;

private:
    QListWidget *list_ = nullptr; // 103
};

} // namespace tav

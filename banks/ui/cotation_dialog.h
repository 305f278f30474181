#pragma once
// "dialog_5" (Cotation): the card's Cote (edit 101), the Rang (edit 104 with the scroll bar
// 105), the levels walked (list 102) and the sections that can be chosen (list 103). Every
// choice goes to the walk, and the controls show what it holds.
#include "banks/classification_walk.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QScrollBar;

namespace tav {

class CotationDialog : public QDialog
{
    Q_OBJECT
public:
    CotationDialog(QWidget *parent, CotationWalk &walk);

private:
    void refresh();

    CotationWalk &walk_;
    QLineEdit *cote_ = nullptr; // 101
    QLineEdit *rang_ = nullptr; // 104
    QListWidget *levels_ = nullptr; // 102
    QListWidget *sections_ = nullptr; // 103
};

// The vertical scroll bar beside a Rang edit, object name `id`, whose two arrows always
// work: `step(+1)` for the line-down arrow, `step(-1)` for the line-up arrow; the other
// scroll actions do nothing.
QScrollBar *makeRangScrollBar(int id, QWidget *parent, std::function<void(int step)> step);

} // namespace tav

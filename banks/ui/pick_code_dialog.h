#pragma once
// "dialog_18" (Classification): the code built (edit 101), the levels walked (list 102) and
// the sections that can be chosen (list 103).
#include "banks/classification_walk.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace tav {

class PickCodeDialog : public QDialog
{
    Q_OBJECT
public:
    PickCodeDialog(QWidget *parent, CodeWalk &walk);

private:
    void refresh();

    CodeWalk &walk_;
    QLineEdit *code_ = nullptr; // 101
    QListWidget *levels_ = nullptr; // 102
    QListWidget *sections_ = nullptr; // 103
};

} // namespace tav

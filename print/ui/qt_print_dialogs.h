#pragma once
// The dialogs of the printing commands: the label geometry ("dialog_23", Impression des étiquettes), the
// options of the partial printout ("dialog_34", Impression en Sélection) and the choice of the student
// history printout ("dialog_38", Impression de l'historique).
#include "print/print_dialogs.h"

#include <QDialog>

class QLineEdit;
class QCheckBox;
class QRadioButton;
class QWidget;

namespace tav {

class LabelSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    LabelSettingsDialog(
        QWidget *parent, const LabelSettingsForm &initial, std::function<bool(const LabelSettingsForm &)> ok);
    void accept() override;

private:
    std::function<bool(const LabelSettingsForm &)> ok_;
    QLineEdit *perLine_;
    QLineEdit *pitchX_;
    QLineEdit *pitchY_;
};

class PartialOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PartialOptionsDialog(QWidget *parent);
    PartialOptions options() const;

private:
    QCheckBox *history_;
    QCheckBox *name_;
};

class StudentHistoryChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StudentHistoryChoiceDialog(QWidget *parent);
    bool printAll() const;

private:
    QRadioButton *all_;
};

class QtPrintDialogs : public PrintDialogs
{
public:
    explicit QtPrintDialogs(QWidget *parent)
        : parent_(parent)
    { }
    bool runLabelSettings(
        const LabelSettingsForm &initial, const std::function<bool(const LabelSettingsForm &)> &ok) override;
    std::optional<PartialOptions> runPartialOptions() override;
    std::optional<bool> runStudentHistoryChoice() override;

private:
    QWidget *owner() const;
    QWidget *parent_;
};

} // namespace tav

#pragma once
// The dialogs of the printing service: the printer set-up ("Imprimante sélectionnée"), the
// print dialogs ("Impression des fiches" for the cards, "Impression des Etiquettes" for the
// labels, "Imprimer" for the other printouts) and the abort dialog shown while printing.
#include "platform/platform.h"
#include "platform/printing.h"
#include "print/ui/print_server.h"
#include "print/ui/qt_printing_service.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tav {

// "PrinterSetup": the server's printers and "Fichier PDF" in combo 101, the chosen
// printer's papers in combo 102 ("Format :") and its orientation (radio buttons 103
// "Portrait" and 104 "Paysage"), each showing the printer's own setting until another is
// chosen.
class PrinterSetupDialog : public QDialog
{
    Q_OBJECT
public:
    PrinterSetupDialog(QWidget *parent, PrintServer &server, const PrinterChoice &current);
    // The chosen printer (an empty name for the PDF file), with the paper and orientation
    // when they differ from the printer's own.
    PrinterChoice chosen() const;

private:
    void showPrinter(const PrinterChoice &choice);

    PrintServer &server_;
    QComboBox *printers_;
    QComboBox *papers_;
    QRadioButton *portrait_;
    QRadioButton *landscape_;
    QList<QPageSize> sizes_;
    QPageSize defaultSize_;
    QPageLayout::Orientation defaultOrientation_ = QPageLayout::Portrait;
};

// The print dialog of a printer object: static 102 (the printer), radio buttons 103
// "&Tout", 104 "&Sélection" (disabled) and 105 (the range), edits 107 "de :" and 109
// "à :", copies 111, check box 112 (disabled), buttons 1 OK, 2 Annuler, 101 Configurer and
// 113 "Aperçu".
class PrintDialog : public QDialog
{
    Q_OBJECT
public:
    PrintDialog(QWidget *parent, PrinterKind kind, int pages, Platform &platform);
    void setPrinterTitle(const QString &title);
    // What OK accepted.
    PrintRequest request() const { return request_; }
    // The choice as the controls show it now, a wrong range read as every page.
    PrintRequest currentRequest() const;

    std::function<void()> onConfigure;
    std::function<void()> onPreview;

    void accept() override;

private:
    // Reads the controls; reports a wrong number and answers false.
    bool readRequest(PrintRequest &request, bool report) const;

    Platform &platform_;
    int pages_;
    PrintRequest request_;
    QLabel *printer_;
    QRadioButton *all_;
    QRadioButton *range_;
    QLineEdit *from_;
    QLineEdit *to_;
    QLineEdit *copies_;
};

// "AbortDialog": the job and the printer, the sheet being printed and "Annuler".
class AbortDialog : public QDialog
{
    Q_OBJECT
public:
    AbortDialog(QWidget *parent, const QString &jobTitle, const QString &printer, const QString &port);
    void showSheet(int sheet);
    bool cancelled() const { return cancelled_; }
    int sheetShown() const { return sheet_; }

protected:
    void reject() override;

private:
    QLabel *progress_;
    bool cancelled_ = false;
    int sheet_ = 0;
};

} // namespace tav

#pragma once
// The options of the exchange with a spreadsheet: "Importer un fichier CSV" (separator and
// encoding, each found in the file unless chosen) and "Exporter en CSV" (the whole file or
// the selection, separator, encoding with or without byte order mark). Radio buttons in
// named groups, so that a screen reader reads each choice with its question.
#include "exchange/card_csv.h"

#include <QDialog>

#include <vector>

class QRadioButton;

namespace tav {

class CsvOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // The import's options.
    explicit CsvOptionsDialog(const CsvImportOptions &options, QWidget *parent);
    // The export's options; "La sélection en cours" is offered when `selectionAvailable`.
    CsvOptionsDialog(
        const CsvExportOptions &options, bool selection, bool selectionAvailable, QWidget *parent);

    CsvImportOptions importOptions() const;
    CsvExportOptions exportOptions() const;
    bool selection() const;

private:
    QRadioButton *addChoice(const QString &text, int id, QWidget *group);
    void finish(const std::vector<QWidget *> &groups);

    QRadioButton *wholeFile_ = nullptr;
    QRadioButton *selectionOnly_ = nullptr;
    std::vector<QRadioButton *> separators_; // found, ";", ",", tab (import); ";", ",", tab (export)
    std::vector<QRadioButton *> encodings_; // found, UTF-8, Windows-1252, UTF-16 (import); UTF-8 with BOM,
                                            // UTF-8, Windows-1252 (export)
    bool export_ = false;
};

} // namespace tav

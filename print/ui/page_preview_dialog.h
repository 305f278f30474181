#pragma once
// The preview of a printout ("Aperçu"): one sheet at a time, laid out exactly as it prints
// (the printer's sheet, printable area and resolution), with buttons to move between the
// sheets, the sheet's number and a zoom. A sheet is drawn only when it is shown: the set-up
// lays the printout out once without drawing, to count its sheets, and each sheet shown is
// laid out again from the start and drawn alone, so that the memory does not grow with the
// number of sheets. A refused allocation anywhere in the preview closes it with the
// message of the memory guard ("Espace mémoire insuffisant").
#include "platform/platform.h"
#include "platform/printing.h"

#include <QDialog>
#include <QImage>
#include <QPageLayout>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tav {

// The message of a preview that ran out of memory.
void reportPreviewMemory(Platform &platform);

class PagePreviewDialog : public QDialog
{
    Q_OBJECT
public:
    // Shows the preview of the pages `first`..`last` modally; reports a lack of memory
    // itself and answers false then.
    static bool run(QWidget *parent, Platform &platform, Printout &printout, int first, int last,
        const QPageLayout &layout, int resolution, const QString &title);

    PagePreviewDialog(QWidget *parent, Platform &platform, Printout &printout, int first, int last,
        const QPageLayout &layout, int resolution, const QString &title);

    int sheetCount() const { return sheets_; }
    int currentSheet() const { return current_; }
    // How many sheets were drawn since the dialog was made (each sheet shown, once).
    int sheetsDrawn() const { return drawn_; }
    // Lays the printout out to count its sheets and draws the first; false when the memory
    // was refused (the message is shown).
    bool prepare();
    void showSheet(int sheet);

private:
    // Draws sheet `sheet` at the current zoom into the picture shown; false when the memory
    // was refused.
    bool draw(int sheet);
    void refresh();
    void memoryRefused();
    double scale() const;

    Platform &platform_;
    Printout &printout_;
    int first_;
    int last_;
    QPageLayout layout_;
    int resolution_;
    int sheets_ = 0;
    int current_ = 0;
    int drawn_ = 0;
    bool failed_ = false;
    QImage picture_;
    QLabel *page_;
    QScrollArea *scroll_;
    QLineEdit *number_;
    QLabel *count_;
    QComboBox *zoom_;
    QPushButton *firstButton_;
    QPushButton *previousButton_;
    QPushButton *nextButton_;
    QPushButton *lastButton_;
};

} // namespace tav

#pragma once
// "dialog_6" (Renseignements complémentaires): the two free texts of the current card in
// multi-line edits 101 and 102, the moves 113 "Première", 114 "Précédente", 115 "Suivante"
// and 116 "Dernière" across the current level, and the clipboard buttons 110 "Couper",
// 111 "Copier" and 112 "Coller" acting on the edit that had the focus last.
#include "session/complement_info.h"

#include <QDialog>

#include <optional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace tav {

class ComplementDialog : public QDialog
{
    Q_OBJECT
public:
    ComplementDialog(QWidget *parent, ComplementSession &session);
    ~ComplementDialog() override;

    // A text with its lines separated by CR LF, as stored, and back.
    static std::string storedText(const QString &shown);
    static QString shownText(const std::string &stored);

private:
    void load();
    // Stores the modified texts; false when the write was refused (the texts stay modified).
    bool save();
    void moveTo(ComplementMove where);
    void clipboard(int id);
    // Refuses what does not fit of the text just put in `edit` (typed, pasted, dropped):
    // the text that was there stays whole and the caret stays after what was kept.
    void limit(int index);
    // Remembers what edit `index` holds now, as the text a next change is measured against.
    void remember(int index);
    std::optional<std::string> modifiedText(QPlainTextEdit *edit) const;

    ComplementSession &session_;
    QMetaObject::Connection focusWatch_;
    QPlainTextEdit *edits_[2] = {}; // 101, 102
    QPlainTextEdit *focusedEdit_ = nullptr;
    QString accepted_[2]; // each edit's text as it was before the change being limited
    bool acceptedModified_[2] = {};
    bool limiting_ = false;
};

} // namespace tav

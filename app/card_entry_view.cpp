/*
 * Lets the user edit a card through controls that mirror ws_.entry. Typing, choosing and focusing
 * go out through entryControlNotified; reload brings the model back into the controls, with
 * loading_ raised so that its own changes are not reported as the user's. Clipboard commands act
 * on the control that clipboardTarget names, and their effect returns by the same text
 * notifications. The view does not watch the model, so code that changes ws_.entry must call
 * reload, and the workspace must outlive the view.
 */
#include "app/card_entry_view.h"

#include "app/card_view_painting.h"
#include "app/theme.h"
#include "cards/card_record.h"
#include "cards/field_labels.h"
#include "session/card_views.h"
#include "session/workspace.h"
#include "ui/accessible_widgets.h"
#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

namespace tav {
namespace {

struct Place
{
    int x, y, w;
};
constexpr Place kEditPlaces[7] = { { 0, 0, 0 }, { 96, 12, 80 }, { 264, 12, 80 }, { 96, 52, 420 },
    { 450, 288, 66 }, { 450, 360, 121 }, { 120, 360, 121 } };
// Combo j stands where the display view puts field j + 6, but 24 pixels wider: combo 5 is 144 wide
// at (450, 12), where field 11 is 120 wide.
constexpr Place kComboPlaces[8] = { { 0, 0, 0 }, { 96, 92, 444 }, { 96, 132, 444 }, { 96, 172, 444 },
    { 96, 212, 444 }, { 450, 12, 144 }, { 450, 324, 144 }, { 450, 252, 90 } };
// Labels do not follow the control numbers: edit 4 takes label 12, painted at (324, 292) beside
// the edit at (450, 288). Label 10 is in neither table because it names the offerers list.
constexpr int kEditLabel[7] = { 0, 1, 2, 3, 12, 14, 13 };
constexpr int kComboLabel[8] = { 0, 4, 5, 6, 7, 9, 11, 8 };

} // namespace

CardEntryView::CardEntryView(Workspace &ws, QWidget *parent)
    : QWidget(parent)
    , ws_(ws)
{
    setObjectName("CardEntryView");
    setAccessibleName(QStringLiteral("Saisie de la fiche"));
    // The card keeps its own light background and black labels in every palette.
    setPalette(cardViewPalette());
    setAutoFillBackground(true);
    for (int i = 1; i <= 6; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::number(500 + i));
        e->setGeometry(kEditPlaces[i].x, kEditPlaces[i].y, kEditPlaces[i].w, 24);
        // One below the field's size: a size of 20 would let 19 characters in.
        e->setMaxLength(fieldSize(i) - 1);
        e->setAccessibleName(QString::fromUtf8(fieldLabel(kEditLabel[i])));
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, i](const QString &text) {
            if (!loading_)
                entryControlNotified(ws_, 500 + i, EntryNotice::TextChanged, qStringToAnsi(text));
        });
        edits_[static_cast<std::size_t>(i)] = e;
    }
    // Obtenu par and Disponibilité change only through card operations.
    edits_[5]->setReadOnly(true);
    edits_[6]->setReadOnly(true);

    for (int j = 1; j <= 7; ++j) {
        auto *c = new LabelledComboBox(this);
        c->setObjectName(QString::number(600 + j));
        c->setEditable(true);
        // Enter in the edit part adds nothing to the list; reload alone fills it.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setDuplicatesEnabled(false);
        // The edit part keeps exactly what is typed: no completion from the list.
        c->setCompleter(nullptr);
        c->setMaxVisibleItems(4);
        c->setGeometry(kComboPlaces[j].x, kComboPlaces[j].y, kComboPlaces[j].w, 24);
        // Combos 1 to 7 hold fields 7 to 13, hence j + 6.
        c->lineEdit()->setMaxLength(fieldSize(j + 6) - 1);
        c->setAccessibleName(QString::fromUtf8(fieldLabel(kComboLabel[j])));
        c->lineEdit()->setAccessibleName(QString::fromUtf8(fieldLabel(kComboLabel[j])));
        // The focus can arrive at the combo or at its edit part, so both are watched.
        c->lineEdit()->installEventFilter(this);
        c->installEventFilter(this);
        connect(c, &QComboBox::editTextChanged, this, [this, j](const QString &text) {
            if (!loading_)
                entryControlNotified(ws_, 600 + j, EntryNotice::TextChanged, qStringToAnsi(text));
        });
        // Unlike a text change, this comes only from a choice made by the user, even when the
        // entry chosen is the one already shown.
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, j, c](int) {
            if (!loading_)
                entryControlNotified(ws_, 600 + j, EntryNotice::Selection, qStringToAnsi(c->currentText()));
        });
        combos_[static_cast<std::size_t>(j)] = c;
    }

    offerers_ = new QListWidget(this);
    offerers_->setObjectName("900");
    offerers_->setGeometry(96, 252, 144, 104);
    offerers_->setAccessibleName(QString::fromUtf8(fieldLabel(10)));
    offerers_->installEventFilter(this);
    mark_ = new PaintedText(this);
    mark_->setObjectName(QStringLiteral("ClassMark"));
    mark_->setGeometry(kClassMarkArea);

    // Tab order follows the fields as they stand on the card.
    QWidget *order[] = { edits_[1], edits_[2], combos_[5], edits_[3], combos_[1], combos_[2], combos_[3],
        combos_[4], offerers_, combos_[7], edits_[4], combos_[6] };
    // Each call places one control after its predecessor, so the chain has to be built from front
    // to back. The read-only edits 505 and 506 are not part of it.
    for (std::size_t k = 1; k < std::size(order); ++k)
        setTabOrder(order[k - 1], order[k]);

    // reload walks both arrays and eventFilter looks into each combo, so the controls must all
    // exist before the texts are loaded and the focus is asked for.
    reload();
    setLevelFieldVisible(ws_.levelFieldShown);
    edits_[1]->setFocus();
}

void CardEntryView::reload()
{
    // Filling the controls fires the same signals as typing; without this flag the model would
    // take its own values back as user input.
    loading_ = true;
    const EntryViewModel &m = ws_.entry;
    for (int i = 1; i <= 6; ++i) {
        QLineEdit *e = edits_[static_cast<std::size_t>(i)];
        QString text = ansiToQString(m.edits[static_cast<std::size_t>(i)]);
        // setText moves the cursor to the end and drops the selection and the undo history, so an
        // edit that already shows the model's text is left alone.
        if (e->text() != text)
            e->setText(text);
    }
    for (int j = 1; j <= 7; ++j) {
        QComboBox *c = combos_[static_cast<std::size_t>(j)];
        QStringList entries;
        for (const std::string &v : m.comboLists[static_cast<std::size_t>(j)])
            entries << ansiToQString(v);
        // Sorted before the comparison because the combo holds sorted entries; in model order an
        // unchanged list could look different and be rebuilt.
        sortFrench(entries);
        QStringList current;
        for (int k = 0; k < c->count(); ++k)
            current << c->itemText(k);
        if (current != entries) {
            c->clear();
            c->addItems(entries);
        }
        QString text = ansiToQString(m.combos[static_cast<std::size_t>(j)]);
        // A value that is not in the list gives -1 and is shown by setEditText alone. That call
        // must come last: setCurrentIndex writes the entry's text, or nothing for -1, into the
        // edit part and would overwrite the model's text.
        int at = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        c->setCurrentIndex(at);
        c->setEditText(text);
    }
    QStringList names;
    for (const std::string &name : m.offerers)
        names << ansiToQString(name);
    fillOfferersList(*offerers_, names);
    loading_ = false;
    update();
}

// Combo 606 holds field 12. Only the control is hidden: paintFieldLabels draws the captions either
// way.
void CardEntryView::setLevelFieldVisible(bool visible)
{
    combos_[6]->setVisible(visible);
}

void CardEntryView::clipboard(ClipboardAction action)
{
    std::optional<ClipboardTarget> where = clipboardTarget(ws_);
    if (!where)
        return;
    QLineEdit *target = where->combo ? combos_[static_cast<std::size_t>(where->index)]->lineEdit()
                                     : edits_[static_cast<std::size_t>(where->index)];
    // QLineEdit's cut, paste and del ignore the read-only setting: only Copy may act on
    // Obtenu par and Disponibilité.
    if (target->isReadOnly() && action != ClipboardAction::Copy)
        return;
    // The text changes reach the model through the controls' change notifications.
    switch (action) {
    case ClipboardAction::Cut:
        target->cut();
        break;
    case ClipboardAction::Copy:
        target->copy();
        break;
    case ClipboardAction::Paste:
        target->paste();
        break;
    case ClipboardAction::Clear:
        // Effacer deletes the selection, never the character after the cursor.
        if (target->hasSelectedText())
            target->del();
        break;
    }
}

void CardEntryView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFieldLabels(painter);
    paintClassMark(painter, ws_);
    mark_->setText(QStringLiteral("Marque de classe"), classMarkDescription(ws_));
}

// A left press that reaches the view itself arms the release, which then closes the combos' open
// lists.
void CardEntryView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mousePressed_ = true;
    QWidget::mousePressEvent(event);
}

void CardEntryView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && mousePressed_) {
        mousePressed_ = false;
        for (int j = 1; j <= 7; ++j)
            combos_[static_cast<std::size_t>(j)]->hidePopup();
    }
    QWidget::mouseReleaseEvent(event);
}

// Turns a focus event into the control's number, for example the edit part of combo 3 into 603,
// and reports it to the model. The event is only observed: the base filter returns false, so the
// control still receives it.
bool CardEntryView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && !loading_) {
        int id = 0;
        if (watched == offerers_)
            id = 900;
        for (int i = 1; i <= 6; ++i)
            if (watched == edits_[static_cast<std::size_t>(i)])
                id = 500 + i;
        for (int j = 1; j <= 7; ++j) {
            QComboBox *c = combos_[static_cast<std::size_t>(j)];
            if (watched == c || watched == c->lineEdit())
                id = 600 + j;
        }
        // The focus that comes back to the list when the window is active again (after the
        // offerers dialog it opened has closed) is no new choice of the user's: opening the
        // dialog again then would never let the user leave it.
        const bool cameBack = static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason;
        // The notification stands before the cameBack test so that the model learns of the focus
        // even when the window has just become active again; only the signal is held back.
        if (id != 0 && entryControlNotified(ws_, id, EntryNotice::Focus) && !cameBack)
            emit offerersListFocused();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tav

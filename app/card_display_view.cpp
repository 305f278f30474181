/*
 * Shows the workspace's current card without letting the user edit it. The constructor builds the
 * controls once; refresh then copies the card's fields and offerers into them, while the captions
 * and the class mark are drawn in paintEvent. The view holds a reference to the workspace and does
 * not watch it, so the workspace must outlive the view, and refresh must be called when the
 * current card or its contents change.
 */
#include "app/card_display_view.h"

#include "app/card_view_painting.h"
#include "app/theme.h"
#include "cards/field_labels.h"
#include "session/card_views.h"
#include "session/workspace.h"
#include "ui/accessible_widgets.h"
#include "ui/text_convert.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

namespace tav {
namespace {

struct Place
{
    int x, y, w;
};
// Positions of edits 501..513 for fields 1..13 (all 24 pixels high).
constexpr Place kPlaces[14] = { { 0, 0, 0 }, { 96, 12, 80 }, { 264, 12, 80 }, { 96, 52, 420 },
    { 450, 288, 66 }, { 450, 360, 121 }, { 120, 360, 121 }, { 96, 92, 420 }, { 96, 132, 420 },
    { 96, 172, 420 }, { 96, 212, 420 }, { 450, 12, 120 }, { 450, 324, 120 }, { 450, 252, 66 } };
// The label that names each field (labels are numbered in the string table's order).
constexpr int kFieldLabel[14] = { 0, 1, 2, 3, 12, 14, 13, 4, 5, 6, 7, 9, 11, 8 };

} // namespace

CardDisplayView::CardDisplayView(Workspace &ws, QWidget *parent)
    : QWidget(parent)
    , ws_(ws)
{
    setObjectName("CardDisplayView");
    setAccessibleName(QStringLiteral("Fiche"));
    // The card keeps its own light background and black labels in every palette.
    setPalette(cardViewPalette());
    setAutoFillBackground(true);
    for (int i = 1; i <= 13; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::number(500 + i));
        e->setReadOnly(true);
        e->setGeometry(kPlaces[i].x, kPlaces[i].y, kPlaces[i].w, 24);
        e->setAccessibleName(QString::fromUtf8(fieldLabel(kFieldLabel[i])));
        // Slot 0 stays null so that the index is the field number: edit 507 is edits_[7] and shows
        // field 7.
        edits_[static_cast<std::size_t>(i)] = e;
    }
    offerers_ = new QListWidget(this);
    offerers_->setObjectName("900");
    offerers_->setGeometry(96, 252, 144, 104);
    offerers_->setAccessibleName(QString::fromUtf8(fieldLabel(10)));
    offerers_->setFocusPolicy(Qt::NoFocus);
    mark_ = new PaintedText(this);
    mark_->setObjectName(QStringLiteral("ClassMark"));
    mark_->setGeometry(kClassMarkArea);
    setLevelFieldVisible(ws_.levelFieldShown);
    refresh();
}

// With no current card the edits and the list are emptied, so nothing of the previous card stays
// on show.
void CardDisplayView::refresh()
{
    const CardRecord *card = ws_.cards.currentCard;
    for (int i = 1; i <= 13; ++i)
        edits_[static_cast<std::size_t>(i)]->setText(card ? ansiToQString(fieldView(*card, i)) : QString());
    QStringList names;
    if (card)
        for (const std::string &name : offererNames(*card))
            names << ansiToQString(name);
    fillOfferersList(*offerers_, names);
    update();
}

void CardDisplayView::setLevelFieldVisible(bool visible)
{
    edits_[FieldBrevetLevel]->setVisible(visible);
}

// paintClassMark runs updateClassMark on the card, so the words for screen readers are taken after
// it and agree with what was drawn.
void CardDisplayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFieldLabels(painter);
    paintClassMark(painter, ws_);
    mark_->setText(QStringLiteral("Marque de classe"), classMarkDescription(ws_));
}

} // namespace tav

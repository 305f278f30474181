/*
 * Draws the strip's selection button and turns a click on it into a request to cancel. Both funnel
 * pictures are made once, in the constructor, and the paint handler picks one through the level
 * callback, which is asked afresh each time rather than cached. Mouse clicks and screen reader
 * presses both end in cancelRequested, emitted only at a level above 0; the selections themselves
 * are not changed here.
 */
#include "app/selection_indicator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tav {
namespace {

// The frame of both pictures: a raised gray button face.
void drawFace(QPainter &p)
{
    p.fillRect(0, 0, 28, 28, QColor(192, 192, 192));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(0, 0, 27, 0);
    p.drawLine(0, 0, 0, 27);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(1, 27, 27, 27);
    p.drawLine(27, 1, 27, 27);
}

// A funnel on a button face, `top` pixels from the top edge.
QPixmap funnelPicture(int top, const QColor &outline, const QColor &fill, bool drop)
{
    QPixmap pm(28, 28);
    QPainter p(&pm);
    drawFace(p);
    // Switched on after the face is drawn, so its one-pixel edges stay sharp and only the funnel
    // and the drop are smoothed.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath funnel;
    funnel.moveTo(6, top);
    funnel.lineTo(22, top);
    funnel.lineTo(16, top + 7);
    funnel.lineTo(16, top + 14);
    funnel.lineTo(12, top + 16);
    funnel.lineTo(12, top + 7);
    funnel.closeSubpath();
    p.setPen(QPen(outline, 1.2));
    p.setBrush(fill);
    p.drawPath(funnel);
    if (drop) { // the cards that went through
        p.setPen(Qt::NoPen);
        // With `top` at 5 the drop covers rows 22 to 26, just clear of the face's bottom edge line
        // on row 27.
        p.drawEllipse(QRectF(12, top + 17, 4, 4));
    }
    return pm;
}

} // namespace

// An empty white funnel: no selection.
QPixmap SelectionIndicator::noSelectionPicture()
{
    return funnelPicture(7, QColor(64, 64, 64), Qt::white, false);
}

// A red funnel letting a drop through: a selection is active.
QPixmap SelectionIndicator::selectionPicture()
{
    return funnelPicture(5, QColor(96, 0, 0), QColor(220, 0, 0), true);
}

SelectionIndicator::SelectionIndicator(std::function<int()> level, QWidget *parent)
    : AccessiblePictureButton(parent)
    , level_(std::move(level))
{
    setObjectName("SelectionIndicator");
    setAccessibleName(QStringLiteral("Indicateur de sélection"));
    setAccessibleDescription(QStringLiteral("aucune sélection"));
    setGeometry(348, 0, 28, 28);
    // paintEvent relies on this order: index 0 without a selection, 1 with one.
    pictures_[0] = noSelectionPicture();
    pictures_[1] = selectionPicture();
}

void SelectionIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, pictures_[showsSelection() ? 1 : 0]);
    const QString state
        = showsSelection() ? QStringLiteral("sélection active") : QStringLiteral("aucune sélection");
    // The accessible text catches up with the level only when the button is painted; the
    // comparison keeps other repaints from setting the same text again.
    if (accessibleDescription() != state)
        setAccessibleDescription(state);
}

void SelectionIndicator::press()
{
    if (level_() > 0)
        emit cancelRequested();
}

void SelectionIndicator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && level_() > 0)
        pressed_ = true;
}

void SelectionIndicator::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && pressed_ && level_() > 0) {
        pressed_ = false;
        emit cancelRequested();
    }
}

} // namespace tav

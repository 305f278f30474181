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

} // namespace

// A card index drawer, empty funnel: no selection.
QPixmap SelectionIndicator::noSelectionPicture()
{
    QPixmap pm(28, 28);
    QPainter p(&pm);
    drawFace(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath funnel;
    funnel.moveTo(6, 7);
    funnel.lineTo(22, 7);
    funnel.lineTo(16, 14);
    funnel.lineTo(16, 21);
    funnel.lineTo(12, 23);
    funnel.lineTo(12, 14);
    funnel.closeSubpath();
    p.setPen(QPen(QColor(64, 64, 64), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(funnel);
    return pm;
}

// The same funnel, filled red with a drop of selected cards: a selection is active.
QPixmap SelectionIndicator::selectionPicture()
{
    QPixmap pm(28, 28);
    QPainter p(&pm);
    drawFace(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath funnel;
    funnel.moveTo(6, 5);
    funnel.lineTo(22, 5);
    funnel.lineTo(16, 12);
    funnel.lineTo(16, 19);
    funnel.lineTo(12, 21);
    funnel.lineTo(12, 12);
    funnel.closeSubpath();
    p.setPen(QPen(QColor(96, 0, 0), 1.2));
    p.setBrush(QColor(220, 0, 0));
    p.drawPath(funnel);
    p.setBrush(QColor(220, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(12, 22, 4, 4));
    return pm;
}

SelectionIndicator::SelectionIndicator(std::function<int()> level, QWidget *parent)
    : QWidget(parent), level_(std::move(level))
{
    setObjectName("SelectionIndicator");
    setAccessibleName(QStringLiteral("Indicateur de sélection"));
    setGeometry(348, 0, 28, 28);
    pictures_[0] = noSelectionPicture();
    pictures_[1] = selectionPicture();
}

void SelectionIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, pictures_[showsSelection() ? 1 : 0]);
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

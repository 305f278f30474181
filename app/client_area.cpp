#include "app/client_area.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace tav {
namespace {

const QColor kLightGray(192, 192, 192);

struct BoxGeometry
{
    int left, right, textX;
};
constexpr BoxGeometry kBoxes[] = {{0, 56, 16}, {58, 154, 64}, {156, 276, 160}, {278, 398, 284}, {400, 580, 404}};

} // namespace

ClientArea::ClientArea(QWidget *parent) : QWidget(parent)
{
    setObjectName("ClientArea");
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ClientArea::setView(QWidget *view)
{
    view_ = view;
    if (view_) {
        layoutView();
        view_->show();
    }
}

QRect ClientArea::boxRect(StatusBox box) const
{
    const BoxGeometry &g = kBoxes[static_cast<int>(box)];
    return QRect(QPoint(g.left, height() - 20), QPoint(g.right - 1, height() - 1));
}

QString ClientArea::shownText(StatusBox box) const
{
    if (!boxText)
        return {};
    int level = box == StatusBox::Rank ? rankLevel_ : 0;
    return QString::fromUtf8(boxText(box, level));
}

void ClientArea::repaintBox(StatusBox box, int rankLevel)
{
    if (box == StatusBox::Rank)
        rankLevel_ = rankLevel;
    update(boxRect(box));
}

void ClientArea::layoutView()
{
    if (view_)
        view_->setGeometry(0, 28, width(), qMax(0, height() - 48));
}

void ClientArea::paintEvent(QPaintEvent *event)
{
    // A paint of the whole window shows the rank at the current level; a repaint of the
    // rank box alone shows it at the level its caller chose.
    if (event->rect() != boxRect(StatusBox::Rank) && currentLevel)
        rankLevel_ = currentLevel();
    QPainter p(this);
    const int w = width(), h = height();
    // Both strips: light gray with a light-gray outline.
    p.setPen(QPen(kLightGray, 1));
    p.setBrush(kLightGray);
    p.drawRect(0, 0, w - 1, 27);
    p.drawRect(0, h - 20, w - 1, 19);
    // The five boxes: light gray with a white frame 2 pixels wide inside.
    QFontMetrics fm(p.font());
    for (int b = 0; b < 5; ++b) {
        QRect r = boxRect(static_cast<StatusBox>(b));
        p.fillRect(r, kLightGray);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, 0, 0));
        p.setPen(Qt::black);
        p.setClipRect(r.adjusted(2, 2, -2, -2));
        p.drawText(kBoxes[b].textX, h - 18 + fm.ascent(), shownText(static_cast<StatusBox>(b)));
        p.setClipping(false);
    }
    // The layout is redone at every paint, which includes every change of size.
    layoutView();
}

} // namespace tav

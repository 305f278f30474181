#include "app/client_area.h"

#include "ui/accessible_widgets.h"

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
constexpr BoxGeometry kBoxes[]
    = { { 0, 56, 16 }, { 58, 154, 64 }, { 156, 276, 160 }, { 278, 398, 284 }, { 400, 580, 404 } };
// What each box shows, for screen readers (the description of its accessible text).
const char *const kBoxNames[] = { "Rang de la fiche courante", "Nombre total de fiches",
    "Taille de la sélection", "Classe ouverte", "Elève courant" };

std::size_t at(StatusBox box)
{
    return static_cast<std::size_t>(box);
}

} // namespace

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("ClientArea");
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    for (int b = 0; b < 5; ++b) {
        auto *reader = new PaintedText(this);
        reader->setObjectName(QStringLiteral("StatusBox%1").arg(b + 1));
        readers_[static_cast<std::size_t>(b)] = reader;
    }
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
    return texts_[at(box)];
}

QString ClientArea::paintedText(StatusBox box) const
{
    return painted_[at(box)];
}

void ClientArea::setBoxText(StatusBox box, const QString &text)
{
    texts_[at(box)] = text;
    readers_[at(box)]->setText(text, QString::fromUtf8(kBoxNames[at(box)]));
}

void ClientArea::repaintBox(StatusBox box, int rankLevel)
{
    // The text is taken now: a box shows what was true when it was asked, whatever
    // changes before Qt paints it.
    if (boxText)
        setBoxText(box, QString::fromUtf8(boxText(box, box == StatusBox::Rank ? rankLevel : 0)));
    update(boxRect(box));
}

void ClientArea::repaintAllBoxes()
{
    const int level = currentLevel ? currentLevel() : 0;
    for (int b = 0; b < 5; ++b)
        repaintBox(static_cast<StatusBox>(b), level);
}

void ClientArea::layoutView()
{
    if (view_)
        view_->setGeometry(0, 28, width(), qMax(0, height() - 48));
    for (int b = 0; b < 5; ++b)
        readers_[static_cast<std::size_t>(b)]->setGeometry(boxRect(static_cast<StatusBox>(b)));
}

void ClientArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutView();
    repaintAllBoxes();
}

void ClientArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    repaintAllBoxes();
}

void ClientArea::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const int w = width(), h = height();
    // Both strips: light gray with a light-gray outline.
    p.setPen(QPen(kLightGray, 1));
    p.setBrush(kLightGray);
    p.drawRect(0, 0, w - 1, 27);
    p.drawRect(0, h - 20, w - 1, 19);
    // The five boxes: light gray with a white frame 2 pixels wide inside each rectangle.
    QFontMetrics fm(p.font());
    for (int b = 0; b < 5; ++b) {
        const QRect r = boxRect(static_cast<StatusBox>(b));
        if (!event->region().intersects(r))
            continue;
        p.fillRect(r, kLightGray);
        p.fillRect(r.left(), r.top(), r.width(), 2, Qt::white);
        p.fillRect(r.left(), r.bottom() - 1, r.width(), 2, Qt::white);
        p.fillRect(r.left(), r.top(), 2, r.height(), Qt::white);
        p.fillRect(r.right() - 1, r.top(), 2, r.height(), Qt::white);
        p.setPen(Qt::black);
        p.setClipRect(r.adjusted(2, 2, -2, -2));
        const QString &text = texts_[static_cast<std::size_t>(b)];
        p.drawText(kBoxes[b].textX, h - 18 + fm.ascent(), text);
        p.setClipping(false);
        painted_[static_cast<std::size_t>(b)] = text;
    }
    // The layout is redone at every paint, which includes every change of size.
    layoutView();
}

} // namespace tav

#include "app/card_view_painting.h"

#include "app/qt_picture.h"
#include "cards/field_labels.h"
#include "session/workspace.h"

#include <QFontMetrics>

namespace tav {
namespace {

struct LabelPos
{
    int x, y;
};
constexpr LabelPos kLabelPos[15] = {{0, 0},     {8, 16},    {200, 16},  {8, 56},    {8, 96},
                                    {8, 136},   {8, 176},   {8, 216},   {324, 256}, {360, 16},
                                    {8, 256},   {324, 328}, {324, 292}, {8, 364},   {324, 364}};
const QRect kMarkArea(552, 248, 64, 64);

} // namespace

QColor colorFromWindows(unsigned value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void paintFieldLabels(QPainter &painter)
{
    painter.setPen(Qt::black);
    QFontMetrics fm(painter.font());
    for (int i = 1; i <= 14; ++i) // the positions are the tops of the texts
        painter.drawText(kLabelPos[i].x, kLabelPos[i].y + fm.ascent(), QString::fromUtf8(fieldLabel(i)));
}

void paintClassMark(QPainter &painter, Workspace &ws)
{
    CardRecord *card = ws.cards.currentCard;
    ws.banks.markAreaStale = false;
    if (card && ws.cards.header)
        updateClassMark(*card, *ws.cards.header, ws.banks.markKind);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (card && card->markKind == 1 && card->classIndex < 16) {
        painter.fillRect(kMarkArea, Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(colorFromWindows(ws.cards.header->classColors[card->classIndex]));
        painter.drawEllipse(kMarkArea.adjusted(0, 0, -1, -1));
    } else {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(kMarkArea.adjusted(0, 0, -1, -1));
        // The class picture, copied unscaled from its top left corner into the mark area.
        if (card && card->markKind == 2 && card->classIndex < 16) {
            const auto &picture = ws.banks.classPictures[card->classIndex];
            if (picture) {
                const QImage image = toQImage(*picture);
                if (!image.isNull()) {
                    painter.setClipRect(kMarkArea);
                    painter.drawImage(kMarkArea.topLeft(), image);
                }
            }
        }
    }
    painter.restore();
}

} // namespace tav

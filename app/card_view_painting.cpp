/*
 * Draws what the card views do not hold in controls, the captions and the class mark, and puts the
 * mark into words for screen readers. paintClassMark first runs updateClassMark, then picks a
 * disc, a picture or a blank square from the card's markKind and sets the accessible description
 * of the widget painted on. classMarkDescription words the same fields without that update, so the
 * views call it after painting.
 */
#include "app/card_view_painting.h"

#include "app/qt_picture.h"
#include "app/theme.h"
#include "cards/field_labels.h"
#include "session/workspace.h"
#include "ui/text_convert.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QWidget>

namespace tav {
namespace {

struct LabelPos
{
    int x, y;
};
// Indexed by label number, with entry 0 as filler. A label's top lies 4 pixels below the top of
// its control: label 1 at 16, edit 501 at 12.
constexpr LabelPos kLabelPos[15]
    = { { 0, 0 }, { 8, 16 }, { 200, 16 }, { 8, 56 }, { 8, 96 }, { 8, 136 }, { 8, 176 }, { 8, 216 },
          { 324, 256 }, { 360, 16 }, { 8, 256 }, { 324, 328 }, { 324, 292 }, { 8, 364 }, { 324, 364 } };
const QRect &kMarkArea = kClassMarkArea;

// What the mark shows, for screen readers: the class and how it is marked.
QString markDescription(const Workspace &ws, const CardRecord *card, bool pictureShown)
{
    // The class index is checked against 16 before it is used to read the class code.
    if (!card || !ws.cards.header || card->markKind == 0 || card->classIndex >= 16)
        return QStringLiteral("Pas de marque de classe");
    const QString code = ansiToQString(std::string(fixedText(ws.cards.header->classCodes[card->classIndex])));
    if (card->markKind == 1)
        return QStringLiteral("Classe %1 : disque de couleur").arg(code);
    return pictureShown ? QStringLiteral("Classe %1 : image").arg(code)
                        : QStringLiteral("Classe %1 : sans image").arg(code);
}

} // namespace

// The lowest byte is red: 0x00FF8040 gives red 64, green 128 and blue 255. The top byte is
// ignored.
QColor colorFromWindows(unsigned value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
        static_cast<int>((value >> 16) & 0xFF));
}

QString classMarkDescription(const Workspace &ws)
{
    const CardRecord *card = ws.cards.currentCard;
    if (!card || !ws.cards.header || card->classIndex >= 16 || card->markKind == 0)
        return QStringLiteral("aucune");
    const HeaderRecord &h = *ws.cards.header;
    const QString code = ansiToQString(fixedText(h.classCodes[card->classIndex]));
    if (card->markKind == 1)
        return QStringLiteral("disque de couleur %1, classe %2")
            .arg(colorFromWindows(h.classColors[card->classIndex]).name(QColor::HexRgb).toUpper(), code);
    return QStringLiteral("image de la classe %1").arg(code);
}

void fillOfferersList(QListWidget &list, const QStringList &names)
{
    list.clear();
    for (const QString &name : names) {
        // With the list as its parent, the item adds itself and belongs to the list, so the next
        // clear deletes it.
        auto *item = new QListWidgetItem(name, &list);
        item->setToolTip(name);
        item->setData(Qt::AccessibleTextRole, name);
    }
}

void paintFieldLabels(QPainter &painter)
{
    painter.setPen(kCardLabels);
    // drawText wants a baseline: with an ascent of 12, label 1 at top 16 is drawn at 28.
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
    bool pictureShown = false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (card && card->markKind == 1 && card->classIndex < 16) {
        // The disc leaves the corners of the square uncovered, so they are whitened first.
        painter.fillRect(kMarkArea, Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(colorFromWindows(ws.cards.header->classColors[card->classIndex]));
        // A pen one pixel wide adds one to the drawn size, so a shape of 63 by 63 fills the area
        // of 64 by 64.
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
                    // Keeps a picture larger than 64 by 64 inside the mark area; the restore below
                    // lifts the clip. A smaller picture leaves the white square visible around it.
                    painter.setClipRect(kMarkArea);
                    painter.drawImage(kMarkArea.topLeft(), image);
                    pictureShown = true;
                }
            }
        }
    }
    painter.restore();
    // The cast gives null when the painter works on something other than a widget, such as an
    // image. The description is set only when it differs, so that repaints do not announce an
    // unchanged mark again.
    if (auto *view = dynamic_cast<QWidget *>(painter.device())) {
        const QString description = markDescription(ws, card, pictureShown);
        if (view->accessibleDescription() != description)
            view->setAccessibleDescription(description);
    }
}

} // namespace tav

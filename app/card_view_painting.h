#pragma once
// What both card views draw themselves: the 14 field labels and the class mark.
#include <QPainter>
#include <QStringList>

class QListWidget;

namespace tav {

struct Workspace;

// Positions of the labels and of the mark area in a view's client area.
void paintFieldLabels(QPainter &painter);
// The class mark of the current card in the 64 x 64 square at (552, 248): an empty white
// square, a disc of the class colour, or the class picture. The view painted on tells
// screen readers what the mark shows through its accessible description.
void paintClassMark(QPainter &painter, Workspace &ws);
// What the class mark shows, in words, for screen readers: "aucune", "disque de couleur
// #RRGGBB, classe X" or "image de la classe X".
QString classMarkDescription(const Workspace &ws);
// A Windows colour value (0x00BBGGRR) as a QColor.
QColor colorFromWindows(unsigned value);

// Fills the "Offreurs" list of a card view. The list is narrower than many names: each
// name shows whole in its tooltip, and screen readers read it whole.
void fillOfferersList(QListWidget &list, const QStringList &names);

inline const QRect kClassMarkArea(552, 248, 64, 64);

constexpr int kViewMinimumWidth = 620;
constexpr int kViewMinimumHeight = 400;

} // namespace tav

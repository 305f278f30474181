#pragma once
// The palette the program is shown in. The desktop's palette by default; the environment
// variable TAVORNE_THEME chooses one of the program's own, in the style Fusion: "sombre"
// (or "dark") a dark palette, "clair" (or "light") Fusion's light one.
//
// Whatever the palette, the card views and the two strips keep the colours they were drawn
// for: the card is painted on its own light background with black labels, the strips light
// gray with white frames; the controls on them (edits, lists, buttons) follow the palette.
#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

namespace tav {

// The background of a card view and the colour of its labels, in every palette.
inline const QColor kCardBackground(0xEF, 0xEF, 0xEF);
inline const QColor kCardLabels(Qt::black);

QPalette darkPalette();

// Applies TAVORNE_THEME; answers false, changing nothing, when it is unset or unknown.
bool applyThemeFromEnvironment(QApplication &app);

// The palette of a card view: its own background and labels, the rest from the application.
QPalette cardViewPalette();

} // namespace tav

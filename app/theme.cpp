/*
 * Builds the program's palettes and applies the one named in the environment. The theme step works
 * on the whole application and sets the style before the palette, because the light palette is
 * taken from the style then in force. The card view palette is separate and fixes only two roles.
 */
#include "app/theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace tav {

QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    // The bevel shades run from light to dark around the window's 53: 80, 66, then 40, 25 and 10.
    // Keeping that order keeps raised and sunken edges readable.
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(190, 140, 255));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // The calls above name no colour group and so set all of them; these overrides for disabled
    // controls must come after, or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabled);
    return p;
}

bool applyThemeFromEnvironment(QApplication &app)
{
    // Spaces around the value and its case do not matter: " Sombre " selects the dark palette.
    const QString theme = qEnvironmentVariable("TAVORNE_THEME").trimmed().toLower();
    const bool dark = theme == QLatin1String("sombre") || theme == QLatin1String("dark");
    const bool light = theme == QLatin1String("clair") || theme == QLatin1String("light");
    if (!dark && !light)
        return false;
    // If Fusion cannot be created the current style stays, and the palette is still applied. The
    // application takes ownership of the style it is given.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(dark ? darkPalette() : app.style()->standardPalette());
    return true;
}

QPalette cardViewPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, kCardBackground);
    p.setColor(QPalette::WindowText, kCardLabels);
    return p;
}

} // namespace tav

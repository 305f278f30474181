#pragma once
// What a screen reader needs beyond Qt's own accessible objects: painted texts exposed as
// static texts, combo boxes named after their label rather than their current text, and a
// picture button with a press action.
#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace tav {

// An unpainted child laid over a text the parent paints: screen readers read it as a
// static text whose name is the painted text. It takes no mouse or keyboard input.
class PaintedText : public QWidget
{
    Q_OBJECT
public:
    explicit PaintedText(QWidget *parent);
    // Sets the name read out (and the description, when one is given) when they changed.
    void setText(const QString &name, const QString &description = {});
};

// A label that shows a value beside the label that names it (a file name after
// "Offreurs :"): screen readers read its accessible name, then its text, which they can
// also read as a text (characters, words).
class ValueLabel : public QLabel
{
    Q_OBJECT
public:
    ValueLabel(const QString &text, QWidget *parent);
};

// An editable combo box that screen readers name after its label: Qt names a combo box
// after its current text on this system, so a field would read "2026" instead of "Année :".
class LabelledComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit LabelledComboBox(QWidget *parent);
};

// A widget whose accessible object is a push button; `press` runs its press action.
class AccessiblePictureButton : public QWidget
{
    Q_OBJECT
public:
    explicit AccessiblePictureButton(QWidget *parent);
    // The press action of screen readers; the default does nothing.
    virtual void press() { }
};

} // namespace tav

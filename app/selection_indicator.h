#pragma once
// The 28 x 28 picture button of the strip: one picture while no selection is active, another
// while one is. A click at a selection level above 0 cancels every selection.
#include "ui/accessible_widgets.h"

#include <QPixmap>

#include <functional>

namespace tav {

class SelectionIndicator : public AccessiblePictureButton
{
    Q_OBJECT
public:
    // `level` answers the current selection level.
    SelectionIndicator(std::function<int()> level, QWidget *parent);

    static QPixmap noSelectionPicture();
    static QPixmap selectionPicture();
    // The picture shown now.
    bool showsSelection() const { return level_() > 0; }
    // The press action of screen readers: a click (cancels the selections at a level above 0).
    void press() override;

signals:
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<int()> level_;
    QPixmap pictures_[2];
    bool pressed_ = false;
};

} // namespace tav

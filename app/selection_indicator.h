#pragma once
// The 28 x 28 picture button of the strip: one picture while no selection is active, another
// while one is. A click at a selection level above 0 cancels every selection.
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace tav {

class SelectionIndicator : public QWidget
{
    Q_OBJECT
public:
    // `level` answers the current selection level.
    SelectionIndicator(std::function<int()> level, QWidget *parent);

    static QPixmap noSelectionPicture();
    static QPixmap selectionPicture();
    // The picture shown now.
    bool showsSelection() const { return level_() > 0; }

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

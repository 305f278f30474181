#pragma once
// The main window's client area: the button strip at the top (28 pixels), the card view
// in the middle and the status strip at the bottom (20 pixels) with its five boxes.
#include <QWidget>

#include <array>
#include <functional>
#include <string>

namespace tav {

class PaintedText;

enum class StatusBox
{
    Rank,
    Total,
    Selection,
    Class,
    Student
};

class ClientArea : public QWidget
{
    Q_OBJECT
public:
    explicit ClientArea(QWidget *parent);

    // Texts of the boxes (UTF-8); the rank text is taken at the level given to repaintBox.
    std::function<std::string(StatusBox, int rankLevel)> boxText;
    std::function<int()> currentLevel;

    void setView(QWidget *view);
    QWidget *view() const { return view_; }
    // Repaints one box with what is true now; the rank box shows the current card's rank
    // at `rankLevel`. The box keeps that text until it is asked again.
    void repaintBox(StatusBox box, int rankLevel = 0);
    // Takes every box's text afresh, the rank at the current level: the paint of the
    // whole window.
    void repaintAllBoxes();
    QRect boxRect(StatusBox box) const;
    // The text a box shows: the one taken when it was last asked to repaint.
    QString shownText(StatusBox box) const;
    // The text a box drew at its last paint.
    QString paintedText(StatusBox box) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutView();
    void setBoxText(StatusBox box, const QString &text);
    QWidget *view_ = nullptr;
    std::array<QString, 5> texts_;
    std::array<QString, 5> painted_;
    std::array<PaintedText *, 5> readers_ {};
};

} // namespace tav

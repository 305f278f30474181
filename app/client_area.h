#pragma once
// The main window's client area: the button strip at the top (28 pixels), the card view
// in the middle and the status strip at the bottom (20 pixels) with its five boxes.
#include <QWidget>

#include <functional>
#include <string>

namespace tav {

enum class StatusBox { Rank, Total, Selection, Class, Student };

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
    // Repaints one box; the rank box shows the current card's rank at `rankLevel`.
    void repaintBox(StatusBox box, int rankLevel = 0);
    QRect boxRect(StatusBox box) const;
    // The text each box shows now.
    QString shownText(StatusBox box) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutView();
    QWidget *view_ = nullptr;
    int rankLevel_ = 0;
};

} // namespace tav

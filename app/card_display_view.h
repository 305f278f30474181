#pragma once
// The read-only view of the current card: 13 read-only edits, the offerers list, the
// labels and the class mark.
#include <QWidget>

#include <array>

class QLineEdit;
class QListWidget;

namespace tav {

class PaintedText;
struct Workspace;

class CardDisplayView : public QWidget
{
    Q_OBJECT
public:
    CardDisplayView(Workspace &ws, QWidget *parent);

    // Loads fields 1..13 and the offerers of the current card, and redraws the mark.
    void refresh();
    void setLevelFieldVisible(bool visible);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Workspace &ws_;
    std::array<QLineEdit *, 14> edits_ {};
    QListWidget *offerers_ = nullptr;
    PaintedText *mark_ = nullptr;
};

} // namespace tav

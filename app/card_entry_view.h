#pragma once
// The data-entry view: edits 501..506 (505 and 506 read-only), editable combo boxes
// 601..607 with the lists of values already in use, the offerers list, the labels and the
// class mark. It mirrors the workspace's EntryViewModel: what the user types goes into the
// model with its modified flag; a model change reloads the controls.
#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace tav {

class PaintedText;
struct Workspace;

enum class ClipboardAction
{
    Cut,
    Copy,
    Paste,
    Clear
};

class CardEntryView : public QWidget
{
    Q_OBJECT
public:
    CardEntryView(Workspace &ws, QWidget *parent);

    // Reloads every control from the model (texts, lists, offerers) and redraws the mark.
    void reload();
    void setLevelFieldVisible(bool visible);
    // Runs a clipboard action on the control last used.
    void clipboard(ClipboardAction action);

    QLineEdit *edit(int i) const { return edits_[static_cast<std::size_t>(i)]; }
    QComboBox *combo(int j) const { return combos_[static_cast<std::size_t>(j)]; }

signals:
    // The offerers list received the focus.
    void offerersListFocused();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Workspace &ws_;
    std::array<QLineEdit *, 7> edits_ {};
    std::array<QComboBox *, 8> combos_ {};
    QListWidget *offerers_ = nullptr;
    PaintedText *mark_ = nullptr;
    bool loading_ = false;
    bool mousePressed_ = false;
};

} // namespace tav

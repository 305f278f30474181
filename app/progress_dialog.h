#pragma once
// The modeless progress window of long loads and re-sorts: a caption, a text at the top
// (control 101) and a bar of ten 24-pixel steps centred in the window. What is drawn is
// kept in a pixmap, so that a repaint shows the bar as it was last drawn.
#include "platform/platform.h"

#include <QDialog>
#include <QPixmap>

class QLabel;

namespace tav {

class ProgressDialog : public QDialog, public ProgressWindow
{
    Q_OBJECT
public:
    static constexpr int kStepWidth = 24;

    // Created shown; the caller keeps processing while it is open.
    ProgressDialog(QWidget *owner, const QString &caption);
    ~ProgressDialog() override;

    void setText(const std::string &text) override;
    void drawBar(int steps) override;

    QString text() const;
    // Steps of the last bar drawn (0 = the empty frame, -1 = nothing drawn yet).
    int stepsDrawn() const { return steps_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureCanvas();
    void showNow();

    QLabel *label_ = nullptr;
    QPixmap canvas_;
    int steps_ = -1;
};

} // namespace tav

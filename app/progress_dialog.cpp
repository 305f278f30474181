#include "app/progress_dialog.h"

#include "ui/text_convert.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace tav {
namespace {

// Fills the rectangle from (left, top) to (right, bottom), right and bottom excluded,
// with a one-pixel outline.
void drawFramedRect(
    QPainter &p, int left, int top, int right, int bottom, const QColor &outline, const QColor &fill)
{
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    p.fillRect(left, top, w, h, outline);
    if (w > 2 && h > 2)
        p.fillRect(left + 1, top + 1, w - 2, h - 2, fill);
}

} // namespace

ProgressDialog::ProgressDialog(QWidget *owner, const QString &caption)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setModal(false);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("101"));
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_->setGeometry(8, 8, 304, 20);

    // The bar spans 248 pixels around the centre; the text stays above it.
    setFixedSize(320, 100);
    ensureCanvas();
    showNow();
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setText(const std::string &text)
{
    label_->setText(utf8ToQString(text));
    showNow();
}

QString ProgressDialog::text() const
{
    return label_->text();
}

void ProgressDialog::drawBar(int steps)
{
    ensureCanvas();
    steps = std::clamp(steps, 0, 10);
    const int x0 = width() / 2 - 120;
    const int y0 = height() / 2;
    {
        QPainter p(&canvas_);
        if (steps == 0)
            drawFramedRect(p, x0 - 4, y0 - 4, x0 + 244, y0 + 20, Qt::black, Qt::white);
        else
            drawFramedRect(p, x0, y0, x0 + kStepWidth * steps, y0 + 16, QColor(255, 0, 0), QColor(255, 0, 0));
    }
    steps_ = steps;
    showNow();
}

void ProgressDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, canvas_);
}

void ProgressDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ensureCanvas();
}

// The canvas covers the client area; it starts transparent so the window's own
// background shows around the bar.
void ProgressDialog::ensureCanvas()
{
    const qreal ratio = devicePixelRatioF();
    const QSize wanted = size() * ratio;
    if (canvas_.size() == wanted && canvas_.devicePixelRatio() == ratio)
        return;
    QPixmap next(wanted);
    next.setDevicePixelRatio(ratio);
    next.fill(Qt::transparent);
    if (!canvas_.isNull()) {
        QPainter p(&next);
        p.drawPixmap(0, 0, canvas_);
    }
    canvas_ = next;
}

// Shows the window at once and lets it paint while the caller's loop keeps running;
// the user's input waits until the operation is over.
void ProgressDialog::showNow()
{
    if (!isVisible())
        show();
    update();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tav

/*
 * Shows a prepared composition chart with its legend and connects the buttons below it to the
 * print, develop and toggle commands. The dialog and its view hold references to the caller's
 * chart, so the chart must outlive them and a change to it appears at the next repaint.
 * chartTextLines supplies the text for the dialog's width, the accessible description and the
 * reader children, while paintChart draws on a canvas built for each paint event. Title and size
 * are taken once, in the constructor.
 */
#include "charts/ui/composition_chart_dialog.h"

#include "charts/chart_drawing.h"
#include "print/ui/qt_canvas.h"
#include "session/chart_commands.h"
#include "session/workspace.h"
#include "ui/accessible_widgets.h"
#include "ui/text_convert.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace tav {
namespace {

// Where the legend texts start, and the chart area (pie or bars) beside them.
constexpr int kLegendX = 300;
constexpr int kChartBottom = 240;
constexpr int kButtonRow = 44;

} // namespace

ChartView::ChartView(const CompositionChart &chart, int chartLevel, QWidget *parent)
    : QWidget(parent)
    , chart_(chart)
    , chartLevel_(chartLevel)
{
    setObjectName(QStringLiteral("chart"));
    setAccessibleName(QStringLiteral("Graphique"));
    setAccessibleDescription(legendText());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Each legend line (or the message of an empty chart) is also read where it is painted.
    const std::vector<std::string> lines = chartTextLines(chart_, chartLevel_);
    const bool empty = chart_.categoryCount == 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto *reader = new PaintedText(this);
        reader->setObjectName(QStringLiteral("legend%1").arg(i + 1));
        reader->setText(utf8ToQString(lines[i]));
        // Line i starts 24 pixels below the one before it, so the third line (i = 2) lies at y =
        // 68. The same spacing is used by fitToLegend for the height and has to stay equal to it.
        const int y = empty ? 72 : 20 + 24 * static_cast<int>(i);
        reader->setGeometry(empty ? 136 : 300, y, 400, 20);
    }
}

QString ChartView::legendText() const
{
    QStringList lines;
    for (const std::string &line : chartTextLines(chart_, chartLevel_))
        lines << utf8ToQString(line);
    return lines.join(QLatin1Char('\n'));
}

void ChartView::chartChanged()
{
    const QString text = legendText();
    // The accessibility event is sent only when the text differs, but the repaint below happens
    // either way: pie and bars can share one legend text.
    if (text != accessibleDescription()) {
        setAccessibleDescription(text);
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QtCanvas canvas(painter, *this, nullptr, font());
    paintChart(canvas, chart_, chartLevel_);
}

CompositionChartDialog::CompositionChartDialog(Workspace &ws, CompositionChart &chart, QWidget *parent)
    : QDialog(parent)
    , ws_(ws)
    , chart_(chart)
{
    setObjectName(QStringLiteral("Dialog_21"));
    setWindowTitle(utf8ToQString(chart.caption));

    // The level is copied into the view, so a later change of ws.charts.chartLevel does not alter
    // how this chart is drawn.
    view_ = new ChartView(chart, ws.charts.chartLevel, this);

    auto button = [this](const char *text, int id) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        // Push buttons in a QDialog are auto-default unless told otherwise; switching that off
        // keeps Enter on OK when another button has the focus.
        b->setAutoDefault(false);
        return b;
    };
    ok_ = button("OK", 1);
    ok_->setDefault(true);
    printButton_ = button("Imprimer", 110);
    developButton_ = button("Développer", 111);
    kindButton_ = button("Hist / Cam", 112);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(printButton_, &QPushButton::clicked, this, &CompositionChartDialog::print);
    connect(developButton_, &QPushButton::clicked, this, &CompositionChartDialog::develop);
    connect(kindButton_, &QPushButton::clicked, this, &CompositionChartDialog::toggleKind);
    // Comes last because it measures the legend of view_ and places all four buttons.
    fitToLegend();
}

// The dialog is as wide as the longest legend line and as high as the legend or the
// chart, the buttons in a row below.
void CompositionChartDialog::fitToLegend()
{
    const QFontMetrics metrics(view_->font());
    int widest = 0;
    for (const QString &line : view_->legendText().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = std::max(440, kLegendX + widest + 20);
    // Ten categories give 20 + 240 + 8 = 268, which exceeds kChartBottom and sets the height;
    // eight give 220, so the height stays 240.
    const int legendBottom = 20 + 24 * chart_.categoryCount + 8;
    const int height = std::max(kChartBottom, legendBottom);
    view_->setGeometry(0, 0, width, height);
    // Placed from the right edge leftwards with gaps of 10 pixels, so the reversed list puts OK
    // leftmost and "Hist / Cam" rightmost.
    int x = width;
    for (QPushButton *b : { kindButton_, developButton_, printButton_, ok_ }) {
        const int w = std::max(90, b->sizeHint().width());
        x -= w + 10;
        b->setGeometry(x, height + 8, w, kButtonRow - 16);
    }
    setFixedSize(width, height + kButtonRow);
}

void CompositionChartDialog::print()
{
    printChart(ws_, chart_);
}

void CompositionChartDialog::develop()
{
    developCategory(ws_, chart_);
    // The nested chart is closed: this one is shown again as it was.
    view_->update();
}

void CompositionChartDialog::toggleKind()
{
    if (toggleChartKind(ws_, chart_))
        view_->chartChanged();
}

} // namespace tav

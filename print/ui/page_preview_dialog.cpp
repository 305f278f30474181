/*
 * Puts a printout on the screen by laying it out with the printer's measures and painting one
 * sheet of it into a picture. The order of calls matters: the constructor builds the controls,
 * prepare() counts the sheets and shows the first, and then the dialog is executed. The buttons,
 * the number field and the zoom all lead to showSheet(), which runs the printout again through a
 * canvas that lets one sheet reach the painter. Sheet numbers hold as long as the printout lays
 * itself out the same way on each run. A refused allocation sets failed_, which ends further
 * drawing.
 */
#include "print/ui/page_preview_dialog.h"

#include "print/ui/qt_canvas.h"
#include "print/ui/qt_printing_service.h"
#include "ui/text_convert.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <new>

namespace tav {
namespace {

// The measures of the printer's page without the page: its printable area in pixels at the
// printer's resolution, for the printouts' layout and their texts' widths.
class PageMetrics : public QPaintDevice
{
public:
    // Holds the printable area, not the whole sheet: the margins come back in draw(), which moves
    // the painter's origin by them.
    PageMetrics(const QPageLayout &layout, int resolution)
        : area_(layout.paintRectPixels(resolution))
        , resolution_(resolution)
    { }
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return area_.width();
        case PdmHeight:
            return area_.height();
        case PdmWidthMM:
            // An inch is 25.4 mm: 4800 pixels at 600 dpi are 8 inches, 203.2 mm, answered as 203.
            return qRound(area_.width() * 25.4 / resolution_);
        case PdmHeightMM:
            return qRound(area_.height() * 25.4 / resolution_);
        case PdmNumColors:
            return 0xffffff;
        case PdmDepth:
            return 32;
        // One resolution answers for both directions, logical and physical. Fonts sized in points
        // depend on it: 12 points at 600 dpi make 100 pixels, the measure the layout needs.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return resolution_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this value by the same factor, so returning the factor itself means a
            // ratio of 1.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QRect area_;
    int resolution_;
};

// A canvas that lays the printout out on the printer's page and draws one sheet only: the
// sheets before it are measured, not drawn, and the job stops when that sheet ends. With
// no sheet to draw (0) it counts the sheets.
class SheetCanvas : public Canvas
{
public:
    // `metrics` and `drawing` are not owned and must outlive the canvas. `drawing` may be null,
    // for a run that just counts.
    SheetCanvas(const QPaintDevice &metrics, int target, QtCanvas *drawing)
        : metrics_(metrics)
        , target_(target)
        , drawing_(drawing)
        , font_(qtFont({}))
        , defaultFont_(font_)
    { }

    int sheet() const { return sheet_; }
    bool stopped() const { return stopped_; }

    int pageWidth() const override { return metrics_.width(); }
    int pageHeight() const override { return metrics_.height(); }
    int dpiX() const override { return metrics_.logicalDpiX(); }
    int dpiY() const override { return metrics_.logicalDpiY(); }
    void setFont(const FontSpec &font) override
    {
        // Kept even when nothing is drawn, because lineHeight() and textWidth() measure with it
        // and the counting run must break its pages where the drawing run does.
        font_ = font.face.empty() ? defaultFont_ : qtFont(font);
        if (drawing_)
            drawing_->setFont(font);
    }
    void setDefaultFont() override
    {
        font_ = defaultFont_;
        if (drawing_)
            drawing_->setDefaultFont();
    }
    // Measured on the printer's metrics rather than on the picture, so that the layout does not
    // change with the zoom.
    int lineHeight() const override { return QFontMetrics(font_, &metrics_).lineSpacing(); }
    int textWidth(const std::string &text) const override
    {
        return QFontMetrics(font_, &metrics_).horizontalAdvance(utf8ToQString(text));
    }
    void drawText(int x, int y, const std::string &text) override
    {
        if (shown())
            drawing_->drawText(x, y, text);
    }
    // The pen, brushes, fonts and origin are passed on during the skipped sheets too: a printout
    // may set them on sheet 1 and still rely on them on sheet 3. The drawing calls wait for
    // shown().
    void setPen(Rgb colour, int width) override
    {
        if (drawing_)
            drawing_->setPen(colour, width);
    }
    void setBrush(Rgb colour) override
    {
        if (drawing_)
            drawing_->setBrush(colour);
    }
    void setHollowBrush() override
    {
        if (drawing_)
            drawing_->setHollowBrush();
    }
    void setOrigin(int x, int y) override
    {
        if (drawing_)
            drawing_->setOrigin(x, y);
    }
    void drawLine(int x1, int y1, int x2, int y2) override
    {
        if (shown())
            drawing_->drawLine(x1, y1, x2, y2);
    }
    void drawRectangle(int left, int top, int right, int bottom) override
    {
        if (shown())
            drawing_->drawRectangle(left, top, right, bottom);
    }
    void drawPie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) override
    {
        if (shown())
            drawing_->drawPie(left, top, right, bottom, x1, y1, x2, y2);
    }
    void drawIcon(int x, int y, CanvasIcon icon) override
    {
        if (shown())
            drawing_->drawIcon(x, y, icon);
    }
    // With target 3, two calls move the count to 2 and then 3, and the third call is refused:
    // sheet 3 is complete. The refusal is lasting, and stopped() passes it on to runPrintout().
    // With target 0 no call is refused, and the count goes up to the last sheet.
    bool newPage() override
    {
        if (stopped_ || (target_ > 0 && sheet_ >= target_)) {
            stopped_ = true;
            return false;
        }
        ++sheet_;
        return true;
    }

private:
    bool shown() const { return drawing_ && sheet_ == target_ && !stopped_; }

    const QPaintDevice &metrics_;
    int target_;
    QtCanvas *drawing_;
    QFont font_;
    QFont defaultFont_;
    // The first sheet is open before any newPage(), so two granted calls make three sheets, and an
    // empty printout still counts as one.
    int sheet_ = 1;
    bool stopped_ = false;
};

QPushButton *toolButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    // In a QDialog, push buttons are auto-default: Enter in the page number field would otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Needs the platform alone, since run() also calls it when the dialog could not be made.
void reportPreviewMemory(Platform &platform)
{
    // The same words as the memory guard of the commands.
    platform.messageBox(MessageOwner::ActiveDialog, "Veuillez enregistrer\r\net fermer l'application",
        "Espace mémoire insuffisant", MessageIcon::Error, MessageButtons::Ok);
}

// The result of exec() is not used: closing the preview is its normal end, and failed_ alone tells
// whether memory ran out, at the start or while the user was browsing.
bool PagePreviewDialog::run(QWidget *parent, Platform &platform, Printout &printout, int first, int last,
    const QPageLayout &layout, int resolution, const QString &title)
{
    std::unique_ptr<PagePreviewDialog> dialog;
    try {
        dialog = std::make_unique<PagePreviewDialog>(
            parent, platform, printout, first, last, layout, resolution, title);
    } catch (const std::bad_alloc &) {
        reportPreviewMemory(platform);
        return false;
    }
    if (!dialog->prepare())
        return false;
    dialog->exec();
    return !dialog->failed_;
}

PagePreviewDialog::PagePreviewDialog(QWidget *parent, Platform &platform, Printout &printout, int first,
    int last, const QPageLayout &layout, int resolution, const QString &title)
    : QDialog(parent)
    , platform_(platform)
    , printout_(printout)
    , first_(first)
    , last_(last)
    , layout_(layout)
    , resolution_(resolution)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Aperçu - ") + title);

    firstButton_ = toolButton(QStringLiteral("Première"), QStringLiteral("first"), this);
    previousButton_ = toolButton(QStringLiteral("Précédente"), QStringLiteral("previous"), this);
    nextButton_ = toolButton(QStringLiteral("Suivante"), QStringLiteral("next"), this);
    lastButton_ = toolButton(QStringLiteral("Dernière"), QStringLiteral("last"), this);
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("page"));
    number_->setAccessibleName(QStringLiteral("Numéro de page"));
    number_->setMaximumWidth(number_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    number_->setValidator(new QIntValidator(1, 999999, number_));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("zoom"));
    zoom_->setAccessibleName(QStringLiteral("Zoom"));
    for (int percent : { 50, 75, 100, 150, 200 })
        zoom_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    // Index 2 is 100 %. It is set before the signal is connected, so nothing is drawn yet.
    zoom_->setCurrentIndex(2);
    auto *close = toolButton(QStringLiteral("Fermer"), QStringLiteral("2"), this);

    // Made without a parent because the scroll area takes ownership of it in setWidget().
    page_ = new QLabel;
    page_->setObjectName(QStringLiteral("sheet"));
    page_->setAccessibleName(QStringLiteral("Page"));
    page_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(page_);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *> {
             firstButton_, previousButton_, number_, count_, nextButton_, lastButton_, zoom_ })
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);
    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(bar);
    layoutBox->addWidget(scroll_);

    connect(firstButton_, &QPushButton::clicked, this, [this] { showSheet(1); });
    connect(previousButton_, &QPushButton::clicked, this, [this] { showSheet(current_ - 1); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { showSheet(current_ + 1); });
    connect(lastButton_, &QPushButton::clicked, this, [this] { showSheet(sheets_); });
    // This also fires when the field loses the focus; if the number is unchanged, showSheet()
    // draws nothing.
    connect(number_, &QLineEdit::editingFinished, this, [this] { showSheet(number_->text().toInt()); });
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] {
        const int sheet = current_;
        // No sheet has number 0, so showSheet() finds a difference and draws the same sheet again
        // at the new scale.
        current_ = 0;
        showSheet(sheet);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 900);
}

bool PagePreviewDialog::prepare()
{
    try {
        PageMetrics metrics(layout_, resolution_);
        SheetCanvas counter(metrics, 0, nullptr);
        // Target 0 and no drawing canvas: the stop test stays false and the whole printout is laid
        // out.
        runPrintout(counter, printout_, first_, last_, [&] { return counter.stopped(); });
        sheets_ = counter.sheet();
    } catch (const std::bad_alloc &) {
        memoryRefused();
        return false;
    }
    showSheet(1);
    return !failed_;
}

double PagePreviewDialog::scale() const
{
    // 100 %: the sheet at its size on the screen.
    const QScreen *screen = QApplication::primaryScreen();
    const double screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Printer pixels to screen pixels: at 100 %, 96 dpi on the screen and 600 on the printer, the
    // factor is 0.16, and a sheet 4960 pixels wide becomes 794. At 50 % it is 0.08.
    return zoom_->currentData().toInt() / 100.0 * screenDpi / resolution_;
}

bool PagePreviewDialog::draw(int sheet)
{
    PageMetrics metrics(layout_, resolution_);
    const QRect full = layout_.fullRectPixels(resolution_);
    const QRect area = layout_.paintRectPixels(resolution_);
    const double s = scale();
    // At least one pixel each way, so that a null picture means a refused allocation and not an
    // empty size. QImage reports that by being null, not by throwing.
    QImage picture(std::max(1, static_cast<int>(std::lround(full.width() * s))),
        std::max(1, static_cast<int>(std::lround(full.height() * s))), QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    // Fonts sized in points take the printer's resolution, as on paper; the painter's scale
    // then brings the sheet to the picture's size.
    const int dotsPerMeter = qRound(resolution_ / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is moved into the pixmap; an image
        // must not be handed over while it is painted on.
        QPainter painter(&picture);
        painter.setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(s, s);
        // Comes after the scale, so the offset is in printer pixels: a margin of 100 at 0.16 moves
        // the drawing by 16.
        painter.translate(area.topLeft());
        QtCanvas drawing(painter, metrics, nullptr);
        SheetCanvas canvas(metrics, sheet, &drawing);
        runPrintout(canvas, printout_, first_, last_, [&] { return canvas.stopped(); });
    }
    QPixmap shown = QPixmap::fromImage(std::move(picture));
    if (shown.isNull())
        return false;
    page_->setPixmap(shown);
    ++drawn_;
    return true;
}

void PagePreviewDialog::showSheet(int sheet)
{
    if (failed_)
        return;
    // The callers pass numbers unchecked: with 12 sheets, 40 becomes 12 and 0 becomes 1. The inner
    // maximum keeps the upper bound from falling below 1 while sheets_ is still 0.
    sheet = std::clamp(sheet, 1, std::max(1, sheets_));
    if (sheet != current_) {
        bool drawn = false;
        try {
            drawn = draw(sheet);
        } catch (const std::bad_alloc &) {
            // Turned into a result here because this runs from signal handlers, and Qt does not
            // support exceptions leaving them.
            drawn = false;
        }
        if (!drawn) {
            memoryRefused();
            return;
        }
        current_ = sheet;
    }
    // Also needed when the sheet stays the same: if 40 was typed while sheet 12 of 12 is shown,
    // the field goes back to 12.
    refresh();
}

void PagePreviewDialog::refresh()
{
    number_->setText(QString::number(current_));
    count_->setText(QStringLiteral("/ %1").arg(sheets_));
    count_->setAccessibleName(QStringLiteral("Nombre de pages : %1").arg(sheets_));
    firstButton_->setEnabled(current_ > 1);
    previousButton_->setEnabled(current_ > 1);
    nextButton_->setEnabled(current_ < sheets_);
    lastButton_->setEnabled(current_ < sheets_);
}

void PagePreviewDialog::memoryRefused()
{
    // Set first, so that a signal raised by the message or by the closing finds showSheet()
    // already shut. Clearing the label then releases the old picture before the message appears.
    failed_ = true;
    page_->clear();
    reportPreviewMemory(platform_);
    // During prepare() the dialog is not shown yet, and run() returns false by itself; later,
    // reject() is what ends exec().
    if (isVisible())
        reject();
}

} // namespace tav

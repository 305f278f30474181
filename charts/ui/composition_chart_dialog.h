#pragma once
// "Dialog_21": the composition chart, drawn as a pie or a histogram with its legend, and
// its buttons "OK", "Imprimer", "Développer" and "Hist / Cam".
#include <QDialog>
#include <QWidget>

class QPushButton;

namespace tav {

class CompositionChart;
struct Workspace;

// The painted area of the chart: the whole client area of the dialog, in its pixels. Its
// accessible description is the text of the legend (or the message of an empty chart).
class ChartView : public QWidget
{
    Q_OBJECT
public:
    ChartView(const CompositionChart &chart, int chartLevel, QWidget *parent);
    // Repaints the kind of chart shown and updates the text given to screen readers.
    void chartChanged();
    QString legendText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const CompositionChart &chart_;
    int chartLevel_;
};

class CompositionChartDialog : public QDialog
{
    Q_OBJECT
public:
    // The chart is set up already; the dialog shows it until OK or Escape.
    CompositionChartDialog(Workspace &ws, CompositionChart &chart, QWidget *parent);
    ChartView *view() const { return view_; }

private:
    void print();
    void develop();
    void toggleKind();
    void fitToLegend();

    Workspace &ws_;
    CompositionChart &chart_;
    ChartView *view_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *printButton_ = nullptr;
    QPushButton *developButton_ = nullptr;
    QPushButton *kindButton_ = nullptr;
};

} // namespace tav

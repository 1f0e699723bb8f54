#pragma once
// The chart window of the data grid "图形分析表": bars, lines or pies of the grid's numeric
// columns, either one series per column over all records (method one), or one point per column
// taken from the last record, the current record or the column's total (method two).
#include <QDialog>
#include <QFontMetricsF>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "zdlib/uZdDBGrid.h"  // QPointer's conversion needs the whole class

class QChart;
class QChartView;
class QComboBox;
class TZdListBox;
class QPushButton;
class QStackedWidget;
class QToolButton;

// One series as computed from the grid: a label and a value per point.
struct TZdChartSeries {
    QString Type;  // "柱形", "线形" or "饼形"
    QString Title;
    QStringList Labels;
    std::vector<double> Values;
};

// How a chart shows its figures. With axes (the statistics charts), each
// point is marked with its label and its share of the series' total (no
// share while that total is 0) and a pie draws positive values only. Without
// (the grid's chart), nothing stands beside the points but a pie's labels: a
// legend at the chart's right gives each point of a lone series as its share
// of the series' total, or each of several series by its title, and a pie
// draws every point by its size, a loss as well as a gain.
struct TZdChartLook {
    bool Axes = true;
};

// Draws `series` on `chart`, replacing what it showed: bars of one series
// side by side per label, lines over the same labels, pies beside each other.
// Returns the labels of the points a pie leaves out, so that the window can
// name them.
//
// The labels under bars and lines follow the chart's width, also when it is
// resized: level while each fits its slot, else upright; upright labels that
// are still too many for the width are thinned to every Step-th point, so
// that no label shown is cut.
QStringList ZdDrawChart(QChart* chart, const std::vector<TZdChartSeries>& series,
                        const TZdChartLook& look = {});

// The texts of the legend that a chart drawn without axes shows at its right, top down.
QStringList ZdChartLegendTexts(const QChart* chart);
// Where that legend stands, in the chart's coordinates (empty without one).
QRectF ZdChartLegendRect(const QChart* chart);

// How `labels` are laid out under `width` pixels in the font `metrics`:
// the angle of their text (0 or -90) and the step between the labels shown.
struct TZdChartLabelLayout {
    int Angle = 0;
    int Step = 1;
    bool operator==(const TZdChartLabelLayout&) const = default;
};
TZdChartLabelLayout ZdChartLabelLayout(const QStringList& labels, const QFontMetricsF& metrics,
                                       qreal width);

class TFrmdbGridChart : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmdbGridChart(QWidget* parent = nullptr);

    TZdCustomDBGrid* Grid() const;
    // Sets the grid and fills the lists: every visible column in lbx1X, the visible numeric
    // ones in lbx1Y and lbxCurr; shows the page "Setting".
    void SetGrid(TZdCustomDBGrid* grid);

    TZdListBox* lbx1X() const { return m_lbx1X; }
    TZdListBox* lbx1Y() const { return m_lbx1Y; }
    TZdListBox* lbxCurr() const { return m_lbxCurr; }
    QComboBox* cbxGType1() const { return m_cbxGType1; }
    QComboBox* cbxGType() const { return m_cbxGType; }
    QComboBox* cbxData() const { return m_cbxData; }
    QChart* dbchart() const { return m_chart; }
    QChartView* ChartView() const { return m_view; }
    // 0 = "Setting", 1 = "Result".
    int PageIndex() const;
    void SetPageIndex(int index);

    // The series shown on the page "Result".
    const std::vector<TZdChartSeries>& Series() const { return m_series; }

    void BtnOK1Click();
    void BtnOK2Click();
    void BtnPrintClick();

  private:
    QPointer<TZdCustomDBGrid> m_grid;
    QStackedWidget* m_notebook;
    TZdListBox* m_lbx1X;
    TZdListBox* m_lbx1Y;
    TZdListBox* m_lbxCurr;
    QComboBox* m_cbxGType1;
    QComboBox* m_cbxGType;
    QComboBox* m_cbxData;
    QChart* m_chart;
    QChartView* m_view;
    std::vector<TZdChartSeries> m_series;
    void ShowSeries();
};

// Opens a new chart window for the grid, modal. The window stays (hidden) until the program
// ends, as every one opened before it. Returns it.
TFrmdbGridChart* ShowGridChart(TZdCustomDBGrid* grid);

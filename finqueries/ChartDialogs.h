#pragma once

// The chart dialogs "统计图": TFrmBaseChart draws one column of the opener's
// result (its dataset, read in its current order) as a pie, bar or line
// chart; TFrmGoodsStatChart lets the user choose the column among quantity,
// amount and gross profit. The first chart is a pie of the quantities.
// Drawing goes through the grid chart's routine (ZdDrawChart): points are
// marked with label and share, a pie shows positive values only and the
// points it leaves out are named under the chart.

#include <QString>

#include "frame/uBaseD.h"

class QChart;
class QChartView;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace erp::db {
class DataSet;
}

namespace erp::finq {

class TFrmBaseChart : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmBaseChart(QWidget* parent = nullptr);

    // The opener's dataset (DsChart's) and its columns.
    db::DataSet* DataSet = nullptr;
    QString LabelField;
    QString ValueField;
    QString QtyField;
    QString SumField;
    QString GainField;
    int ChartKind = 1;  // 1 pie, 2 bar, 3 line

    QFrame* Panel1 = nullptr;
    QToolButton* SbtType1 = nullptr;  // "饼形"
    QToolButton* SbtType2 = nullptr;  // "柱形"
    QToolButton* SbtType3 = nullptr;  // "线形"
    QLabel* Label1 = nullptr;         // "统计项目："
    QComboBox* CmbItem = nullptr;
    QChartView* ChartView = nullptr;
    QChart* DBChart = nullptr;
    QLabel* LbLeftOut = nullptr;  // the points a pie leaves out
    QPushButton* BtExit = nullptr;

    // Draws the chart of `kind` (1, 2, 3) of ValueField.
    void DrawChart(int kind);
    // The items "数量", "金额", "毛利" with their columns, none selected.
    void SetItems(const QString& qty, const QString& sum, const QString& gain);

  protected:
    void InitForm() override;
};

class TFrmGoodsStatChart : public TFrmBaseChart {
    Q_OBJECT
  public:
    explicit TFrmGoodsStatChart(QWidget* parent = nullptr);
    // CmbItem's change: the chosen column, drawn in the kind shown.
    void CmbItemChange();
};

// The chart of an opener's result, modal: labels `label`, the first chart of
// `qty`. Freed when it closes.
void ShowGoodsStatChart(QWidget* opener, db::DataSet& rows, const QString& label,
                        const QString& qty, const QString& sum, const QString& gain);

}  // namespace erp::finq

/*
 * Reads one value column and one label column of a caller's dataset into a series and has
 * ZdDrawChart paint it in a dialog. Both kinds of input end in DrawChart: a kind button passes a
 * new kind and keeps ValueField, while the item box changes ValueField and redraws in the
 * remembered ChartKind. The dataset stays the caller's, must outlive the dialog, and is put back
 * on its row after a complete read. Dataset and column names have to be set before InitForm draws
 * the first chart.
 */
#include "finqueries/ChartDialogs.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/uZddbgridChart.h"

namespace erp::finq {

TFrmBaseChart::TFrmBaseChart(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmBaseChart"));
    setWindowTitle(QStringLiteral("统计图"));
    auto* outer = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(4, 4, 4, 4);
    // Each button carries its kind in the lambda, so the three share one handler. The numbers must
    // agree with those DrawChart tells apart.
    const auto kindButton = [this, top](const char* name, const QString& caption, int kind) {
        QToolButton* b = NamedToolButton(Panel1, name, caption, caption);
        top->addWidget(b);
        ConnectAction(this, b, &QToolButton::clicked, [this, kind] { DrawChart(kind); });
        return b;
    };
    SbtType1 = kindButton("SbtType1", QStringLiteral("饼形"), 1);
    SbtType2 = kindButton("SbtType2", QStringLiteral("柱形"), 2);
    SbtType3 = kindButton("SbtType3", QStringLiteral("线形"), 3);
    top->addSpacing(16);
    Label1 = new QLabel(QStringLiteral("统计项目："), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(Label1);
    CmbItem = new QComboBox(Panel1);
    CmbItem->setObjectName(QStringLiteral("CmbItem"));
    CmbItem->setEditable(true);
    CmbItem->setInsertPolicy(QComboBox::NoInsert);  // a typed text is no item
    CmbItem->setMinimumWidth(100);
    CmbItem->addItems({QStringLiteral("数量"), QStringLiteral("金额")});
    // Starting without a selection makes a pick of the first item count as a change too, although
    // quantity is already drawn.
    CmbItem->setCurrentIndex(-1);
    top->addWidget(CmbItem);
    top->addStretch();
    outer->addWidget(Panel1);

    DBChart = new QChart;
    DBChart->setTitle(QStringLiteral("统计图"));
    DBChart->setBackgroundBrush(Qt::white);
    DBChart->setPlotAreaBackgroundVisible(false);
    ChartView = new QChartView(DBChart, this);
    ChartView->setObjectName(QStringLiteral("DBChart"));
    ChartView->setRenderHint(QPainter::Antialiasing);
    outer->addWidget(ChartView, 1);
    LbLeftOut = new QLabel(this);
    LbLeftOut->setObjectName(QStringLiteral("LbLeftOut"));
    outer->addWidget(LbLeftOut);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出(&E)"), this);
    bottom->addWidget(BtExit);
    outer->addLayout(bottom);
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { reject(); });
    // "退出(&E)" is the cancel button: Esc anywhere in the dialog closes it.
    SetFormKeysFromEveryControl(true);
    resize(760, 520);
}

// The base class is initialised first. This draws at once, so dataset and columns set later would
// not show until the next redraw.
void TFrmBaseChart::InitForm() {
    TFrmBaseD::InitForm();
    DrawChart(1);
}

// Quantity becomes the drawn column although no item is selected. The texts must stay in the order
// quantity, amount, gross profit, since CmbItemChange goes by their index.
void TFrmBaseChart::SetItems(const QString& qty, const QString& sum, const QString& gain) {
    QtyField = qty;
    SumField = sum;
    GainField = gain;
    ValueField = qty;
    // Clearing and refilling moves the current index. Unblocked, each move would reach
    // CmbItemChange and could draw a chart while the dialog is still being set up.
    const QSignalBlocker quiet(CmbItem);
    CmbItem->clear();
    CmbItem->addItems({QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("毛利")});
    CmbItem->setCurrentIndex(-1);
}

// Without an open dataset or a value column the series stays empty and the chart is still drawn,
// which replaces whatever was shown before.
void TFrmBaseChart::DrawChart(int kind) {
    TZdChartSeries series;
    // Every kind other than 1 and 2 is drawn as a line.
    series.Type = kind == 1   ? QStringLiteral("饼形")
                  : kind == 2 ? QStringLiteral("柱形")
                              : QStringLiteral("线形");
    // The title is found by comparing column names, so a ValueField equal to SumField gives index
    // 1 and "金额". A column that matches neither amount nor gross profit is titled as quantity.
    const int index = ValueField == GainField ? 2 : ValueField == SumField ? 1 : 0;
    series.Title =
        QStringList{QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("毛利")}.at(
            index);
    if (DataSet && DataSet->active() && !ValueField.isEmpty()) {
        // Every row in the opener's order; the opener's row stays current.
        const db::Bookmark here = DataSet->bookmark();
        // Keeps controls bound to the dataset, such as the opener's grid, from following the
        // cursor through every row.
        DataSet->disableControls();
        try {
            // Both fields are looked up once and read the current row each time, so the loop needs
            // no search by name. An unknown column throws here and leaves through the handler
            // below.
            const db::Field& label = DataSet->fieldByName(LabelField);
            const db::Field& value = DataSet->fieldByName(ValueField);
            for (DataSet->first(); !DataSet->eof(); DataSet->next()) {
                series.Labels << label.asString();
                // A null value counts as 0, so labels and values keep the same length and stay
                // paired.
                series.Values.push_back(value.isNull() ? 0.0 : value.asFloat());
            }
            if (DataSet->bookmarkValid(here)) DataSet->gotoBookmark(here);
        } catch (...) {
            // Each disableControls needs its enableControls, also on failure, or the opener's
            // controls would stay frozen.
            DataSet->enableControls();
            throw;
        }
        DataSet->enableControls();
    }
    const QStringList left = ZdDrawChart(DBChart, {series});
    LbLeftOut->setText(left.isEmpty()
                           ? QString()
                           : QStringLiteral("未画出(非正数): ") + left.join(QStringLiteral("、")));
    // Remembered only once the drawing has succeeded, so a failed attempt leaves the former kind
    // for the item box.
    ChartKind = kind;
}

// Connected after the base constructor has filled the box, so filling it there triggers no
// drawing.
TFrmGoodsStatChart::TFrmGoodsStatChart(QWidget* parent) : TFrmBaseChart(parent) {
    setObjectName(QStringLiteral("FrmGoodsStatChart"));
    ConnectAction(this, CmbItem, &QComboBox::currentIndexChanged, [this] { CmbItemChange(); });
}

void TFrmGoodsStatChart::CmbItemChange() {
    switch (CmbItem->currentIndex()) {
        case 0:
            ValueField = QtyField;
            break;
        case 1:
            ValueField = SumField;
            break;
        case 2:
            ValueField = GainField;
            break;
        default:
            return;  // nothing chosen, or typed text: the column stays
    }
    DrawChart(ChartKind);
}

void ShowGoodsStatChart(QWidget* opener, db::DataSet& rows, const QString& label,
                        const QString& qty, const QString& sum, const QString& gain) {
    auto chart = std::make_unique<TFrmGoodsStatChart>(opener);
    // A widget with a parent is embedded in it by default. The dialog flag makes it a window of
    // its own that still belongs to the opener.
    chart->setWindowFlags(chart->windowFlags() | Qt::Dialog);
    chart->DataSet = &rows;
    chart->LabelField = label;
    chart->SetItems(qty, sum, gain);
    ui::ExecModal(chart.get());
}

}  // namespace erp::finq

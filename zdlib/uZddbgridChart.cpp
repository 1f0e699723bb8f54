/*
 * Turns columns of a data grid into bar, line or pie series and draws them in a two-page dialog.
 * SetGrid fills the column lists on the first page; each OK handler looks the chosen captions up
 * as columns again, reads the dataset into m_series and has ShowSeries pass it to ZdDrawChart.
 * That function does not depend on the dialog: it clears the given chart, adds the series, then
 * the axes, and last the legend, each step relying on what the earlier ones left on the chart.
 * State kept between drawings sits on the chart itself: the legend is a child item found again by
 * its type, and the current label layout is a property of the axis.
 */
#include "zdlib/uZddbgridChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsObject>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "platform/report/ReportPrint.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/uBase.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdStdCtrls.h"
#include "zdlib/uZddbTrans.h"

using erp::db::Field;

namespace {

// These texts are both the choices in the type combos and the values of TZdChartSeries::Type.
// ZdDrawChart compares them as whole strings and draws a type that is neither pie nor bar as a
// line.
const QString kZdChartBar = QStringLiteral("柱形");
const QString kZdChartLine = QStringLiteral("线形");
const QString kZdChartPie = QStringLiteral("饼形");

// The type combos are editable, so their text can be anything. Both OK handlers ask here before
// they build a series, since ZdDrawChart would draw an unknown type as a line.
bool zdChartKnownType(const QString& t) {
    return t == kZdChartBar || t == kZdChartLine || t == kZdChartPie;
}

// A null field counts as not numeric, so SetGrid can pass the field of a column that has none.
bool zdChartNumeric(const Field* f) {
    return f && (erp::db::isIntegerType(f->dataType()) || erp::db::isFloatType(f->dataType()));
}

TZdListBox* zdChartList(QWidget* parent, const QString& name, bool checkable) {
    auto* l = new TZdListBox(parent);
    l->setObjectName(name);
    if (checkable) l->SetListBoxStyle(lbsCheckBox);
    return l;
}

void zdChartAddItem(TZdListBox* list, const QString& text) {
    list->addItem(text);
}

// The texts come in list order, which becomes the order of the series or points drawn. Check marks
// are a state apart from the selection, which plays no part here.
QStringList zdChartChecked(const TZdListBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->GetChecked(i)) out << list->item(i)->text();
    return out;
}

QComboBox* zdChartCombo(QWidget* parent, const QString& name, const QStringList& items,
                        const QString& initial) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);  // the combos accept typed text
    c->addItems(items);
    c->setCurrentText(initial);
    return c;
}

// Rounds to four decimals, halves away from zero: 1.23456 becomes 12345.6, then 12346, then
// 1.2346. This also drops the noise of summed doubles, so that 0.1 + 0.2 gives 0.3.
double zdChartRound4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

// Room the axis keeps on each side of a label.
constexpr qreal kZdChartLabelPadding = 5;

// Puts `labels` under the points 0..n-1 of `axis` as the chart's plot area
// allows; the axis keeps the layout it shows, so that a resize which changes
// nothing is no work.
void zdChartPlaceLabels(QChart* chart, QCategoryAxis* axis, const QStringList& labels) {
    // Measured with the axis's own font, so that the widths compared are those of the text as
    // drawn.
    const TZdChartLabelLayout layout =
        ZdChartLabelLayout(labels, QFontMetricsF(axis->labelsFont()), chart->plotArea().width());
    // A new axis has no such property, so the first call goes on to place the labels. Step and
    // angle are enough to compare, because ZdDrawChart makes a new axis for each drawing and its
    // labels stay the same. Turning the text can change the plot area and so lead back here; that
    // call then ends at this test.
    const QVariant shown = axis->property("zdLabelStep");
    if (shown.isValid() && shown.toInt() == layout.Step && axis->labelsAngle() == layout.Angle)
        return;
    // QCategoryAxis accepts a category only if its text is new and its end value lies above the
    // last one, so the old categories must go before filling starts again at 0.
    for (const QString& l : axis->categoriesLabels()) axis->remove(l);
    // The axis keeps one label per text: a repeated text is made distinct
    // by invisible characters, so that every point keeps its own label.
    QSet<QString> used;
    for (int i = 0; i < labels.size(); i += layout.Step) {
        // Three points labelled A get A, A with one invisible character and A with two.
        QString text = labels.at(i);
        while (used.contains(text)) text += QChar(0x200B);
        used.insert(text);
        // The number is the category's end value. ZdDrawChart sets the labels to stand on that
        // value, so the text of point i appears at x = i; with a step of 3 and 8 labels, points 0,
        // 3 and 6 get one.
        axis->append(text, i);
    }
    // Half a unit on each side gives every point a slot one unit wide: four points span -0.5 to
    // 3.5. ZdChartLabelLayout divides the width into the same even slots.
    axis->setStartValue(-0.5);
    axis->setRange(-0.5, labels.size() - 0.5);
    axis->setLabelsAngle(layout.Angle);
    axis->setProperty("zdLabelStep", layout.Step);
}

// The chart's margins: 5 at the top and bottom, none at the sides.
const QMargins kZdChartMargins(0, 5, 0, 5);

// A share of a total as the legend writes it: at most two decimals, then " %".
QString zdChartPercent(double value, double total) {
    // A zero total gives 0 instead of a division by zero.
    const double pct = total != 0 ? value * 100.0 / total : 0.0;
    // The two fixed decimals guarantee a point in the text, which stops the loop from eating zeros
    // of the whole part: 100.00 becomes "100 %", 12.50 becomes "12.5 %" and 0.00 becomes "0 %".
    QString t = QString::number(pct, 'f', 2);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t + QStringLiteral(" %");
}

// The legend at the chart's right edge: a square in the colour of each entry and its text,
// in a white box. It stands in the chart's right margin, which is as wide as the legend.
class ZdChartLegendItem : public QGraphicsObject {
  public:
    struct Entry {
        QColor Color;
        QString Text;
    };
    ZdChartLegendItem(QChart* chart, std::vector<Entry> entries)
        : QGraphicsObject(chart), m_chart(chart), m_entries(std::move(entries)) {
        setObjectName(QStringLiteral("ZdChartLegend"));
        // Place measures the texts with this font, so it has to be set before the first call
        // below. The chart's own legend is the source of the font even while it is hidden.
        m_font = chart->legend()->font();
        // A resize moves the chart's right edge. With the item as context, the connection ends
        // when ZdDrawChart deletes the item.
        QObject::connect(chart, &QGraphicsWidget::geometryChanged, this, [this] { Place(); });
        Place();
    }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Entries and font stay as the constructor set them, so the size is constant and needs no
    // prepareGeometryChange. Code that changes either later must call it and then Place.
    QRectF boundingRect() const override { return QRectF(QPointF(), Size()); }
    QSizeF Size() const {
        const QFontMetricsF fm(m_font);
        qreal text = 0;
        for (const Entry& e : m_entries) text = std::max(text, fm.horizontalAdvance(e.Text));
        // With a font height of 15, a row is 17 and a square 10.5; three entries then make the box
        // 4 + 51 + 4 = 59 high, and its width is 22.5 plus the widest text.
        return {kPad + Box() + kPad + text + kPad, kPad + m_entries.size() * Row() + kPad};
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QRectF r = boundingRect();
        p->setPen(QColor(128, 128, 128));
        p->setBrush(Qt::white);
        // The half pixel inwards keeps the one-pixel border inside boundingRect.
        p->drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        p->setFont(m_font);
        qreal y = kPad;
        for (const Entry& e : m_entries) {
            const QRectF box(kPad, y + (Row() - Box()) / 2, Box(), Box());
            p->setPen(Qt::black);
            p->setBrush(e.Color);
            p->drawRect(box);
            p->drawText(QRectF(box.right() + kPad, y, r.width(), Row()),
                        Qt::AlignLeft | Qt::AlignVCenter, e.Text);
            y += Row();
        }
    }
    // Right at the chart's edge, centred in its height; the margin makes room for it.
    void Place() {
        const QSizeF size = Size();
        QMargins m = kZdChartMargins;
        // Rounded up so that the legend never reaches into the plot: a legend 83.4 wide reserves
        // 84 + 6 = 90.
        m.setRight(int(std::ceil(size.width())) + kGap);
        // Setting margins makes the chart lay itself out again, so it is skipped when a geometry
        // change leaves them as they were.
        if (m_chart->margins() != m) m_chart->setMargins(m);
        const QRectF r = m_chart->rect();
        setPos(r.right() - size.width(), r.top() + (r.height() - size.height()) / 2);
    }

  private:
    static constexpr qreal kPad = 4;
    static constexpr int kGap = 6;  // between the plot and the legend
    qreal Row() const { return QFontMetricsF(m_font).height() + 2; }
    qreal Box() const { return QFontMetricsF(m_font).height() * 0.7; }
    QChart* m_chart;
    std::vector<Entry> m_entries;
    QFont m_font;
};

// Uses dynamic_cast because the class has no Q_OBJECT macro for qobject_cast to work with. The
// first match is enough, as ZdDrawChart deletes the old legend before it makes another. Returns
// null for a chart without one.
ZdChartLegendItem* zdChartLegend(const QChart* chart) {
    for (QGraphicsItem* i : chart->childItems())
        if (auto* o = dynamic_cast<ZdChartLegendItem*>(i)) return o;
    return nullptr;
}

}  // namespace

// Builds both pages once. The page numbers used with SetPageIndex follow the order of addWidget on
// the stack, so "Setting" has to be added before "Result".
TFrmdbGridChart::TFrmdbGridChart(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmdbGridChart"));
    setWindowTitle(QStringLiteral("图形分析表"));
    resize(691, 480);
    ZdCentreOnDesktop(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("Notebook"));
    lay->addWidget(m_notebook);

    // ---- page "Setting"
    auto* setting = new QWidget(m_notebook);
    setting->setObjectName(QStringLiteral("Setting"));
    auto* sl = new QHBoxLayout(setting);
    const QStringList types = {kZdChartBar, kZdChartLine, kZdChartPie};

    auto* g1 = new QGroupBox(QStringLiteral("方式一 "), setting);
    auto* g1l = new QGridLayout(g1);
    // The X column is taken from the selection, so this list has no check boxes; the Y columns are
    // taken from check marks.
    m_lbx1X = zdChartList(g1, QStringLiteral("lbx1X"), false);
    m_lbx1Y = zdChartList(g1, QStringLiteral("lbx1Y"), true);
    m_cbxGType1 = zdChartCombo(g1, QStringLiteral("cbxGType1"), types, kZdChartBar);
    auto* ok1 = new QPushButton(QStringLiteral("确定"), g1);
    ok1->setObjectName(QStringLiteral("BtnOK1"));
    g1l->addWidget(new QLabel(QStringLiteral("X坐标"), g1), 0, 0);
    g1l->addWidget(new QLabel(QStringLiteral("Y坐标"), g1), 0, 1);
    g1l->addWidget(m_lbx1X, 1, 0);
    g1l->addWidget(m_lbx1Y, 1, 1);
    g1l->addWidget(new QLabel(QStringLiteral("图表类型："), g1), 2, 0);
    g1l->addWidget(m_cbxGType1, 2, 1);
    g1l->addWidget(ok1, 3, 1);
    sl->addWidget(g1, 2);

    auto* g2 = new QGroupBox(QStringLiteral("方式二"), setting);
    auto* g2l = new QGridLayout(g2);
    m_lbxCurr = zdChartList(g2, QStringLiteral("lbxCurr"), true);
    // BtnOK2Click wants at least one selected entry as well as the checked ones, and in this mode
    // each click switches an entry's selection without clearing the others.
    m_lbxCurr->setSelectionMode(QAbstractItemView::MultiSelection);
    m_cbxGType = zdChartCombo(g2, QStringLiteral("cbxGType"), types, kZdChartPie);
    m_cbxData =
        zdChartCombo(g2, QStringLiteral("cbxData"),
                     {QStringLiteral("最后一行"), QStringLiteral("当前行"), QStringLiteral("合计")},
                     QStringLiteral("最后一行"));
    auto* ok2 = new QPushButton(QStringLiteral("确定"), g2);
    ok2->setObjectName(QStringLiteral("BtnOK2"));
    g2l->addWidget(new QLabel(QStringLiteral("当前比较字段"), g2), 0, 0, 1, 2);
    g2l->addWidget(m_lbxCurr, 1, 0, 1, 2);
    g2l->addWidget(new QLabel(QStringLiteral("图表类型："), g2), 2, 0);
    g2l->addWidget(m_cbxGType, 2, 1);
    g2l->addWidget(new QLabel(QStringLiteral("数据："), g2), 3, 0);
    g2l->addWidget(m_cbxData, 3, 1);
    g2l->addWidget(ok2, 4, 1);
    sl->addWidget(g2, 1);
    m_notebook->addWidget(setting);

    // ---- page "Result"
    auto* result = new QWidget(m_notebook);
    result->setObjectName(QStringLiteral("Result"));
    auto* rl = new QVBoxLayout(result);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(result);
    auto* btnClose = new QToolButton(bar);
    btnClose->setObjectName(QStringLiteral("BtnClose"));
    btnClose->setText(QStringLiteral("取消退出"));
    auto* btnPrint = new QToolButton(bar);
    btnPrint->setObjectName(QStringLiteral("BtnPrint"));
    btnPrint->setText(QStringLiteral("打印"));
    auto* btnBack = new QToolButton(bar);
    btnBack->setObjectName(QStringLiteral("SpeedButton1"));
    btnBack->setText(QStringLiteral("上一页"));
    bar->addWidget(btnClose);
    bar->addWidget(btnPrint);
    bar->addWidget(btnBack);
    rl->addWidget(bar);
    m_chart = new QChart;
    m_chart->setObjectName(QStringLiteral("dbchart"));
    m_chart->setTitle(QStringLiteral("图形分析"));
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_chart->setMargins(kZdChartMargins);
    m_chart->setBackgroundBrush(QBrush(QColor(250, 250, 244)));
    m_chart->setPlotAreaBackgroundVisible(false);
    // The view takes ownership of the chart, so m_chart lives as long as the view does.
    m_view = new QChartView(m_chart, result);
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRubberBand(QChartView::NoRubberBand);
    rl->addWidget(m_view, 1);
    m_notebook->addWidget(result);

    erp::ConnectAction(this, ok1, &QPushButton::clicked, [this] { BtnOK1Click(); });
    erp::ConnectAction(this, ok2, &QPushButton::clicked, [this] { BtnOK2Click(); });
    erp::ConnectAction(this, btnClose, &QToolButton::clicked, [this] { reject(); });
    erp::ConnectAction(this, btnPrint, &QToolButton::clicked, [this] { BtnPrintClick(); });
    erp::ConnectAction(this, btnBack, &QToolButton::clicked, [this] { SetPageIndex(0); });
}

int TFrmdbGridChart::PageIndex() const {
    return m_notebook->currentIndex();
}

void TFrmdbGridChart::SetPageIndex(int index) {
    m_notebook->setCurrentIndex(index);
}

TZdCustomDBGrid* TFrmdbGridChart::Grid() const {
    return m_grid;
}

// The lists keep captions, not columns, so the OK handlers have to find each column again by its
// caption. A null grid leaves the lists empty, and both handlers then stop before reading data.
void TFrmdbGridChart::SetGrid(TZdCustomDBGrid* grid) {
    m_grid = grid;
    m_lbx1X->clear();
    m_lbx1Y->clear();
    m_lbxCurr->clear();
    if (grid) {
        TZdDBGridColumns* cols = grid->Columns();
        for (int i = 0; i < cols->Count(); ++i) {
            TZdColumn* c = cols->GetColumn(i);
            if (!c->GetVisible()) continue;
            const QString caption = c->Title()->GetCaption();
            zdChartAddItem(m_lbx1X, caption);
            if (zdChartNumeric(c->GetField())) {
                zdChartAddItem(m_lbx1Y, caption);
                zdChartAddItem(m_lbxCurr, caption);
            }
        }
    }
    SetPageIndex(0);
}

// Method one: the selected X column gives the labels, and each checked Y column becomes a series
// with one point per record visited. The old series are cleared before the new ones are collected,
// so a run that finds no column leaves the chart empty.
void TFrmdbGridChart::BtnOK1Click() {
    // the entry the user chose (the list's focus alone marks none)
    const QList<QListWidgetItem*> chosen = m_lbx1X->selectedItems();
    QListWidgetItem* xItem = chosen.isEmpty() ? nullptr : chosen.first();
    // m_grid is a QPointer and turns null when the grid is destroyed, which can happen while this
    // window still exists.
    if (!xItem || !m_grid) {
        erp::ui::ShowMessage(QString(), QStringLiteral("请设置X坐标字段"), this);
        return;
    }
    SetPageIndex(1);
    m_series.clear();
    const QString type = m_cbxGType1->currentText();
    TZdColumn* xCol = m_grid->ColumnByCaption(xItem->text());
    Field* xField = xCol ? xCol->GetField() : nullptr;
    erp::db::DataSet* ds = m_grid->DataSet();
    bool ranToEnd = true;
    // Runs parallel to m_series: entry i is the field that fills series i, so the two are pushed
    // together.
    std::vector<Field*> yFields;
    for (const QString& caption : zdChartChecked(m_lbx1Y)) {
        TZdColumn* yCol = m_grid->ColumnByCaption(caption);
        if (!yCol || !yCol->GetField()) continue;  // a caption that names no column is skipped
        // The type is the same for every column, so an unknown one stops the loop before any
        // series is added. ranToEnd then holds back the message about missing Y fields, since the
        // fields are not the cause.
        if (!zdChartKnownType(type)) {
            ranToEnd = false;
            break;
        }
        m_series.push_back({type, caption, {}, {}});
        yFields.push_back(yCol->GetField());
    }
    if (ds && ds->active() && !yFields.empty()) {
        ZdWalkDataSet(*ds, [&] {
            const QString label = xField ? xField->asString() : QString();
            for (size_t i = 0; i < yFields.size(); ++i) {
                m_series[i].Labels << label;
                // A null counts as 0, so that labels and values stay equal in number and every
                // series has a point for each record.
                m_series[i].Values.push_back(yFields[i]->isNull() ? 0.0 : yFields[i]->asFloat());
            }
        });
    }
    ShowSeries();
    if (ranToEnd && m_series.empty())
        erp::ui::ShowMessage(QString(), QStringLiteral("请设置Y坐标字段"), this);
}

// Method two: builds a single series whose points are the checked columns, labelled by their
// captions. An unknown type or a missing grid ends it without a message.
void TFrmdbGridChart::BtnOK2Click() {
    const QString type = m_cbxGType->currentText();
    if (!zdChartKnownType(type) || !m_grid) return;
    // The list is asked whether an entry is selected; the points are its checked entries.
    if (m_lbxCurr->selectedItems().isEmpty()) {
        erp::ui::ShowMessage(QString(), QStringLiteral("请选择比较字段"), this);
        return;
    }
    const QStringList checked = zdChartChecked(m_lbxCurr);
    TZdChartSeries series{type, QString(), {}, {}};
    std::vector<Field*> fields;
    for (const QString& caption : checked) {
        TZdColumn* c = m_grid->ColumnByCaption(caption);
        if (!c || !c->GetField()) continue;
        series.Labels << caption;
        fields.push_back(c->GetField());
    }
    // Stays 0 for every column when the dataset is closed or the data combo holds typed text that
    // is none of the three choices.
    std::vector<double> values(fields.size(), 0.0);
    erp::db::DataSet* ds = m_grid->DataSet();
    const QString data = m_cbxData->currentText();
    if (ds && ds->active() && !fields.empty()) {
        if (data == QStringLiteral("当前行")) {
            // Reads the fields where the dataset stands now, without moving it.
            for (size_t i = 0; i < fields.size(); ++i) values[i] = fields[i]->asFloat();
        } else if (data == QStringLiteral("最后一行") || data == QStringLiteral("合计")) {
            const bool total = data == QStringLiteral("合计");
            ZdWalkDataSet(
                *ds,
                [&] {
                    for (size_t i = 0; i < fields.size(); ++i) {
                        const double v = fields[i]->isNull() ? 0.0 : fields[i]->asFloat();
                        // For "last row" each record overwrites the one before, so the last one
                        // visited remains; for the total they add up. The records 3, null and 5
                        // give 5 and 8.
                        values[i] = total ? values[i] + v : v;
                    }
                },
                ZdWalkEnd::AfterLast);  // the grid stays on the last record
        }
    }
    for (double v : values) series.Values.push_back(zdChartRound4(v));
    SetPageIndex(1);
    m_series.clear();
    m_series.push_back(series);
    ShowSeries();
}

// Draws without visible axes, so the shares appear in the ZdChartLegendItem and the chart's own
// legend stays hidden.
void TFrmdbGridChart::ShowSeries() {
    ZdDrawChart(m_chart, m_series, TZdChartLook{false});
}

void TFrmdbGridChart::BtnPrintClick() {
    // Straight to the program's printer; where none is installed, the print dialog offers
    // what this platform prints to.
    const QString name = erp::report::programPrinterName();
    QPrinter printer(QPrinter::HighResolution);
    if (name.isEmpty()) {
        QPrintDialog dlg(&printer, this);
        if (erp::ui::ExecModal(&dlg) != QDialog::Accepted) return;
    } else {
        printer.setPrinterName(name);
    }
    QPainter painter;
    // Begun by hand rather than in the painter's constructor, so that a printer which cannot start
    // is reported.
    if (!painter.begin(&printer)) {
        erp::ui::ShowError(QStringLiteral("打印机无法开始打印。"), this);
        return;
    }
    // With no rectangles given, the visible part of the view is scaled to the page with its
    // proportions kept.
    m_view->render(&painter);
    painter.end();
}

// Returns after the modal window is closed; the pointer stays valid because closing only hides the
// dialog. The caller must not delete it.
TFrmdbGridChart* ShowGridChart(TZdCustomDBGrid* grid) {
    if (!grid) return nullptr;
    // A window of the program's own: it outlives the grid's form and goes when the program
    // ends.
    auto* dlg = new TFrmdbGridChart(nullptr);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, dlg,
                     &QObject::deleteLater);
    dlg->SetGrid(grid);
    erp::ui::ExecModal(dlg);
    return dlg;
}

QStringList ZdChartLegendTexts(const QChart* chart) {
    QStringList out;
    if (const ZdChartLegendItem* legend = zdChartLegend(chart))
        for (const auto& e : legend->Entries()) out << e.Text;
    return out;
}

QRectF ZdChartLegendRect(const QChart* chart) {
    const ZdChartLegendItem* legend = zdChartLegend(chart);
    return legend ? legend->mapRectToParent(legend->boundingRect()) : QRectF();
}

// Works in a fixed order: remove the old contents, add the series, attach the axes to them, then
// build the legend. The theme gives a series its colours when it joins the chart, so the legend
// can read them only after that. Each series needs at least as many values as labels, since the
// values are read with at(), which throws beyond the end.
QStringList ZdDrawChart(QChart* chart, const std::vector<TZdChartSeries>& series,
                        const TZdChartLook& look) {
    chart->removeAllSeries();
    // removeAxis hands the axis back to the caller, hence the delete. This also ends the axis's
    // connection to plotAreaChanged, so labels of an earlier drawing are not placed again.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    delete zdChartLegend(chart);
    // Takes back the right margin that an earlier legend reserved; a new legend sets its own.
    if (!look.Axes) chart->setMargins(kZdChartMargins);
    const auto share = [](double v, double total) {
        // 30 of 120 gives " 25.0%"; a zero total gives no text at all.
        return total != 0 ? QStringLiteral(" %1%").arg(v * 100.0 / total, 0, 'f', 1) : QString();
    };
    QStringList leftOut;
    QBarSeries* bars = nullptr;
    int pies = 0, pieIndex = 0, others = 0;
    // Counted ahead of drawing, because the size and place of each pie depend on how many there
    // are, and the labels under the points on whether a single bar or line series is drawn.
    for (const TZdChartSeries& s : series) {
        pies += s.Type == kZdChartPie;
        others += s.Type != kZdChartPie;
    }
    for (const TZdChartSeries& s : series) {
        if (s.Type == kZdChartPie) {
            auto* pie = new QPieSeries;
            pie->setName(s.Title);
            double total = 0;
            // Sums the gains alone, as the pie with axes draws nothing else: 30, -10 and 90 give a
            // total of 120 and shares of 25.0% and 75.0%.
            for (double v : s.Values)
                if (v > 0) total += v;
            for (int i = 0; i < s.Labels.size(); ++i) {
                const double v = s.Values.at(size_t(i));
                if (!look.Axes) {
                    // every point by its size; the legend gives its share
                    pie->append(s.Labels.at(i), std::fabs(v))->setLabelVisible(true);
                    continue;
                }
                if (v <= 0) {
                    // A loss is reported to the caller by its label; a zero is dropped without
                    // mention.
                    if (v < 0) leftOut << s.Labels.at(i);
                    continue;
                }
                QPieSlice* slice = pie->append(s.Labels.at(i) + share(v, total), v);
                slice->setLabelVisible(true);
            }
            // The plot is divided evenly among the pies: two get a size of 0.35 each with centres
            // at 0.25 and 0.75, a lone one 0.7 at 0.5.
            pie->setPieSize(0.7 / qMax(1, pies));
            pie->setHorizontalPosition((pieIndex + 0.5) / qMax(1, pies));
            ++pieIndex;
            chart->addSeries(pie);
        } else if (s.Type == kZdChartBar) {
            // Bar columns share one series, so that their bars stand side by side per label.
            if (!bars) bars = new QBarSeries;
            auto* set = new QBarSet(s.Title.isEmpty() ? QStringLiteral("图形分析") : s.Title);
            for (double v : s.Values) set->append(v);
            bars->append(set);
        } else {
            auto* line = new QLineSeries;
            line->setName(s.Title.isEmpty() ? QStringLiteral("图形分析") : s.Title);
            line->setPointsVisible(true);
            // The x value is the point's position, matching the numbering of the bars and of the
            // labels on the axis.
            for (size_t i = 0; i < s.Values.size(); ++i) line->append(double(i), s.Values[i]);
            chart->addSeries(line);
        }
    }
    // The shared bar series joins once all its sets are in, and before the axes are attached,
    // since attaching goes through chart->series(). It therefore comes after the lines and pies in
    // that list.
    if (bars) chart->addSeries(bars);
    // The labels of the records under the bars and lines (with the share when
    // one series is drawn), and a scale of values beside them.
    const TZdChartSeries* first = nullptr;
    // The labels are taken from the first series that is not a pie, so all bars and lines are
    // expected to share them.
    for (const TZdChartSeries& s : series)
        if (!first && s.Type != kZdChartPie) first = &s;
    if (first) {
        double lo = 0, hi = 0;  // bars grow from zero
        for (const TZdChartSeries& s : series)
            if (s.Type != kZdChartPie)
                for (double v : s.Values) {
                    lo = qMin(lo, v);
                    hi = qMax(hi, v);
                }
        auto* values = new QValueAxis;
        // An axis must belong to the chart before a series can be attached to it. Pies have no
        // axes and are passed over.
        const auto attach = [&](QAbstractAxis* axis) {
            chart->addAxis(axis, Qt::AlignBottom);
            chart->addAxis(values, Qt::AlignLeft);
            for (QAbstractSeries* s : chart->series()) {
                if (s->type() == QAbstractSeries::SeriesTypePie) continue;
                s->attachAxis(axis);
                s->attachAxis(values);
            }
            // Because lo and hi start at 0, they are equal only when there is no value other than
            // 0; the scale then runs from 0 to 1 instead of having no height. Values of -4 and -2
            // give -4 to 0.
            values->setRange(lo, hi > lo ? hi : lo + 1);
        };
        if (!look.Axes) {
            // Axes all series share, not shown.
            auto* axis = new QBarCategoryAxis;
            for (int i = 0; i < first->Labels.size(); ++i)
                axis->append(QString::number(i));  // the category of each point, by position
            attach(axis);
            axis->setVisible(false);
            values->setVisible(false);
        } else {
            QStringList categories;
            double total = 0;
            for (double v : first->Values) total += v;
            for (int i = 0; i < first->Labels.size(); ++i)
                categories << (others == 1
                                   ? first->Labels.at(i) + share(first->Values.at(size_t(i)), total)
                                   : first->Labels.at(i));
            // Each point's label on its value, so that thinned labels stay under their points.
            auto* axis = new QCategoryAxis;
            axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            axis->setGridLineVisible(false);
            values->setLabelFormat(QStringLiteral("%.2f"));
            attach(axis);
            // The plot area may not have its final width yet; the connection below places the
            // labels again whenever it changes.
            zdChartPlaceLabels(chart, axis, categories);
            QObject::connect(chart, &QChart::plotAreaChanged, axis, [chart, axis, categories] {
                zdChartPlaceLabels(chart, axis, categories);
            });
            // Widens the range just set to round figures, for example 0 to 97 becomes 0 to 100.
            values->applyNiceNumbers();
        }
    }
    if (look.Axes) {
        // A pie carries its names and shares on the slices, so the chart's own legend is for bars
        // and lines.
        chart->legend()->setVisible(!series.empty() && pies == 0);
        return leftOut;
    }
    // The legend: a lone series' points as their shares of its total, or several series by
    // their titles, in their colours.
    chart->legend()->setVisible(false);
    std::vector<ZdChartLegendItem::Entry> entries;
    const QList<QAbstractSeries*> drawn = chart->series();
    if (series.size() == 1 && !drawn.isEmpty()) {
        const TZdChartSeries& s = series.front();
        double total = 0;
        // Sizes count without their sign, as the pie without axes draws them: 30, -10 and 40 total
        // 80 and read 37.5 %, 12.5 % and 50 %.
        for (double v : s.Values) total += std::fabs(v);
        auto* pie = qobject_cast<QPieSeries*>(drawn.first());
        QColor colour;
        // The points of a bar or line series share one colour; a pie has a colour per slice.
        if (auto* b = qobject_cast<QBarSeries*>(drawn.first()); b && !b->barSets().isEmpty())
            colour = b->barSets().first()->color();
        else if (auto* l = qobject_cast<QLineSeries*>(drawn.first()))
            colour = l->color();
        for (int i = 0; i < s.Labels.size(); ++i) {
            const double v = std::fabs(s.Values.at(size_t(i)));
            // Slice i belongs to label i because, without axes, the pie was given every point,
            // zeros and losses included.
            entries.push_back({pie && i < pie->count() ? pie->slices().at(i)->color() : colour,
                               s.Labels.at(i) + QLatin1Char(' ') + zdChartPercent(v, total)});
        }
    } else {
        // Follows the order on the chart, so bar sets come after lines and pies.
        for (QAbstractSeries* d : drawn) {
            if (auto* b = qobject_cast<QBarSeries*>(d)) {
                for (QBarSet* set : b->barSets()) entries.push_back({set->color(), set->label()});
            } else if (auto* l = qobject_cast<QLineSeries*>(d)) {
                entries.push_back({l->color(), l->name()});
            } else if (auto* p = qobject_cast<QPieSeries*>(d)) {
                // A pie has no colour of its own, so its first slice stands for it.
                entries.push_back(
                    {p->count() > 0 ? p->slices().first()->color() : QColor(), p->name()});
            }
        }
    }
    // The chart is the parent item and owns the legend. With no entries none is made, and the
    // margins stay as reset above.
    if (!entries.empty()) new ZdChartLegendItem(chart, std::move(entries));
    return leftOut;
}

// Decides for the labels as a whole: the widest one settles whether they stand level or upright.
// The first test also keeps a division by zero out of the slot width.
TZdChartLabelLayout ZdChartLabelLayout(const QStringList& labels, const QFontMetricsF& metrics,
                                       qreal width) {
    if (labels.isEmpty() || width <= 0) return {};  // not laid out yet: every label, level
    const qreal slot = width / labels.size();
    qreal widest = 0;
    for (const QString& l : labels) widest = qMax(widest, metrics.horizontalAdvance(l));
    // Ten labels on 400 pixels have slots of 40: a widest text of 28 needs 38 and stays level, one
    // of 35 needs 45 and turns them upright.
    if (widest + 2 * kZdChartLabelPadding <= slot) return {0, 1};
    // Upright, a label needs a line's height of the width.
    const qreal upright = metrics.height() + 2 * kZdChartLabelPadding;
    // Rounded up so that upright labels do not overlap: a line height of 14 needs 24 pixels, so
    // slots of 40 give a step of 1, and 50 labels on 400 pixels, with slots of 8, a step of 3.
    return {-90, qMax(1, int(std::ceil(upright / slot)))};
}

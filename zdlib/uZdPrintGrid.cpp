#include "zdlib/uZdPrintGrid.h"

#include <QHash>
#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridTools.h"

namespace {

using erp::report::BandType;
using erp::report::HAlign;
using erp::report::ReportObject;

const double kPrintMmPerPixel = 0.265;  // a screen pixel at 96 dots per inch
const int kPrintNoWidth = 32;           // pixels of the "No" column

// The records under column names C1, C2, ...: each the text its column shows.
class PrintGridSource : public erp::report::ReportSource {
  public:
    PrintGridSource(erp::db::DataSet& ds, const ZdOutputColumns& columns) : m_inner(ds), m_ds(ds) {
        for (size_t i = 0; i < columns.size(); ++i) {
            m_names << QStringLiteral("C%1").arg(i + 1);
            m_fields.insert(m_names.last().toLower(), columns[i].FieldName);
        }
    }
    QStringList fieldNames() const override { return m_names; }
    void first() override { m_inner.first(); }
    void next() override { m_inner.next(); }
    bool eof() const override { return m_inner.eof(); }
    QVariant value(const QString& fieldName) const override {
        erp::db::Field* f =
            m_ds.active() ? m_ds.findField(m_fields.value(fieldName.toLower())) : nullptr;
        return f ? QVariant(f->displayText()) : QVariant(QString());
    }
    int currentRow() const override { return m_inner.currentRow(); }
    void beginRead() override { m_inner.beginRead(); }
    void endRead() override { m_inner.endRead(); }

  private:
    erp::report::DataSetSource m_inner;
    erp::db::DataSet& m_ds;
    QStringList m_names;
    QHash<QString, QString> m_fields;
};

ReportObject printText(double x, double y, double w, double h, const QString& text,
                       const erp::report::FontSpec& font, HAlign align, bool borders, bool wrap) {
    ReportObject o;
    o.kind = erp::report::ObjectKind::Text;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    o.text = text;
    o.font = font;
    o.align = align;
    o.wrap = wrap;
    if (borders) o.borders = QStringLiteral("LTRB");
    return o;
}

// The height of a line of text in that font, in millimetres.
double printLineHeight(const erp::report::FontSpec& font) {
    return std::max(4.0, font.size * 0.3528 * 1.7);
}

// Brackets in a text are literal in the template.
QString printLiteral(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('['), QStringLiteral("[["));
}

}  // namespace

ZdOutputColumns TZdPrintGrid::printColumns() const {
    return Grid ? ZdGridOutputColumns(Grid) : Columns;
}

erp::db::DataSet* TZdPrintGrid::printDataSet() const {
    return Grid ? Grid->DataSet() : DataSet;
}

erp::report::ReportTemplate TZdPrintGrid::BuildTemplate() const {
    const ZdOutputColumns columns = printColumns();
    erp::db::DataSet* ds = printDataSet();
    erp::report::ReportTemplate t;
    t.name = Title;
    t.page.left = MarginLeft;
    t.page.top = MarginTop;
    t.page.right = MarginRight;
    t.page.bottom = MarginBottom;
    int totalPx = RowNumbers ? kPrintNoWidth : 0;
    for (const ZdOutputColumn& c : columns) totalPx += std::max(c.Width, 20);
    if (totalPx * kPrintMmPerPixel > t.page.width - t.page.left - t.page.right) {
        t.page.width = 297;  // wide grids go landscape
        t.page.height = 210;
    }
    const double usable = t.page.width - t.page.left - t.page.right;
    const double scale = totalPx > 0 ? usable / totalPx : 1;  // stretched to the page
    erp::report::FontSpec bodyFont = BodyFont;
    if (bodyFont.size <= 0) bodyFont.size = 9;
    const double rowHeight = printLineHeight(bodyFont);

    // Bands first: adding one may move the others.
    t.addBand(BandType::PageHeader);
    t.addBand(BandType::Detail);
    t.addBand(BandType::PageFooter);
    erp::report::ReportBand& header = *t.band(BandType::PageHeader);
    erp::report::ReportBand& detail = *t.band(BandType::Detail);
    erp::report::ReportBand& footer = *t.band(BandType::PageFooter);
    double y = 0;
    for (const TextLine& line : PageHeader) {
        const double h = printLineHeight(line.Font);
        header.objects << printText(0, y, usable, h,
                                    line.Expression ? line.Text : printLiteral(line.Text),
                                    line.Font, line.Align, false, false);
        y += h;
    }
    detail.dataset = DataSetName;
    detail.height = rowHeight;
    erp::report::FontSpec titleFont = bodyFont;
    titleFont.bold = true;
    double x = 0;
    auto addColumn = [&](double w, const QString& title, const QString& value, HAlign align) {
        header.objects << printText(x, y, w, rowHeight, printLiteral(title), titleFont,
                                    HAlign::Center, GridLines, WordWrap);
        detail.objects << printText(x, 0, w, rowHeight, value, bodyFont, align, GridLines,
                                    WordWrap);
        x += w;
    };
    if (RowNumbers)
        addColumn(kPrintNoWidth * scale, QStringLiteral("No"), QStringLiteral("[LINE]"),
                  HAlign::Right);
    for (size_t i = 0; i < columns.size(); ++i) {
        const erp::db::Field* f =
            ds && ds->active() ? ds->findField(columns[i].FieldName) : nullptr;
        const bool number =
            f && (erp::db::isFloatType(f->dataType()) || erp::db::isIntegerType(f->dataType()));
        addColumn(std::max(columns[i].Width, 20) * scale, columns[i].Caption,
                  Grid ? QStringLiteral("[%1.C%2]").arg(DataSetName).arg(i + 1)
                       : QStringLiteral("[%1.%2]").arg(DataSetName, columns[i].FieldName),
                  number ? HAlign::Right : HAlign::Left);
    }
    header.height = y + rowHeight;

    double fy = 1;
    for (const TextLine& line : PageFooter) {
        const double h = printLineHeight(line.Font);
        footer.objects << printText(0, fy, usable, h,
                                    line.Expression ? line.Text : printLiteral(line.Text),
                                    line.Font, line.Align, false, false);
        fy += h;
    }
    footer.height = std::max(fy, 2.0);
    return t;
}

erp::report::PreparedReport TZdPrintGrid::Prepare() const {
    erp::db::DataSet* ds = printDataSet();
    if (!ds || !ds->active()) throw erp::report::ReportError(QStringLiteral("没有可打印的数据!"));
    erp::report::Report report(BuildTemplate());
    if (!Grid) {
        erp::report::DataSetSource source(*ds);
        report.bind(DataSetName, &source);
        return report.prepare();
    }
    PrintGridSource source(*ds, printColumns());
    report.bind(DataSetName, &source);
    return report.prepare();
}

bool TZdPrintGrid::Print(QWidget* parent) const {
    try {
        return erp::report::printReportWithDialog(Prepare(), parent);
    } catch (const erp::report::ReportError& e) {
        erp::ui::ShowInfo(e.message(), parent);
        return false;
    }
}

void TZdPrintGrid::Preview(QWidget* parent) const {
    try {
        erp::report::previewReport(Prepare(), parent);
    } catch (const erp::report::ReportError& e) {
        erp::ui::ShowInfo(e.message(), parent);
    }
}

void TZdPrintGrid::ExportPdf(const QString& path) const {
    erp::report::exportPdf(Prepare(), path);
}

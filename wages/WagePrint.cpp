#include "wages/WagePrint.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "frame/Paths.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Dialogs.h"
#include "wages/core/WageStatements.h"
#include "wages/core/Wages.h"

namespace erp::wages {

namespace {

report::PreparedReport lastPrepared;

// The print rows as the report reads them (RMPrintDlt): the statement's
// columns, each wage item under its title; its fixed name still answers (the
// installed layouts name the items so), and the items out of use stand as
// empty fields, so that a layout naming them prints them blank.
class WagePrintSource : public report::ReportSource {
  public:
    WagePrintSource(report::ReportSource& rows, const QHash<QString, QString>& columns,
                    QStringList missing)
        : rows_(rows), own_(rows.fieldNames()), missing_(std::move(missing)) {
        names_ = own_;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            if (own_.contains(it.key(), Qt::CaseInsensitive)) continue;
            byFixed_.insert(it.key().toLower(), it.value());
            names_ << it.key();
        }
        names_ << missing_;
    }
    QStringList fieldNames() const override { return names_; }
    void first() override { rows_.first(); }
    void next() override { rows_.next(); }
    bool eof() const override { return rows_.eof(); }
    QVariant value(const QString& fieldName) const override {
        if (own_.contains(fieldName, Qt::CaseInsensitive)) return rows_.value(fieldName);
        if (const auto it = byFixed_.constFind(fieldName.toLower()); it != byFixed_.constEnd())
            return rows_.value(*it);
        return {};
    }
    int currentRow() const override { return rows_.currentRow(); }
    void beginRead() override { rows_.beginRead(); }
    void endRead() override { rows_.endRead(); }

  private:
    report::ReportSource& rows_;
    QStringList own_;
    QStringList missing_;
    QStringList names_;
    QHash<QString, QString> byFixed_;  // fixed name, lower case -> the statement's column
};

// The wage item a cell of a template stands for: the one amount field its
// text names through RMCaption or RMPrintDlt ("[RMCaption.I1]",
// "[SUM(RMPrintDlt.I1)|#,##0.00]"); empty for any other cell.
const QRegularExpression& itemFieldPattern() {
    static const QRegularExpression re(
        QStringLiteral("\\b(?:RMCaption|RMPrintDlt)\\.([A-Za-z0-9_]+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString itemFieldOf(const report::ReportObject& o) {
    if (o.kind != report::ObjectKind::Text) return {};
    QString found;
    for (auto it = itemFieldPattern().globalMatch(o.text); it.hasNext();) {
        const QString f = it.next().captured(1);
        if (!WageLineAmountColumns().contains(f, Qt::CaseInsensitive)) return {};
        if (!found.isEmpty() && found.compare(f, Qt::CaseInsensitive) != 0) return {};
        found = f;
    }
    return found;
}

// The cell `from` made to stand for `field`.
report::ReportObject itemCell(const report::ReportObject& from, const QString& field) {
    report::ReportObject cell = from;
    cell.text.clear();
    qsizetype last = 0;
    for (auto it = itemFieldPattern().globalMatch(from.text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        cell.text += from.text.mid(last, m.capturedStart(1) - last) + field;
        last = m.capturedEnd(1);
    }
    cell.text += from.text.mid(last);
    return cell;
}

}  // namespace

report::ReportTemplate FitWageColumns(const report::ReportTemplate& layout,
                                      const QStringList& items) {
    report::ReportTemplate fitted = layout;
    for (report::ReportBand& band : fitted.bands) {
        // The item cells of a band, row by row (a pay slip has a caption row
        // above its value row).
        QMap<QPair<qint64, qint64>, QList<int>> rows;
        for (int i = 0; i < band.objects.size(); ++i)
            if (!itemFieldOf(band.objects[i]).isEmpty())
                rows[{qRound64(band.objects[i].y * 100), qRound64(band.objects[i].h * 100)}] << i;
        if (rows.isEmpty()) continue;
        QList<int> drop;
        QList<report::ReportObject> added;
        for (const QList<int>& row : std::as_const(rows)) {
            // The strip the row covers, and its cells by field.
            double left = band.objects[row.first()].x, right = left;
            const report::ReportObject* pattern = &band.objects[row.first()];
            QHash<QString, const report::ReportObject*> byField;
            for (int i : row) {
                const report::ReportObject& o = band.objects[i];
                if (o.x < pattern->x) pattern = &o;
                left = std::min(left, o.x);
                right = std::max(right, o.x + o.w);
                byField.insert(itemFieldOf(o).toLower(), &o);
                drop << i;
            }
            if (items.isEmpty()) continue;
            // Every item in use gets an equal share of the strip; a narrower
            // cell than designed takes a smaller font.
            const double width = (right - left) / items.size();
            for (int n = 0; n < items.size(); ++n) {
                const report::ReportObject* from = byField.value(items[n].toLower(), pattern);
                report::ReportObject cell = itemCell(*from, items[n]);
                if (width < from->w)
                    cell.font.size =
                        std::max(5.0, std::floor(from->font.size * width / from->w * 2) / 2);
                cell.x = left + n * width;
                cell.w = width;
                added << cell;
            }
        }
        std::sort(drop.begin(), drop.end(), std::greater<int>());
        for (int i : drop) band.objects.removeAt(i);
        band.objects += added;
    }
    return fitted;
}

QString WageReportPath(const QString& code) {
    return report::templateFilePath(Paths::reportDir(), code);
}

int LastWageReportPages() {
    return int(lastPrepared.pages.size());
}

const report::PreparedReport& LastWageReport() {
    return lastPrepared;
}

bool RunWageReport(QWidget* parent, const QString& code, db::DataSet& rows,
                   const QHash<QString, QString>& captions, WageReportAction action,
                   const QHash<QString, QString>& columns) {
    lastPrepared = {};
    const QString path = WageReportPath(code);
    // A missing template is told (the load's ReportError) rather than printed as
    // a blank page; the designer opens on an empty layout, from which the missing
    // template is made.
    const bool load = action != WageReportAction::Design || QFileInfo::exists(path);
    db::SqlQuery title(&DMData().ADOConnection1());
    title.setSql(WageReportTitleSql());
    title.open();
    QStringList captionFields;
    QVariantList captionRow;
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        captionFields << it.key();
        captionRow << it.value();
    }
    report::DataSetSource dataSource(rows);
    // A wage report: the items out of use stand empty in both datasets.
    QStringList missing;
    if (!captions.isEmpty()) {
        const QStringList present = dataSource.fieldNames();
        for (const QString& f : WageItemFields()) {
            if (!captionFields.contains(f, Qt::CaseInsensitive)) {
                captionFields << f;
                captionRow << QString();
            }
            if (!present.contains(f, Qt::CaseInsensitive) && !columns.contains(f)) missing << f;
        }
    }
    report::MemorySource captionSource(captionFields, {captionRow});
    WagePrintSource rowSource(dataSource, columns, missing);
    report::DataSetSource titleSource(title);
    try {
        report::ReportTemplate t;
        if (load)
            t = report::ReportTemplate::loadFile(path);
        else
            t.name = code;
        if (action == WageReportAction::Design) {
            report::ReportDesigner designer(t, path, parent);
            designer.setFieldList({{QStringLiteral("RMPrintDlt"), rowSource.fieldNames()},
                                   {QStringLiteral("RMTitle"), titleSource.fieldNames()},
                                   {QStringLiteral("RMCaption"), captionFields}});
            ui::ExecModal(&designer);
            return true;
        }
        // The printout shows every item in use, under its title, whichever the layout names.
        if (!captions.isEmpty()) {
            const QStringList inUse = captions.keys();
            QStringList items;
            for (const QString& f : dataSource.fieldNames())
                for (const QString& item : WageLineAmountColumns())
                    if (columns.value(item, item).compare(f, Qt::CaseInsensitive) == 0 &&
                        inUse.contains(item, Qt::CaseInsensitive) && !items.contains(item))
                        items << item;
            t = FitWageColumns(t, items);
        }
        report::Report rep(t);
        rep.bind(QStringLiteral("RMPrintDlt"), &rowSource);
        rep.bind(QStringLiteral("RMTitle"), &titleSource);
        rep.bind(QStringLiteral("RMCaption"), &captionSource);
        const report::PreparedReport prepared = rep.prepare();
        lastPrepared = prepared;
        if (action == WageReportAction::Preview)
            report::previewReport(prepared, parent);
        else
            report::printReportWithDialog(prepared, parent);
        return true;
    } catch (const report::ReportError& e) {
        ShowInfo(e.message(), parent);
        return false;
    }
}

}  // namespace erp::wages

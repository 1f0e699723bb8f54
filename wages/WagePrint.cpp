#include "wages/WagePrint.h"

#include <QFileInfo>
#include <QStringList>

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

}  // namespace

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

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
#include "wages/core/Wages.h"

namespace erp::wages {

namespace {

int lastPages = 0;

// The print rows with the wage item columns that are out of use added as
// empty fields, so that a layout naming them prints them blank.
class PaddedSource : public report::ReportSource {
  public:
    PaddedSource(report::ReportSource& rows, QStringList extra)
        : rows_(rows), extra_(std::move(extra)) {}
    QStringList fieldNames() const override { return rows_.fieldNames() + extra_; }
    void first() override { rows_.first(); }
    void next() override { rows_.next(); }
    bool eof() const override { return rows_.eof(); }
    QVariant value(const QString& fieldName) const override {
        return extra_.contains(fieldName, Qt::CaseInsensitive) ? QVariant()
                                                               : rows_.value(fieldName);
    }
    int currentRow() const override { return rows_.currentRow(); }
    void beginRead() override { rows_.beginRead(); }
    void endRead() override { rows_.endRead(); }

  private:
    report::ReportSource& rows_;
    QStringList extra_;
};

}  // namespace

QString WageReportPath(const QString& code) {
    QString stem = code.trimmed();
    if (stem.endsWith(QStringLiteral(".rmf"), Qt::CaseInsensitive)) stem.chop(4);
    return report::templatePath(Paths::reportDir(), stem);
}

int LastWageReportPages() {
    return lastPages;
}

bool RunWageReport(QWidget* parent, const QString& code, db::DataSet& rows,
                   const QHash<QString, QString>& captions, WageReportAction action) {
    lastPages = 0;
    const QString path = WageReportPath(code);
    if (!QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("报表文件不存在: %1").arg(path), parent);
        return false;
    }
    db::SqlQuery title(&DMData().ADOConnection1());
    title.setSql(QStringLiteral("SELECT * FROM AcctInfo"));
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
            if (!present.contains(f, Qt::CaseInsensitive)) missing << f;
        }
    }
    report::MemorySource captionSource(captionFields, {captionRow});
    PaddedSource rowSource(dataSource, missing);
    report::DataSetSource titleSource(title);
    try {
        const report::ReportTemplate t = report::ReportTemplate::loadFile(path);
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
        lastPages = int(prepared.pages.size());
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

#include "production/ProdFormParts.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QVariant>

#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "stock/StockFormParts.h"

namespace erp::production {

QString ProdNumberText(double v) {
    return QString::number(RoundDigits(8, v), 'g', 15);
}

double ProdTypedNumber(const QLineEdit* e) {
    bool ok = false;
    const double v = e ? e->text().trimmed().toDouble(&ok) : 0.0;
    return ok ? v : 0.0;
}

void SetProdField(db::DataSet& ds, const char* name, const QVariant& v) {
    if (db::Field* f = ds.findField(QString::fromLatin1(name))) f->setValue(v);
}

double FirstStockCost(const QString& goods) {
    QSqlQuery q = DMData().ADOConnection1().select(
        QStringLiteral("SELECT CostPrice FROM GoodsStock WHERE GoodsId = ? ORDER BY StorageNo"),
        {goods});
    return q.next() ? q.value(0).toDouble() : 0.0;
}

QString ProdLineSql(const QString& detailTable, bool storageName) {
    return QStringLiteral(
               "SELECT d.*, g.Name AS GoodsName, g.Unit AS Unit, g.Barcode AS Barcode, "
               "g.Unit1 AS Unit1, g.QtyRate AS QtyRate, g.Factory AS Factory, "
               "g.Standard AS Standard, g.Model AS Model%2 FROM %1 d "
               "LEFT JOIN Goods g ON g.Id = d.GoodsId %3"
               "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
        .arg(
            detailTable, storageName ? QStringLiteral(", s.Name AS StorageName") : QString(),
            storageName ? QStringLiteral("LEFT JOIN Storage s ON s.Id = d.StorageNo ") : QString());
}

void BindProdLineAmounts(db::DataSet& lines, ProdKind kind) {
    stock::BindLineAmountText(
        lines, [kind] { return ProdLineAmounts(kind, PostingSettingsFromRuntime()); });
}

void SetProdLineFormats(db::DataSet& ds) {
    const auto format = [&ds](const char* name, int decimals) {
        if (db::Field* f = ds.findField(QString::fromLatin1(name)))
            f->setDisplayFormat(ZeroFormatStr(decimals));
    };
    format("Quantity", Rt().QuantDeci);
    format("Price", Rt().PriceDeci);
    format("Sums", Rt().SumDeci);
}

void ClearProdLines(db::DataSet& ds) {
    if (!ds.active()) ds.open();
    if (ds.state() != db::DataSetState::Browse) ds.cancel();
    ds.disableControls();
    while (!ds.isEmpty()) {
        ds.first();
        ds.deleteRecord();
    }
    ds.enableControls();
}

void TickAllRecords(db::DataSet& ds, const QString& field, bool on) {
    ds.checkBrowseMode();
    db::ControlsOff off(ds);
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(field).setAsBoolean(on);
        ds.post();
    }
    ds.first();
}

}  // namespace erp::production

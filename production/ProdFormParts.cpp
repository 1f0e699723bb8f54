/*
 * Small helpers of the production windows and pickers, from number texts to walks over a line
 * query; they keep no state and work on the edit or dataset passed in.
 */
#include "production/ProdFormParts.h"

#include <QLineEdit>
#include <QVariant>

#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "stock/StockFormParts.h"

namespace erp::production {

// Rounding first drops binary noise and 'g' drops trailing zeros: 0.1 + 0.2 gives "0.3".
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

void BindProdLineAmounts(db::DataSet& lines, ProdKind kind) {
    // `kind` is captured by value, while the settings are read anew at each call.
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
    // Deleting from the top until nothing is left needs neither a count nor next().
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

/*
 * Helpers the document windows call to show and clear a header, to ask the questions of the
 * posting checks, and to react to text typed into a line. Header values go from the master row
 * through the DocField readers into whichever edits the window has. The Bind functions install
 * OnSetText handlers on the line fields, and these store the typed value before they work out
 * amounts or look up a warehouse. Handlers and questions keep the widget pointers they are given,
 * so those widgets must outlive them. Connection, business date and rounding decimals come from
 * the shared run-time objects.
 */
#include "stock/StockFormParts.h"

#include <QDialog>
#include <QLineEdit>
#include <QVariant>
#include <memory>

#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "frame/core/MasterNames.h"
#include "frame/uBaseD.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

namespace erp::stock {

QString StockName(const char* table, const QString& code) {
    return MasterName(DMData().ADOConnection1(), table, code).trimmed();
}

// A missing column reads as empty, so one routine can show documents whose master rows differ in
// columns.
QString DocFieldText(const db::DataSet& ds, const char* name) {
    const db::Field* f = ds.findField(QString::fromLatin1(name));
    return f ? f->asString().trimmed() : QString();
}

double DocFieldNumber(const db::DataSet& ds, const char* name) {
    const db::Field* f = ds.findField(QString::fromLatin1(name));
    return f ? f->asFloat() : 0.0;
}

QDate DocFieldDate(const db::DataSet& ds, const char* name) {
    const db::Field* f = ds.findField(QString::fromLatin1(name));
    if (!f || f->isNull()) return {};
    // The value may arrive as a date or in another form such as text; anything but a QDate goes
    // through its text and DateFromText.
    const QVariant v = f->value();
    return v.typeId() == QMetaType::QDate ? v.toDate() : DateFromText(v.toString());
}

void ShowDocHeader(TMDIBaseBill& form, const db::DataSet& m, const DocHeaderEdits& e) {
    form.EditNo->setText(DocFieldText(m, "BillNo"));
    form.CurrentBillNo = DocFieldText(m, "BillNo");
    if (e.date) e.date->setDate(DocFieldDate(m, "Dates"));
    // The texts as they were typed and stored.
    const auto stored = [&m](const char* name) {
        const db::Field* f = m.findField(QString::fromLatin1(name));
        return f ? f->asString() : QString();
    };
    if (e.original) e.original->setText(stored("OriginalNo"));
    if (e.department) e.department->setText(stored("Department"));
    if (e.remark) e.remark->setText(stored("Remarks"));
    if (e.clerk) {
        // The row holds the clerk's code, in a column that e.clerkField names; the name is looked
        // up for display.
        const QString clerk = DocFieldText(m, e.clerkField);
        e.clerk->ShowRow(clerk, StockName("Operationer", clerk));
    }
}

// The document number is left alone: EditNo and CurrentBillNo belong to the form, which this
// function does not receive.
void ClearDocHeader(const DocHeaderEdits& e) {
    if (e.date) e.date->setDate(Rt().SysDate);
    if (e.clerk) e.clerk->ShowRow(QString(), QString());
    for (QLineEdit* edit : {e.original, e.department, e.remark})
        if (edit) edit->clear();
}

QString StockNumberText(double v, int decimals) {
    // RoundDigits decides the rounding, so the text agrees with amounts rounded by it elsewhere;
    // the format then pads, and 3.5 at two decimals shows as 3.50.
    return QString::number(RoundDigits(decimals, v), 'f', decimals);
}

DocAsk StockDocAsk(QWidget* parent) {
    DocAsk ask;
    ask.confirmLaterDate = [parent](const QString& question) {
        return ui::AskYesNo(QStringLiteral("提示！"), question, ui::DefaultButton::No, parent);
    };
    // An empty result means no price was given: the form could not be created, the prompt was
    // cancelled, or the text was negative or no number. A price of 0 is a valid answer.
    ask.costPrice = [parent](const QString& goodsText,
                             const QString& storageText) -> std::optional<double> {
        // The prompt of the purchase and sales part, by its class name: it
        // only asks; the save writes the stock row.
        std::unique_ptr<TFrmBaseD> prompt(CreateForm(forms::TFrmInputCostPrice));
        if (!prompt) return std::nullopt;
        // Passing the window flags keeps the prompt a window of its own; setParent without them
        // would embed it in the parent. The unique_ptr still deletes it on return.
        prompt->setParent(parent, prompt->windowFlags());
        if (auto* e = prompt->findChild<QLineEdit*>(QStringLiteral("EditGoods")))
            e->setText(goodsText);
        if (auto* e = prompt->findChild<QLineEdit*>(QStringLiteral("EditStorage")))
            e->setText(storageText);
        if (ui::ExecModal(prompt.get()) != QDialog::Accepted) return std::nullopt;
        auto* price = prompt->findChild<QLineEdit*>(QStringLiteral("EditPrice"));
        bool ok = false;
        const double v = price ? price->text().trimmed().toDouble(&ok) : 0;
        if (!ok || v < 0) return std::nullopt;
        return v;
    };
    return ask;
}

std::function<void(db::Field&, const QString&)> StorageTextHandler(QWidget* owner,
                                                                   const char* codeColumn,
                                                                   const char* nameColumn) {
    // The column names are captured as bare pointers, so pass string literals or other text that
    // lives as long as the handler.
    return [owner, codeColumn, nameColumn](db::Field& field, const QString& text) {
        db::DataSet& l = *field.dataSet();
        if (l.state() == db::DataSetState::Browse) l.edit();
        // Stored before the lookup, so that a cancel, which returns early below, leaves the typed
        // text in place.
        field.setAsString(text);
        QString id, name;
        if (!ReadMasterRow(DMData().ADOConnection1(), "Storage", text, &id, &name)) {
            const StorageLookupResult r = RunStorageLookup(owner, text);
            if (r.SelectedId.isEmpty()) return;
            id = r.SelectedId;
            name = r.SelectedName;
        }
        // Both columns are written whichever one was typed into, so code and name come from the
        // same warehouse.
        l.fieldByName(QString::fromLatin1(codeColumn)).setValue(id);
        l.fieldByName(QString::fromLatin1(nameColumn)).setValue(name);
    };
}

double StockLineCostPrice(const TVQExportStock::Stock& row, const QString& goods) {
    // What counts is whether a stock row exists, not its price: a row with cost 0 starts the line
    // at 0 and does not fall back to the purchase price.
    const double price = row.found ? row.costPrice : GoodsInPrice(DMData().ADOConnection1(), goods);
    return RoundDigits(Rt().PriceDeci, price);
}

void StartStockLine(db::DataSet& ds, TVQExportStock& stock, const QString& storage,
                    const QString& storageName) {
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    // GoodsId must already be in the line, since the price is read for that goods in this
    // warehouse. Quantity and amounts are not touched here.
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    ds.fieldByName(QStringLiteral("Price"))
        .setValue(StockLineCostPrice(stock.ReadStock(goods, storage), goods));
    ds.fieldByName(QStringLiteral("StorageNo")).setValue(storage);
    if (db::Field* f = ds.findField(QStringLiteral("StorageName"))) f->setValue(storageName);
}

void SetTypedNumber(db::Field& field, const QString& text) {
    db::DataSet& lines = *field.dataSet();
    if (lines.state() == db::DataSetState::Browse) lines.edit();
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    field.setValue(ok ? v : 0.0);
}

// Sets the same OnSetText of Quantity and Price as BindLineAmountText, so a data set takes one or
// the other; the later call replaces the earlier handlers.
void BindQuantityPriceSums(db::DataSet& lines, bool emptyPriceKeepsSums) {
    for (const char* name : {"Quantity", "Price"})
        if (db::Field* f = lines.findField(QString::fromLatin1(name)))
            f->OnSetText = [emptyPriceKeepsSums](db::Field& fl, const QString& t) {
                // Must come first, because the product below reads both factors back from the
                // line: quantity 3 with price 2.5 typed gives 7.5.
                SetTypedNumber(fl, t);
                // The price itself has become 0 by now; returning here keeps the old Sums. A typed
                // "0" is not empty and does set Sums to 0.
                if (emptyPriceKeepsSums && t.trimmed().isEmpty() &&
                    fl.fieldName().compare(QStringLiteral("Price"), Qt::CaseInsensitive) == 0)
                    return;
                db::DataSet& l = *fl.dataSet();
                l.fieldByName(QStringLiteral("Sums"))
                    .setValue(RoundDigits(Rt().SumDeci,
                                          l.fieldByName(QStringLiteral("Quantity")).asFloat() *
                                              l.fieldByName(QStringLiteral("Price")).asFloat()));
            };
}

void BindLineAmountText(db::DataSet& ds, std::function<LineAmountSettings()> amounts) {
    // The settings are fetched through a function at every entry, so a change in rounding applies
    // to the next typed value without binding again.
    if (!amounts) amounts = [] { return LineAmountSettings::Of(PostingSettingsFromRuntime()); };
    const std::pair<const char*, LineField> typed[] = {{"Quantity", LineField::Quantity},
                                                       {"Price", LineField::Price},
                                                       {"QtyUnit", LineField::QtyUnit}};
    // Columns the data set lacks are skipped, so lines without a second unit can use this too. The
    // name "which" is captured by an initializer because a structured binding cannot be captured
    // plainly before C++20.
    for (const auto& [name, which] : typed)
        if (db::Field* f = ds.findField(QString::fromLatin1(name)))
            f->OnSetText = [amounts, which = which](db::Field& fl, const QString& t) {
                ApplyLineText(*fl.dataSet(), which, t, amounts());
            };
}

void BindStockLineText(db::DataSet& ds, QWidget* owner) {
    BindLineAmountText(ds);
    // Either column accepts a typed warehouse, and both handlers fill the same pair.
    for (const char* column : {"StorageNo", "StorageName"})
        if (db::Field* f = ds.findField(QString::fromLatin1(column)))
            f->OnSetText = StorageTextHandler(owner, "StorageNo", "StorageName");
}

}  // namespace erp::stock

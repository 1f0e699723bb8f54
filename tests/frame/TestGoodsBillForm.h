#pragma once

// A minimal goods document window of the test document kind
// (BillKindFixture.h), for the tests of the document base's buttons.

#include <QLayout>
#include <QLineEdit>
#include <functional>

#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "platform/db/SqlQuery.h"
#include "tests/frame/core/BillKindFixture.h"

namespace erp::test {

using billkind_test::TestReceiptPostings;

// A minimal document form of the test kind: a supplier in the header, lines
// received at their amount.
class TFrmTestGoodsBill : public TMDIBaseBill {
  public:
    TFrmTestGoodsBill() {
        setObjectName(billkind_test::kModule);
        EditSupplier = new QLineEdit(Panel2);
        EditSupplier->setObjectName(QStringLiteral("EditSupplier"));
        Panel2->layout()->addWidget(EditSupplier);
        AdoqBillMast->setSql(QStringLiteral("SELECT * FROM TestBill ORDER BY Dates, BillNo"));
        AdoqBillDlt->setSql(
            QStringLiteral("SELECT * FROM TestBillDlt WHERE BillNo = :BillNo ORDER BY ItemIndex"));
    }
    QLineEdit* EditSupplier;
    int failOnLine = 0;
    int failOnReverse = 0;
    int reversed = 0;
    // Runs before each line is posted inside the save transaction (optional).
    std::function<void()> beforeLine;

    TestReceiptPostings postings() {
        TestReceiptPostings p{*ExportStock, Rt().SysDate};
        p.supplier = EditSupplier->text();
        p.failOnLine = failOnLine;
        p.failOnReverse = failOnReverse;
        return p;
    }
    // The window's postings through the one interface the forms use: the
    // header filled (a modification first takes the stored lines back), each
    // line received, a stored line taken back.
    BillSteps SaveSteps(bool isNew, const QString& billNo) override {
        BillSteps s;
        s.SaveMaster = [this, isNew, billNo](db::SqlQuery& row) {
            row.fieldByName("Dates").setValue(Rt().SysDate);
            row.fieldByName("Supplier").setValue(EditSupplier->text());
            row.fieldByName("Operator").setValue(Rt().UseName);
            if (!isNew)
                Store()->ForEachStoredLine(billNo, [this](db::DataSet& line) { reverse(line); });
        };
        s.PostLine = [this](db::DataSet& line) {
            if (beforeLine) beforeLine();
            postings().postLine(line);
        };
        s.ReverseLine = [this](db::DataSet& line) { reverse(line); };
        return s;
    }
    void reverse(db::DataSet& line) {
        ++reversed;
        postings().reverseLine(line);
    }
};

}  // namespace erp::test

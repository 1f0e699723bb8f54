#pragma once

// An account set behind DMData with what the purchase receipt and the sales
// issue windows need: a supplier and a customer, a warehouse, a clerk, a cash
// account, three goods; scripted dialogs; stand-in lookups of the master-data
// part (registered by class name, answering what the test queues); the goods
// lookup of the line entry answering with queued goods codes.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/Paths.h"
#include "frame/core/BookCheck.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::trade_form_test {

// A fresh runtime: the administrator logged in on sysDate, two decimals for
// quantities, prices and amounts.
inline void SetAdministratorRuntime(const QDate& sysDate) {
    Rt() = RuntimeSettings{};
    Rt().UseCode = QStringLiteral("Admin");
    Rt().UseName = QStringLiteral("系统管理员");
    Rt().SysDate = sysDate;
    Rt().QuantDeci = Rt().PriceDeci = Rt().SumDeci = 2;
}

class TradeFormTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        SetAdministratorRuntime(QDate(2026, 12, 14));
        Rt().StartDate = QDate(2026, 1, 1);
        Rt().TaxRate = 0.17;
        Rt().BillLen = 100;
        Rt().SelPrice = QStringLiteral("上次销售价");
        createAccountSetSchema();
        SetDMData(std::make_unique<TDMData>(openAnother()));
        ClearMenuRegistrations();
        db::Connection& c = dm();
        // The rows the windows show: a bearing trade with addresses and models.
        test::MasterRows(c)
            .supplier(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"),
                      {{"Tel", "0574-8888"}, {"Addr", "宁波市江北区"}})
            .customer(QStringLiteral("K01"), QStringLiteral("上海机电设备公司"),
                      {{"Tel", "021-6666"}, {"Addr", "上海市浦东新区"}})
            .storage(QStringLiteral("CK01"), QStringLiteral("一号仓库"))
            .clerk(QStringLiteral("Y01"), QStringLiteral("李明"))
            .account(QStringLiteral("A01"), QStringLiteral("现金"), 1000)
            .rows(
                QStringLiteral("Goods"),
                {"Id", "Name", "Unit", "Standard", "Model", "InPrice", "SalePrice1", "LastInPrice"},
                {{"G001", "深沟球轴承", "套", "6204", "ZZ", 10, 15, 12},
                 {"G002", "圆锥滚子轴承", "套", "30205", "P5", 20, 30, 0},
                 {"G003", "推力球轴承", "个", "51105", "", 8, 12, 0}});
        // Stand-ins of the master-data lookups: each answers the next queued code.
        for (const char* cls :
             {forms::TFrmFindSupplier, forms::TFrmFindClient, forms::TFrmFindStorage,
              forms::TFrmFindOperationer, forms::TFrmFindDepartment, forms::TFrmFindAccount})
            RegisterForm(QString::fromLatin1(cls), [] { return new TFrmFindCode; });
        SetGoodsLookup([this](QWidget*, const GoodsLookupRequest&) {
            GoodsLookupResult r;
            if (goodsPicks_.empty()) return r;
            r.ok = true;
            r.ticked = goodsPicks_.front();
            goodsPicks_.pop_front();
            return r;
        });
        // A line's warehouse cell asks the storage stand-in, whichever tests ran before.
        SetStorageLookup([](QWidget* owner, const QString& storageNo) {
            TFrmFindCode lookup(owner);
            lookup.SelectedId = storageNo;
            if (ui::ExecModal(&lookup) != QDialog::Accepted) return StorageLookupResult{};
            return StorageLookupResult{lookup.SelectedId, lookup.SelectedName};
        });
    }
    void TearDown() override {
        main_.reset();
        if (!IsSkipped()) {
            SetGoodsLookup(nullptr);
            SetStorageLookup(nullptr);
            ClearMenuRegistrations();
            QStringList diffs;
            for (const BookDifference& d : CheckStockAndBalances(dm())) diffs << d.text();
            EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
            SetDMData(nullptr);
            Rt() = RuntimeSettings{};
        }
        EngineTest::TearDown();
    }

    db::Connection& dm() { return DMData().ADOConnection1(); }

    // Opens the main window the work windows live in (of `size`, else as it
    // opens): the administrator logs in on 2026-12-14. The fixture's settings
    // stay (the log-in reads the account set's).
    void openMainWindow(const QSize& size = QSize()) {
        main_ = std::make_unique<TFrmMain>();
        if (size.isValid()) main_->resize(size);
        const RuntimeSettings kept = Rt();
        test::ScriptLogin(dialogs_, QDate(2026, 12, 14));
        main_->show();
        ASSERT_TRUE(dialogs_.allAnswersUsed());
        Rt() = kept;
        dialogs_.clear();
    }
    // The work window of class `cls`, opened (or brought up) in the main window.
    template <class T>
    T* open(const char* cls) {
        auto* w = dynamic_cast<T*>(main_->ShowMDIChild(QString::fromLatin1(cls)));
        EXPECT_NE(w, nullptr) << cls;
        return w;
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        return dm().scalar(sql, params);
    }

    // The next lookup dialog picks `id` (and `name`, when the list shows names).
    void pick(const QString& id, const QString& name = {}) {
        dialogs_.onDialog([id, name](QDialog* d) {
            auto* lookup = dynamic_cast<TFrmFindCode*>(d);
            EXPECT_NE(lookup, nullptr);
            if (!lookup) return int(QDialog::Rejected);
            lookup->SelectedId = id;
            lookup->SelectedName = name;
            return int(QDialog::Accepted);
        });
    }
    // The next goods lookup ticks these goods.
    void pickGoods(const QStringList& ids) { goodsPicks_.push_back(ids); }
    // Puts these goods into the lines of `f` through the goods lookup of the
    // grid's first column.
    template <class Form>
    void putGoods(Form& f, const QStringList& ids) {
        pickGoods(ids);
        f.LineGrid->SetSelectedIndex(0);
        f.DBGrid1DblClick();
    }

    // A stock row that came in as opening stock, so the books agree with it.
    void addOpeningStock(const QString& goods, const QString& storage, double quantity,
                         double costSum) {
        dm().execute(
            QStringLiteral(
                "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice, "
                "FirstQty, FirstSum, FirstPrice) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {goods, storage, quantity, costSum, costSum / quantity, quantity, costSum,
             costSum / quantity});
    }

    // The line of `goods` becomes current (the lines are cached in the window).
    static void gotoLine(db::DataSet& lines, const QString& goods) {
        ASSERT_TRUE(lines.locate(QStringLiteral("GoodsId"), goods)) << goods.toStdString();
    }
    // Types a cell of the current line the way the grid's editor does.
    static void type(db::DataSet& lines, const char* field, const QString& text) {
        if (lines.state() == db::DataSetState::Browse) lines.edit();
        lines.fieldByName(QString::fromLatin1(field)).setText(text);
        lines.post();
    }

    // Types warehouses into the `code` cell of the current line: the text is
    // looked up as typed and the row's code and name are shown as stored; a
    // text that is no code opens the lookup with the text itself, and the
    // lookup cancelled leaves the text in the cell.
    void expectWarehouseTypedAsTyped(db::DataSet& lines, const char* code, const char* name) {
        dm().execute(
            QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK09 ', ' 九号仓库 ')"));
        const struct {
            const char* typed;
            const char* seed;  // the lookup's search text; nullptr: no lookup
            const char* code;
            const char* name;
        } cases[] = {
            {" CK01 ", " CK01 ", " CK01 ", ""},  // not the code without its blanks
            {"CK09", "CK09", "CK09", ""},        // nor a code stored with a blank after it
            {"CK09 ", nullptr, "CK09 ", " 九号仓库 "},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            if (lines.state() == db::DataSetState::Browse) lines.edit();
            lines.fieldByName(QString::fromLatin1(code)).setValue(QString());
            lines.fieldByName(QString::fromLatin1(name)).setValue(QString());
            QString seed;
            if (c.seed)
                dialogs_.onDialog([&seed](QDialog* d) {
                    if (auto* lookup = dynamic_cast<TFrmFindCode*>(d)) seed = lookup->SelectedId;
                    return int(QDialog::Rejected);
                });
            type(lines, code, QString::fromUtf8(c.typed));
            EXPECT_TRUE(dialogs_.allAnswersUsed());
            EXPECT_EQ(seed, QString::fromUtf8(c.seed ? c.seed : ""));
            EXPECT_EQ(lines.fieldByName(QString::fromLatin1(code)).asString(),
                      QString::fromUtf8(c.code));
            EXPECT_EQ(lines.fieldByName(QString::fromLatin1(name)).asString(),
                      QString::fromUtf8(c.name));
        }
    }

    test::ScriptedDialogs dialogs_;
    std::deque<QStringList> goodsPicks_;
    std::unique_ptr<TFrmMain> main_;
};

// The installed default report templates of the source tree.
inline QString tradeSourceReportDir() {
    return QStringLiteral(ERP_SOURCE_DIR "/report");
}

// A scratch program folder holding the default templates, so that
// "打印(&P)" finds them; the program folder comes back when it goes.
struct TradeReportFolder {
    QTemporaryDir base;
    TradeReportFolder() {
        Paths::setBaseDirOverride(base.path());
        QDir().mkpath(Paths::reportDir());
        for (const QString& f : QDir(tradeSourceReportDir()).entryList({QStringLiteral("*.rmf")}))
            QFile::copy(tradeSourceReportDir() + QLatin1Char('/') + f,
                        Paths::reportDir() + QLatin1Char('/') + f);
    }
    ~TradeReportFolder() { Paths::setBaseDirOverride({}); }
};

}  // namespace erp::trade_form_test

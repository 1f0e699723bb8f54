#pragma once

// The master-data rows the document tests start from, written in one place:
// goods, warehouses, partners, clerks and money accounts. A fixture takes the
// usual rows by name (usualGoods(), usualStorages() ...) and writes a row of
// its own where its test depends on the value (another name, a price, a
// stop mark), through the same calls:
//   test::MasterRows(conn()).usualGoods().usualStorages().clerk("001", "李四");
//   test::MasterRows(conn()).goods("G1", "螺丝", "个", {{"SinglePrice", 12.5}});
//   test::MasterRows(conn()).rows("Storage", {"Id", "Name"}, {{"W1", "总仓"}, {"W2", "分仓"}});

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "platform/db/Connection.h"

namespace erp::test {

class MasterRows {
  public:
    explicit MasterRows(db::Connection& conn) : conn_(conn) {}

    // One row of `table`: the named columns and their values.
    MasterRows& row(const QString& table, const QVariantMap& values) {
        QStringList marks;
        QVariantList params;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            marks << QStringLiteral("?");
            params << it.value();
        }
        conn_.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, values.keys().join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))),
                      params);
        return *this;
    }

    // Rows of `table`, one per list of values, in the order of `columns`.
    MasterRows& rows(const QString& table, const QStringList& columns,
                     const QList<QVariantList>& values) {
        for (const QVariantList& v : values) {
            QVariantMap one;
            for (qsizetype i = 0; i < columns.size(); ++i) one.insert(columns.at(i), v.value(i));
            row(table, one);
        }
        return *this;
    }

    // A goods row: code, name, unit (none when empty) and other columns.
    MasterRows& goods(const QString& id, const QString& name, const QString& unit = {},
                      QVariantMap more = {}) {
        more.insert(QStringLiteral("Id"), id);
        more.insert(QStringLiteral("Name"), name);
        if (!unit.isEmpty()) more.insert(QStringLiteral("Unit"), unit);
        return row(QStringLiteral("Goods"), more);
    }
    MasterRows& storage(const QString& id, const QString& name) {
        return row(QStringLiteral("Storage"),
                   {{QStringLiteral("Id"), id}, {QStringLiteral("Name"), name}});
    }
    // A partner (Client row) that is a supplier or a customer, and its other columns.
    MasterRows& supplier(const QString& id, const QString& name, const QVariantMap& more = {}) {
        return client(id, name, 0, 1, more);
    }
    MasterRows& customer(const QString& id, const QString& name, const QVariantMap& more = {}) {
        return client(id, name, 1, 0, more);
    }
    MasterRows& clerk(const QString& id, const QString& name) {
        return row(QStringLiteral("Operationer"),
                   {{QStringLiteral("Id"), id}, {QStringLiteral("Name"), name}});
    }
    // A money account whose opening and current balance are `balance`.
    MasterRows& account(const QString& id, const QString& name, double balance) {
        return row(QStringLiteral("AccountSet"), {{QStringLiteral("Id"), id},
                                                  {QStringLiteral("Name"), name},
                                                  {QStringLiteral("FirstSum"), balance},
                                                  {QStringLiteral("BalanceSum"), balance}});
    }

    // The usual rows: goods G1 电动机 and G2 水泵 (台), G3 阀门 (个), with
    // no prices; warehouses 01 成品仓, 02 原料仓, 03 门市仓; the supplier S01
    // 北方钢材厂 and the customer C01 华东电器商行; the clerk 001 李四; the
    // accounts A1 现金 (1000) and A2 工商银行 (2000).
    MasterRows& usualGoods() {
        return goods(QStringLiteral("G1"), QStringLiteral("电动机"), QStringLiteral("台"))
            .goods(QStringLiteral("G2"), QStringLiteral("水泵"), QStringLiteral("台"))
            .goods(QStringLiteral("G3"), QStringLiteral("阀门"), QStringLiteral("个"));
    }
    MasterRows& usualStorages() {
        return storage(QStringLiteral("01"), QStringLiteral("成品仓"))
            .storage(QStringLiteral("02"), QStringLiteral("原料仓"))
            .storage(QStringLiteral("03"), QStringLiteral("门市仓"));
    }
    MasterRows& usualPartners() {
        return supplier(QStringLiteral("S01"), QStringLiteral("北方钢材厂"))
            .customer(QStringLiteral("C01"), QStringLiteral("华东电器商行"));
    }
    MasterRows& usualClerk() { return clerk(QStringLiteral("001"), QStringLiteral("李四")); }
    MasterRows& usualAccounts() {
        return account(QStringLiteral("A1"), QStringLiteral("现金"), 1000)
            .account(QStringLiteral("A2"), QStringLiteral("工商银行"), 2000);
    }

  private:
    MasterRows& client(const QString& id, const QString& name, int isClient, int isSupplier,
                       QVariantMap values) {
        values.insert(QStringLiteral("Id"), id);
        values.insert(QStringLiteral("Name"), name);
        values.insert(QStringLiteral("IsClient"), isClient);
        values.insert(QStringLiteral("IsSupplier"), isSupplier);
        return row(QStringLiteral("Client"), values);
    }

    db::Connection& conn_;
};

}  // namespace erp::test

#include "funds/core/FixMatPosting.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <cmath>

#include "frame/core/BillNumber.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/ValueChecks.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"

namespace erp::funds {

namespace {

const QString kReviewed = QStringLiteral("已审核");
const QString kNotReviewed = QStringLiteral("未审核");

QString fixIso(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A value of a purchase, disposal or depreciation named as the window names it.
QString fixCaption(const QString& /*table*/, const QString& column) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("code"), QStringLiteral("编号")},
        {QStringLiteral("name"), QStringLiteral("名称")},
        {QStringLiteral("insum"), QStringLiteral("金额")},
        {QStringLiteral("outsum"), QStringLiteral("金额")},
        {QStringLiteral("zjsum"), QStringLiteral("折旧金额")},
        {QStringLiteral("accountno"), QStringLiteral("帐户")},
        {QStringLiteral("clerk"), QStringLiteral("经办人")},
        {QStringLiteral("originalno"), QStringLiteral("票号")},
        {QStringLiteral("remarks"), QStringLiteral("摘要")}};
    return captions.value(column.toLower());
}

// Amounts as FixMat stores them (four decimals).
double fixMoney(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return std::isfinite(r) ? r : v;  // too large to carry decimals: as it is
}

bool inBusinessMonth(const QDate& date, const QDate& sysDate) {
    return date.year() == sysDate.year() && date.month() == sysDate.month();
}

// The stored rows of a number as the transactions need them.
struct FixStored {
    bool found = false;
    QDate dates;
    bool closed = false;
    bool reviewed = false;
    QString kindPrefix;
    double amount = 0;  // InSum + OutSum of a purchase or disposal
    QString account;
};

FixStored readStored(db::Connection& conn, const QString& number, bool lock) {
    FixStored s;
    const bool locking = lock && conn.inTransaction();
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Dates, COALESCE(Confirms, 0), COALESCE(CheckStr, ''), "
                       "COALESCE(InSum, 0) + COALESCE(OutSum, 0), COALESCE(AccountNo, '') "
                       "FROM FixMat WHERE FundBillNo = ? ORDER BY ID%1")
            .arg(locking ? conn.dialect().forUpdate() : QString()),
        {number});
    while (q.next()) {
        if (!s.found) {
            s.found = true;
            s.dates = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
            s.amount = q.value(3).toDouble();
            s.account = q.value(4).toString().trimmed();
        }
        s.closed = s.closed || q.value(1).toInt() == 1;
        s.reviewed = s.reviewed || q.value(2).toString().trimmed() == kReviewed;
    }
    s.kindPrefix = number.left(2).toUpper();
    return s;
}

// A reviewed voucher is not modified; it is deleted all the same.
void refuseStored(const FixStored& s, bool modify) {
    if (!s.found) throw Refusal(QStringLiteral("单据不存在!"));
    const MonthWrite write = modify ? MonthWrite::Modify : MonthWrite::Delete;
    if (s.closed) throw Refusal(MonthClosedStoredMessage(write));
    if (modify && s.reviewed) throw Refusal(QStringLiteral("单据已经审核,不能修改!"));
}

QString assetName(db::Connection& conn, const QString& code) {
    return FixMatAssetName(conn, code).value_or(QString());
}

void requireAsset(db::Connection& conn, const QString& code) {
    const QVariant found =
        conn.scalar(QStringLiteral("SELECT Id FROM FixMatData WHERE Id = ?"), {code});
    if (found.isNull())
        throw Refusal(QStringLiteral("固定资产编码【%1】不存在,不能保存!").arg(code));
}

// Claims the rows of the voucher `number` (RowStamp.h); returns their raised stamp.
std::optional<qint64> claimFixMat(db::Connection& conn, const QString& number,
                                  const db::RowStamp& read, db::StampedWrite write) {
    return db::ClaimRow(conn, QStringLiteral("FixMat"), {QStringLiteral("FundBillNo")}, {number},
                        read, db::StampedRow::Document, write);
}

}  // namespace

const FixMatKindInfo& FixMatKindOf(FixMatKind kind) {
    static const FixMatKindInfo in{
        FixMatKind::In,          QStringLiteral("GR"),           QStringLiteral("FixMatIn"),
        QStringLiteral("InSum"), QStringLiteral("固定资产购入"), QStringLiteral("购入【")};
    static const FixMatKindInfo zj{
        FixMatKind::Zj,          QStringLiteral("ZJ"),           QStringLiteral("FixMatZj"),
        QStringLiteral("ZjSum"), QStringLiteral("固定资产折旧"), QString()};
    static const FixMatKindInfo out{
        FixMatKind::Out,          QStringLiteral("GC"),           QStringLiteral("FixMatOut"),
        QStringLiteral("OutSum"), QStringLiteral("固定资产清理"), QStringLiteral("清理【")};
    switch (kind) {
        case FixMatKind::In:
            return in;
        case FixMatKind::Zj:
            return zj;
        case FixMatKind::Out:
            break;
    }
    return out;
}

const FixMatKindInfo* FixMatKindOfClass(const QString& billClass) {
    for (FixMatKind k : {FixMatKind::In, FixMatKind::Zj, FixMatKind::Out})
        if (FixMatKindOf(k).billClass.compare(billClass, Qt::CaseInsensitive) == 0)
            return &FixMatKindOf(k);
    return nullptr;
}

// ---------------------------------------------------------------- purchase, disposal

FixMatDocCheck CheckFixMatDoc(const FixMatDoc& doc, const FixMatSettings& settings) {
    if (!IsDocumentDate(doc.Dates)) return {FixMatDocProblem::Date, DocumentDateMessage()};
    if (!inBusinessMonth(doc.Dates, settings.SysDate))
        return {FixMatDocProblem::OutsideMonth, QStringLiteral("超出业务日期范围,不能保存!")};
    if (doc.Code.trimmed().isEmpty() || doc.Name.trimmed().isEmpty() || !doc.Amount)
        return {FixMatDocProblem::MissingField,
                QStringLiteral("请输入编号、名称及金额，否则不能保存!")};
    return {};
}

QString SaveFixMatDoc(db::Connection& conn, TVQExportStock& stock, FixMatKind kind,
                      const FixMatDoc& doc, const FixMatSettings& settings) {
    if (kind == FixMatKind::Zj) throw Refusal(QStringLiteral("折旧单不能按购入或清理保存!"));
    if (const FixMatDocCheck refused = CheckFixMatDoc(doc, settings))
        throw Refusal(refused.message);
    const FixMatKindInfo& k = FixMatKindOf(kind);
    const bool purchase = kind == FixMatKind::In;
    const double amount = fixMoney(*doc.Amount);
    const QString code = doc.Code.trimmed();
    const QString account = doc.AccountNo.trimmed();
    // What the columns cannot hold is refused before anything is written.
    CheckValues(conn, QStringLiteral("FixMat"),
                {QStringLiteral("Code"), QStringLiteral("Name"), k.amountColumn,
                 QStringLiteral("AccountNo"), QStringLiteral("Clerk"), QStringLiteral("OriginalNo"),
                 QStringLiteral("Remarks")},
                {code, doc.Name.trimmed(), *doc.Amount, account, doc.ClerkId.trimmed(),
                 doc.OriginalNo, doc.Remarks},
                fixCaption);
    return conn.transact([&] {
        GuardMonth(conn, MonthWrite::New, QDate(), doc.Dates);
        requireAsset(conn, code);
        const QString number = NextBillNo(conn, QStringLiteral("FixMat"),
                                          QStringLiteral("FundBillNo"), k.prefix, settings.SysDate);
        conn.execute(
            QStringLiteral("INSERT INTO FixMat (FundBillNo, Dates, Code, Name, %1, "
                           "AccountNo, Clerk, OriginalNo, Operator, Remarks, CheckStr) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(k.amountColumn),
            {number, fixIso(doc.Dates), code, doc.Name.trimmed(), amount, account,
             doc.ClerkId.trimmed(), doc.OriginalNo, settings.UseName, doc.Remarks, kNotReviewed});
        if (!account.isEmpty())
            stock.AdjustAccountBalance(purchase ? BalanceChange::Subtract : BalanceChange::Add,
                                       account, amount);
        stock.WriteFundJournal(
            {.fundBillNo = number,
             .dates = doc.Dates,
             .brief = k.briefHead + doc.Name.trimmed() + QStringLiteral(" 】单号:") + number +
                      QStringLiteral(":经办人【") + doc.ClerkName + QStringLiteral("】"),
             .accountNo = account,
             .originalNo = doc.OriginalNo,
             .name = doc.ClerkName,
             .getSum = purchase ? 0.0 : amount,
             .paySum = purchase ? amount : 0.0,
             .opType = k.caption});
        return number;
    });
}

void DeleteFixMatDoc(db::Connection& conn, TVQExportStock& stock, const QString& number,
                     const db::RowStamp& read) {
    conn.transact([&] {
        LockMonthsShared(conn);
        claimFixMat(conn, number, read, db::StampedWrite::Delete);
        const FixStored s = readStored(conn, number, true);
        if (!s.found) throw Refusal(QStringLiteral("单据不存在!"));
        if (s.closed) throw Refusal(MonthClosedStoredMessage(MonthWrite::Delete));
        GuardMonth(conn, MonthWrite::Delete, s.dates);
        if (s.kindPrefix == QStringLiteral("ZJ"))
            throw Refusal(QStringLiteral("折旧单不能按购入或清理删除!"));
        const bool purchase = s.kindPrefix == FixMatKindOf(FixMatKind::In).prefix;
        if (!s.account.isEmpty())
            stock.AdjustAccountBalance(purchase ? BalanceChange::Add : BalanceChange::Subtract,
                                       s.account, s.amount);
        conn.execute(QStringLiteral("DELETE FROM FixMat WHERE FundBillNo = ?"), {number});
        stock.DeleteFundJournal(number);
    });
}

// ---------------------------------------------------------------- depreciation

QString CheckFixMatZj(db::Connection& conn, const FixMatZjDoc& doc,
                      const FixMatSettings& settings) {
    if (const QString refused = DocumentDateRefusal(conn, settings.StartDate, doc.Dates);
        !refused.isEmpty())
        return refused;
    bool any = false;
    for (const FixMatZjLine& l : doc.Lines) any = any || !l.Code.trimmed().isEmpty();
    if (!any) return QStringLiteral("请输入业务明细数据,否则不能保存!");
    return {};
}

double FixMatValue(db::Connection& conn, const QString& code, const QDate& date) {
    const double opening =
        conn.scalar(QStringLiteral("SELECT COALESCE(SUM(FixSum), 0) FROM FirstFixMat WHERE Id = ?"),
                    {code})
            .toDouble();
    const double moves =
        conn.scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(InSum, 0) - COALESCE(ZjSum, 0) - "
                                   "COALESCE(OutSum, 0)), 0) FROM FixMat WHERE Code = ? AND "
                                   "Dates <= ?"),
                    {code, fixIso(date)})
            .toDouble();
    return fixMoney(opening + moves);
}

QString SaveFixMatZj(db::Connection& conn, const FixMatZjDoc& doc, const QString& number,
                     const FixMatSettings& settings, const db::RowStamp& read) {
    const QString refused = CheckFixMatZj(conn, doc, settings);
    if (!refused.isEmpty()) throw Refusal(refused);
    const bool isNew = number.trimmed().isEmpty();
    // What the columns cannot hold is refused before anything is written.
    CheckValues(conn, QStringLiteral("FixMat"),
                {QStringLiteral("Clerk"), QStringLiteral("Remarks")},
                {doc.ClerkId.trimmed(), doc.Remarks}, fixCaption);
    for (const FixMatZjLine& l : doc.Lines)
        if (!l.Code.trimmed().isEmpty())
            CheckValues(conn, QStringLiteral("FixMat"),
                        {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("ZjSum")},
                        {l.Code.trimmed(), l.Name, l.ZjSum}, fixCaption);
    return conn.transact([&] {
        LockMonthsShared(conn);  // before the stored rows are locked
        QString no = number.trimmed();
        qint64 stamp = 0;  // the rows' change stamp
        if (isNew) {
            GuardMonth(conn, MonthWrite::New, QDate(), doc.Dates);
            no = NextBillNo(conn, QStringLiteral("FixMat"), QStringLiteral("FundBillNo"),
                            FixMatKindOf(FixMatKind::Zj).prefix, settings.SysDate);
        } else {
            stamp = claimFixMat(conn, no, read, db::StampedWrite::Modify).value_or(0);
            const FixStored s = readStored(conn, no, true);
            refuseStored(s, true);
            GuardMonth(conn, MonthWrite::Modify, s.dates, doc.Dates);
            conn.execute(QStringLiteral("DELETE FROM FixMat WHERE FundBillNo = ?"), {no});
        }
        QStringList codes;
        for (const FixMatZjLine& l : doc.Lines) {
            const QString code = l.Code.trimmed();
            if (code.isEmpty()) continue;
            requireAsset(conn, code);
            if (!codes.contains(code)) codes << code;
            const QString name = l.Name.trimmed().isEmpty() ? assetName(conn, code) : l.Name;
            conn.execute(
                QStringLiteral("INSERT INTO FixMat (FundBillNo, Dates, Code, Name, ZjSum, "
                               "Clerk, Operator, Remarks, CheckStr, RowVer) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {no, fixIso(doc.Dates), code, name, fixMoney(l.ZjSum), doc.ClerkId.trimmed(),
                 settings.UseName, doc.Remarks, kNotReviewed, stamp});
        }
        // The bound: an asset keeps a value of at least 0 on the voucher's
        // date with this voucher counted (one never opened or bought has
        // none to take); below it the books would show a negative asset.
        for (const QString& code : codes) {
            const double value = FixMatValue(conn, code, doc.Dates);
            if (value < -0.00005)
                throw Refusal(QStringLiteral("固定资产【%1】的折旧超过了它的余额(差%2),不能保存!")
                                  .arg(code, QString::number(-value, 'f', 2)));
        }
        return no;
    });
}

void DeleteFixMatZj(db::Connection& conn, const QString& number, const db::RowStamp& read) {
    conn.transact([&] {
        LockMonthsShared(conn);
        claimFixMat(conn, number, read, db::StampedWrite::Delete);
        const FixStored s = readStored(conn, number, true);
        refuseStored(s, false);
        GuardMonth(conn, MonthWrite::Delete, s.dates);
        conn.execute(QStringLiteral("DELETE FROM FixMat WHERE FundBillNo = ?"), {number});
    });
}

void CheckFixMatStored(db::Connection& conn, const QString& number, bool modify) {
    const FixStored s = readStored(conn, number, false);
    refuseStored(s, modify);
    if (const QString refused =
            StoredDateRefusal(conn, modify ? MonthWrite::Modify : MonthWrite::Delete, s.dates);
        !refused.isEmpty())
        throw Refusal(refused);
}

// ---------------------------------------------------------------- finder

FixMatFinderQuery FixMatFinderSql(const FixMatKindInfo& kind, const QDate& from, const QDate& to,
                                  const QString& numberText, const QString& assetCode,
                                  const QString& assetText, const QString& extra) {
    FixMatFinderQuery q;
    const QString amount = kind.amountColumn;  // one of three fixed names
    QString where =
        QStringLiteral("COALESCE(m.%1, 0) <> 0 AND m.Dates >= :DateFrom AND m.Dates <= :DateTo")
            .arg(amount);
    q.params.insert(QStringLiteral("DateFrom"), fixIso(from));
    q.params.insert(QStringLiteral("DateTo"), fixIso(to));
    const QString like = QStringLiteral(" LIKE :%1 ESCAPE '\\'");
    if (!numberText.trimmed().isEmpty()) {
        where += QStringLiteral(" AND m.FundBillNo") + like.arg(QStringLiteral("No"));
        q.params.insert(QStringLiteral("No"), QStringLiteral("%") +
                                                  db::Dialect::escapeLike(numberText.trimmed()) +
                                                  QStringLiteral("%"));
    }
    const QString typed = assetText.trimmed();
    const QString chosen = assetCode.trimmed();
    if (!typed.isEmpty() || !chosen.isEmpty()) {
        QStringList any;
        if (!chosen.isEmpty()) {
            any << QStringLiteral("m.Code = :AssetCode");
            q.params.insert(QStringLiteral("AssetCode"), chosen);
        }
        if (!typed.isEmpty()) {
            any << QStringLiteral("m.Code = :AssetText")
                << QStringLiteral("m.Name") + like.arg(QStringLiteral("AssetName"));
            q.params.insert(QStringLiteral("AssetText"), typed);
            q.params.insert(
                QStringLiteral("AssetName"),
                QStringLiteral("%") + db::Dialect::escapeLike(typed) + QStringLiteral("%"));
        }
        where += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    where += extra;
    if (kind.kind == FixMatKind::Zj)
        q.sql = QStringLiteral(
                    "SELECT m.FundBillNo AS FundBillNo, m.Dates AS Dates, SUM(m.ZjSum) AS Sums, "
                    "m.Remarks AS Remarks FROM FixMat m WHERE %1 "
                    "GROUP BY m.FundBillNo, m.Dates, m.Remarks ORDER BY m.FundBillNo DESC")
                    .arg(where);
    else
        q.sql = QStringLiteral(
                    "SELECT m.FundBillNo AS FundBillNo, m.Dates AS Dates, m.%1 AS Sums, "
                    "m.Remarks AS Remarks FROM FixMat m WHERE %2 ORDER BY m.FundBillNo DESC")
                    .arg(amount, where);
    return q;
}

QList<FixMatFound> FindFixMatBills(db::Connection& conn, const FixMatKindInfo& kind,
                                   const QDate& from, const QDate& to, const QString& numberText,
                                   const QString& assetCode, const QString& assetText) {
    const FixMatFinderQuery f = FixMatFinderSql(kind, from, to, numberText, assetCode, assetText);
    db::SqlQuery q(&conn);
    q.setSql(f.sql);
    for (auto it = f.params.begin(); it != f.params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QList<FixMatFound> out;
    for (q.first(); !q.eof(); q.next())
        out << FixMatFound{
            q.fieldByName(QStringLiteral("FundBillNo")).asString(),
            QDate::fromString(q.fieldByName(QStringLiteral("Dates")).asString().left(10),
                              Qt::ISODate),
            q.fieldByName(QStringLiteral("Sums")).asFloat(),
            q.fieldByName(QStringLiteral("Remarks")).asString()};
    return out;
}

std::optional<StoredFixMatDoc> ReadFixMatDoc(db::Connection& conn, FixMatKind kind,
                                             const QString& number) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Dates, AccountNo, Code, Name, Clerk, OriginalNo, Remarks, %1, "
                       "RowVer FROM FixMat WHERE FundBillNo = ? ORDER BY ID")
            .arg(FixMatKindOf(kind).amountColumn),
        {number});
    if (!q.next()) return std::nullopt;
    StoredFixMatDoc d;
    d.Dates = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
    d.AccountNo = q.value(1).toString().trimmed();
    d.Code = q.value(2).toString().trimmed();
    d.Name = q.value(3).toString().trimmed();
    d.ClerkId = q.value(4).toString().trimmed();
    d.OriginalNo = q.value(5).toString();
    d.Remarks = q.value(6).toString();
    d.Amount = q.value(7).toDouble();
    d.stamp = db::RowStampValue(q.value(8));
    return d;
}

std::optional<QString> FixMatAssetName(db::Connection& conn, const QString& code) {
    const QVariant name =
        conn.scalar(QStringLiteral("SELECT Name FROM FixMatData WHERE Id = ?"), {code});
    if (name.isNull()) return std::nullopt;
    return name.toString();
}

bool FixMatOpeningLocked(db::Connection& conn, const QString& code) {
    return AnyMonthClosed(conn) &&
           conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FixMat WHERE Code = ?"), {code})
                   .toInt() > 0;
}

}  // namespace erp::funds

#pragma once

// The small dataset every office writer is tried on: Chinese text, quotes,
// "<&>", a leading "=", nulls, dates and amounts.
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <vector>

namespace erp::test {

inline QStringList officeFixtureHeaders() {
    return {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("备注"),
            QStringLiteral("日期"), QStringLiteral("金额")};
}

inline std::vector<std::vector<QVariant>> officeFixtureRows() {
    return {
        {QStringLiteral("00123"), QStringLiteral("螺丝 \"M6\""), QStringLiteral("<&>"),
         QDate(2026, 12, 14), 1234.5},
        {QStringLiteral("=1+1"), QStringLiteral("钢板"), QVariant(), QVariant(), -0.01},
        {QStringLiteral("A-3"), QString(), QStringLiteral("=SUM(A1:A2)"), QDate(2000, 2, 29),
         QVariant()},
    };
}

// The rows as the text a grid shows (null and empty alike as "").
inline std::vector<QStringList> officeFixtureTexts() {
    std::vector<QStringList> texts;
    for (const auto& row : officeFixtureRows()) {
        QStringList line;
        for (const QVariant& v : row)
            line << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                    : v.toString());
        texts.push_back(line);
    }
    return texts;
}

}  // namespace erp::test

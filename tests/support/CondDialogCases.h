#pragma once

// The query condition dialogs tried as a table: each case fills a fresh
// dialog, confirms it, and states the lines its condition finds and the
// condition text it shows.

#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "frame/FrmBaseCond.h"

namespace erp::test {

// Empties the dialog's edits (and their tips; not the date editors' own),
// selects its first choice, and sets its period.
inline void ResetCondDialog(TFrmBaseCond& d, const QDate& from, const QDate& to) {
    for (QLineEdit* e : d.findChildren<QLineEdit*>()) {
        if (e->parentWidget()->inherits("QAbstractSpinBox")) continue;
        e->clear();
        e->setToolTip(QString());
    }
    if (auto* r1 = d.findChild<QRadioButton*>(QStringLiteral("Radio1"))) r1->click();
    d.DateFrom->setDate(from);
    d.DateTo->setDate(to);
}

// What the user fills in, the lines found, the condition text shown.
template <class D>
struct CondCase {
    std::function<void(D&)> fill;
    QStringList rows;
    const char* cond;
};

// Runs each case on `d`: reset(d), the case's fill, then the lines found(d)
// gives and the dialog's condition text; `label` heads the failure messages.
template <class D>
void RunCondCases(D& d, const std::vector<CondCase<D>>& cases, const std::function<void(D&)>& reset,
                  const std::function<QStringList(D&)>& found, const std::string& label = {}) {
    for (const CondCase<D>& c : cases) {
        reset(d);
        c.fill(d);
        EXPECT_EQ(found(d), c.rows) << label << c.cond;
        EXPECT_EQ(d.CondText, QString::fromUtf8(c.cond)) << label;
    }
}

}  // namespace erp::test

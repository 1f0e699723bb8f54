#pragma once

// A form holding one data grid of type G over a data set, shown, active and
// the grid focused, as the grid tests drive it: keys go to the widget that
// has the focus (the grid, or its editor).

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <initializer_list>
#include <memory>

#include "platform/db/DataSet.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::zdlib_test {

template <typename G>
struct GridFormBase {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    G* g;
    db::DataSource src;
    test::ScriptedDialogs dialogs;

    // The grid named `name` (unless empty) on a form of w x h.
    GridFormBase(db::DataSet* ds, const QString& name, int w, int h) : src(ds) {
        auto* lay = new QVBoxLayout(form.get());
        lay->setContentsMargins(0, 0, 0, 0);
        g = new G(form.get());
        if (!name.isEmpty()) g->setObjectName(name);
        lay->addWidget(g);
        form->resize(w, h);
        g->SetDataSource(&src);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        g->setFocus();
        QApplication::processEvents();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : g;
        QTest::keyClick(target, Qt::Key(k), m);
        QApplication::processEvents();
    }
    void keys(std::initializer_list<int> ks) {
        for (int k : ks) key(k);
    }
};

}  // namespace erp::zdlib_test

// The window class constants against the registry: every constant names a
// registered window or dialog and every registered class has its constant, so
// a misspelt window name fails here or at compile time, never on a click.

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include "app/FormRegistry.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"

namespace erp::test {
namespace {

TEST(FormIds, NameExactlyTheRegisteredWindows) {
    ClearMenuRegistrations();
    RegisterAllForms();
    QSet<QString> named;
    for (const forms::FormId& id : forms::kAll) {
        const QString name = id;
        EXPECT_FALSE(named.contains(name)) << "twice: " << id.latin1();
        named.insert(name);
        EXPECT_TRUE(IsFormRegistered(id)) << "not registered: " << id.latin1();
    }
    for (const QString& name : RegisteredForms())
        EXPECT_TRUE(named.contains(name)) << "no constant: " << name.toStdString();
    ClearMenuRegistrations();
}

// A constant reads as its class name in either spelling and as a QString
// over its own storage (nothing copied when the registry is asked).
TEST(FormIds, ReadAsTheClassName) {
    const QString name = forms::TFrmFindOperationer;
    EXPECT_EQ(name, QStringLiteral("TFrmFindOperationer"));
    EXPECT_EQ(name.constData(),
              reinterpret_cast<const QChar*>(forms::TFrmFindOperationer.view().data()));
    EXPECT_STREQ(forms::TFrmFindOperationer.latin1(), "TFrmFindOperationer");
    EXPECT_TRUE(name == forms::TFrmFindOperationer);
    EXPECT_FALSE(QStringLiteral("TFrmFindOperationerX") == forms::TFrmFindOperationer);
    EXPECT_EQ(QStringLiteral("(") + forms::TFrmBillIn + QStringLiteral(")"),
              QStringLiteral("(TFrmBillIn)"));
}

}  // namespace
}  // namespace erp::test

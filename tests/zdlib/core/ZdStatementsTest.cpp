// The statements of the library's lookup dialogs, opened on the library's own
// tables on both engines with the columns the dialogs read: every input-code
// list in each code column and the part-name picker with and without the model.

#include <gtest/gtest.h>

#include "platform/db/Dialect.h"
#include "tests/support/DbFixture.h"
#include "tests/support/StatementCases.h"
#include "zdlib/core/ZdImeLists.h"
#include "zdlib/core/uZdRctStr.h"

namespace zdstatementstest {

using erp::test::StatementCase;

// Each test starts with the library's system and business tables created on the connection of its
// engine, so the statements have something to open against.
class ZdStatementsTest : public erp::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // tables would still be created for a skipped test.
        if (IsSkipped()) return;
        erp::zdlib::CreateZdLibrarySystemTables(conn());
        erp::zdlib::CreateZdLibraryBusinessTables(conn());
    }
};

TEST_P(ZdStatementsTest, EveryLookupStatementOpens) {
    const erp::db::Dialect& d = conn().dialect();
    QList<StatementCase> cases;
    for (const char* key : {"IItemName", "ICName", "ICCode", "ICJName", "ISName", "ISCode",
                            "ISJName", "ISItemName", "ISItemCode"}) {
        const erp::zdlib::ZdImeList* list = erp::zdlib::FindImeList(QString::fromLatin1(key));
        // Stops the test on a missing list, as the lines below dereference it.
        ASSERT_NE(list, nullptr) << key;
        QStringList columns;
        for (const auto& c : list->columns) columns << c.first;
        // Nine lists in three code columns give 27 cases; the picker adds two.
        for (const char* code : {"Py", "WB", "WBH"})
            cases << StatementCase{QString::fromLatin1(key) + u' ' + QLatin1String(code),
                                   erp::zdlib::ImeListSql(d, *list, QLatin1String(code)), columns};
    }
    // Both spellings must give the very same entry, so the key is found regardless of case.
    EXPECT_EQ(erp::zdlib::FindImeList(QStringLiteral("iitemname")),
              erp::zdlib::FindImeList(QStringLiteral("IItemName")));
    // An unknown key gives null, which a caller has to check.
    EXPECT_EQ(erp::zdlib::FindImeList(QStringLiteral("IUnknown")), nullptr);
    for (bool byModel : {false, true})
        cases << StatementCase{
            QStringLiteral("parts"),
            erp::zdlib::MaterialPickSql(d, byModel),
            {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("车型")}};
    // The wildcards are part of the values, not of the statements.
    erp::test::ExpectStatementsOpen(conn(), cases,
                                    {{QStringLiteral("code"), QStringLiteral("L%")},
                                     {QStringLiteral("name"), QStringLiteral("%刹车%")},
                                     {QStringLiteral("model"), QStringLiteral("解放")}});
}

ERP_ON_BOTH_ENGINES(ZdStatementsTest);

}  // namespace zdstatementstest

// Work windows opened from the menu take the keyboard where the work starts:
// never on a button whose first Enter would close the window or open the
// help, a document shown for browsing on "新增(&A)", a master list in its
// list, the journal in its account.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/FormRegistry.h"
#include "frame/core/FormIds.h"
#include "frame/uBaseD.h"
#include "frame/uMain.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/SampleSetFixture.h"

namespace erp::test {
namespace {

class OpeningFocusTest : public SampleSetTest {
  protected:
    OpeningFocusTest() : SampleSetTest(QDate(2024, 3, 15)) {}
    void TearDown() override {
        main_.close();
        SampleSetTest::TearDown();
    }
    MainWindowFixture main_;
};

TEST_P(OpeningFocusTest, WorkWindowsOpenWithTheKeyboardWhereTheWorkStarts) {
    ScriptedDialogs dialogs;
    main_.open(QDate(2024, 3, 15), dialogs, RegisterAllForms);
    ASSERT_TRUE(dialogs.allAnswersUsed());
    TFrmMain& main = *main_.get();
    struct Case {
        const char* formClass;
        const char* focus;
    };
    for (const Case& c :
         {Case{forms::TFrmBankDlt, "DBGridEh1"}, Case{forms::TFrmOtherAccount, "DBGridEh1"},
          Case{forms::TFrmFixMat, "DBGridEh1"}, Case{forms::TFrmStock, "DBGridEh1"},
          Case{forms::TFrmBillOut, "BtAdd"}, Case{forms::TFrmFundGet, "BtAdd"},
          Case{forms::TFrmGoodsData, "DBGrid1"}, Case{forms::TFrmClientData, "DBGrid1"}}) {
        SCOPED_TRACE(c.formClass);
        TFrmBaseD* form = main.ShowMDIChild(QString::fromLatin1(c.formClass));
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        QWidget* focus = form->focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), QLatin1String(c.focus));
        form->closeForm();
        QApplication::processEvents();
    }
}

ERP_ON_BOTH_ENGINES(OpeningFocusTest);

}  // namespace
}  // namespace erp::test

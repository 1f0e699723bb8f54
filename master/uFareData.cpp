/*
 * Builds the edit rules and the list windows of three tables whose rows are little more than one
 * text, held in Id. A helper makes the shared single-text configuration, and the Fare and
 * OtherType versions then adjust it with an income or expense choice and their own required
 * fields. Each list window hands its finished configuration to the TFrmMasterList constructor and
 * sets its own flags afterwards in its body.
 */
#include "master/uFareData.h"

namespace erp::master {

namespace {

// The label serves twice: as the field's caption and, with its last character cut off, as the
// start of the length message. "费用摘要:" thus gives "费用摘要不能超过30位！", so a label must end in exactly
// one colon or the message loses a real character.
MasterEditConfig vocabularyConfig(const char* table, const char* caption, const char* label,
                                  const char* required, const char* duplicate) {
    MasterEditConfig c;
    c.table = QString::fromLatin1(table);
    c.caption = QString::fromUtf8(caption);
    c.nextCode = false;
    c.uniqueOnModify = false;  // a changed text changes only the row itself
    c.required = {QStringLiteral("Id")};
    c.requiredMessage = QString::fromUtf8(required);
    c.lengthMessage = QString::fromUtf8(label).chopped(1) + QStringLiteral("不能超过30位！");
    c.duplicateMessage = QString::fromUtf8(duplicate);
    c.fields = {{QStringLiteral("Id"),
                 QString::fromUtf8(label),
                 MasterField::Text,
                 {},
                 QStringLiteral("EditCode")}};
    return c;
}

// "收入" or "支出"; a new row starts without a choice.
MasterField typeChoice() {
    MasterField f{QStringLiteral("Type"), QStringLiteral("收支类型:"), MasterField::Choice,
                  QStringList{QStringLiteral("收入"), QStringLiteral("支出")},
                  QStringLiteral("CbxType")};
    f.newRowUnchosen = true;
    return f;
}

}  // namespace

MasterEditConfig FareEditConfig() {
    // No field is required: the table decides whether an empty text is stored.
    MasterEditConfig c =
        vocabularyConfig("Fare", "费用设置", "费用摘要:", "", "该费用已重复！请重新录入");
    // The helper has already put Id on the required list, which is why it is emptied here and the
    // required message passed above can be blank.
    c.required.clear();
    c.fields << typeChoice();
    return c;
}

MasterEditConfig BriefSetEditConfig() {
    return vocabularyConfig("BriefSet", "摘要名称", "摘要名称:", "摘要名称必须填写！",
                            "该摘要名称已重复！请重新录入");
}

MasterEditConfig OtherTypeEditConfig() {
    MasterEditConfig c =
        vocabularyConfig("OtherType", "收支设置", "收支名称:", "支付方式和类型必须填写！",
                         "该支付方式已重复！请重新录入");
    c.fields << typeChoice();
    // Appended to the helper's Id, so both fields must be filled, and the one required message
    // names both.
    c.required << QStringLiteral("Type");
    return c;
}

TFrmFareData::TFrmFareData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmFareData"), QStringLiteral("Fare"), FareEditConfig(),
                     parent) {
    setWindowTitle(QStringLiteral("费用设置"));
    HelpPage = QStringLiteral("other.htm");
    ReturnsToRow = false;
    EditsListRows = true;
}

TFrmBriefSetData::TFrmBriefSetData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmBriefSetData"), QStringLiteral("BriefSet"),
                     BriefSetEditConfig(), parent) {
    setWindowTitle(QStringLiteral("摘要设置"));
    HelpPage = QStringLiteral("other.htm");
    ReturnsToRow = false;
    EditsListRows = true;
    // Its own set-up: one fixed column, no module name, no entry row.
    FixedColumns = {{"Id", "摘要名称", 353}};
    WritesEntryLog = false;
    ReadsModuleName = false;
}

TFrmOtherTypeData::TFrmOtherTypeData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmOtherTypeData"), QStringLiteral("OtherType"),
                     OtherTypeEditConfig(), parent) {
    setWindowTitle(QStringLiteral("其他收支设置"));
    HelpPage = QStringLiteral("other.htm");
    ReturnsToRow = false;
    EditsListRows = true;
}

}  // namespace erp::master

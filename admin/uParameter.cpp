/*
 * Builds a three-page settings dialog and carries one account row between the database, the
 * controls and the running session. The constructor only creates widgets; InitForm reads the row
 * into row_ on its first call and showRow copies it to the controls. On confirm, BtSaveClick has
 * editedRow build a new row, and only an empty refusal lets that row go on to the database, then
 * to row_, then to the run-time settings. The third page stands apart: its button fills mnemonic
 * codes through the connection, whether or not the dialog is confirmed afterwards.
 */
#include "admin/uParameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/core/Parameters.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uFunction.h"
#include "platform/ui/Dialogs.h"

namespace erp::admin {

namespace {

// A maxLength of zero or less leaves Qt's own default limit in place. The limit holds for setText
// as well as for typing, so lowering one would cut a longer stored value when showRow loads it.
QLineEdit* paramEdit(const char* name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

// The list is only a set of suggestions. Since the box takes free text, its value has to be read
// with currentText and checked on saving, not taken from the index. NoInsert keeps Enter from
// adding the typed text to the list.
QComboBox* paramCombo(const char* name, const QStringList& items, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);  // typed values too
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    return combo;
}

// The object name is plain Latin-1, while the caption is Chinese text in a narrow literal and has
// to be decoded as UTF-8.
QCheckBox* paramCheck(const char* name, const char* caption, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The end is included: digits(4) gives the five entries 0 to 4. A negative argument gives an empty
// list.
QStringList digits(int last) {
    QStringList out;
    for (int i = 0; i <= last; ++i) out << QString::number(i);
    return out;
}

// A whole number typed in a box; false when the text is not one.
bool readInt(const QString& text, int* value) {
    // Blanks around the number are dropped, so " 3 " reads as 3, while an empty text, "2.5" or a
    // number too large for int fails. On failure toInt has already put 0 into the target, so a
    // caller that must tell failure from a real 0 has to overwrite it.
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

// No database access happens here, so the controls stay blank until InitForm. The plain member
// pointers need no delete: each widget has a Qt parent that destroys it.
TFrmParameter::TFrmParameter(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmParameter"));
    setWindowTitle(QStringLiteral("系统设置"));
    auto* layout = new QVBoxLayout(this);
    Lbdate = new QLabel(this);
    Lbdate->setObjectName(QStringLiteral("Lbdate"));
    layout->addWidget(Lbdate);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The stretch of 1 gives spare height to the pages; the date label above and the buttons below
    // keep theirs.
    layout->addWidget(PageControl1, 1);

    // Page "基本设置".
    auto* basic = new QWidget(PageControl1);
    auto* basicForm = new QFormLayout(basic);
    DBEdit1 = paramEdit("DBEdit1", 100, basic);
    DBEdit2 = paramEdit("DBEdit2", 40, basic);
    DBEdit3 = paramEdit("DBEdit3", 100, basic);
    DBEdit4 = paramEdit("DBEdit4", 60, basic);
    DBEdit5 = paramEdit("DBEdit5", 60, basic);
    DBEdit6 = paramEdit("DBEdit6", 40, basic);
    DBEdit7 = paramEdit("DBEdit7", 20, basic);
    DBEdit8 = paramEdit("DBEdit8", 100, basic);
    basicForm->addRow(QStringLiteral("公司名称"), DBEdit1);
    basicForm->addRow(QStringLiteral("法人代表"), DBEdit2);
    basicForm->addRow(QStringLiteral("开户行"), DBEdit3);
    basicForm->addRow(QStringLiteral("银行帐号"), DBEdit4);
    basicForm->addRow(QStringLiteral("税号"), DBEdit5);
    basicForm->addRow(QStringLiteral("电话"), DBEdit6);
    basicForm->addRow(QStringLiteral("邮编"), DBEdit7);
    basicForm->addRow(QStringLiteral("地址"), DBEdit8);
    PageControl1->addTab(basic, QStringLiteral("基本设置"));

    // Page "其他设置".
    auto* other = new QWidget(PageControl1);
    auto* grid = new QGridLayout(other);
    DBComboBox1 = paramCombo("DBComboBox1", digits(6), other);
    DBComboBox2 = paramCombo("DBComboBox2", digits(6), other);
    DBComboBox3 = paramCombo("DBComboBox3", digits(4), other);
    DBNumberEditEh1 = paramEdit("DBNumberEditEh1", 12, other);
    DBEdit10 = paramEdit("DBEdit10", 100, other);
    DBNumberEditEh2 = paramEdit("DBNumberEditEh2", 6, other);
    DBComboBox4 = paramCombo("DBComboBox4",
                             {QStringLiteral("上次销售价"), QStringLiteral("零售参考价"),
                              QStringLiteral("批发参考价"), QStringLiteral("销售参考价1"),
                              QStringLiteral("销售参考价2"), QStringLiteral("销售参考价3"),
                              QStringLiteral("销售参考价4"), QStringLiteral("销售参考价5")},
                             other);
    // Columns 0 to 2 hold caption, control and unit. A null unit leaves column 2 of that row
    // empty, as for the report title.
    auto unitRow = [&](int row, const char* caption, QWidget* control, const char* unit) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), other), row, 0);
        grid->addWidget(control, row, 1);
        if (unit) grid->addWidget(new QLabel(QString::fromUtf8(unit), other), row, 2);
    };
    unitRow(0, "数量小数", DBComboBox1, "位");
    unitRow(1, "单价小数", DBComboBox2, "位");
    unitRow(2, "金额小数", DBComboBox3, "位");
    unitRow(3, "税率", DBNumberEditEh1, "%");
    unitRow(4, "报表标题", DBEdit10, nullptr);
    unitRow(5, "单据长度", DBNumberEditEh2, "行");
    unitRow(6, "销售出仓单调用:", DBComboBox4, nullptr);
    grid->addWidget(new QLabel(QStringLiteral("成本计算方法: 加权移动平均法"), other), 7, 0, 1, 3);
    DBCheckBox1 = paramCheck("DBCheckBox1", "允许负库存", other);
    DBCheckBox2 = paramCheck("DBCheckBox2", "退出时提示备份数据", other);
    DBCheckBox3 = paramCheck("DBCheckBox3", "开始进入时启动报警", other);
    DBCheckBox4 = paramCheck("DBCheckBox4", "单价默认为含税价", other);
    DBCheckBox5 = paramCheck("DBCheckBox5", "进入采购订单时启动库存缺货商品表", other);
    DBCheckBox6 = paramCheck("DBCheckBox6", "操作员不能看其他人开的单", other);
    ChkBarcode = paramCheck("ChkBarcode", "开单时使用条码录入", other);
    DBCheckBox7 = paramCheck("DBCheckBox7", "开单时使用辅助单位", other);
    DBCheckBox8 = paramCheck("DBCheckBox8", "开单时成本价小于或等于零不提示调价", other);
    DBCheckBox9 = paramCheck("DBCheckBox9", "收付款时一定要选择帐户", other);
    // The check boxes count their rows afresh from 0 in column 3, beside the captioned fields. Ten
    // boxes take rows 0 to 9, so the last two stand below the cost method line in row 7.
    int row = 0;
    for (QCheckBox* box : {DBCheckBox1, DBCheckBox2, DBCheckBox3, DBCheckBox4, DBCheckBox5,
                           DBCheckBox6, ChkBarcode, DBCheckBox7, DBCheckBox8, DBCheckBox9})
        grid->addWidget(box, row++, 3);
    grid->setColumnStretch(1, 1);
    PageControl1->addTab(other, QStringLiteral("其他设置"));

    // Page "拼音五笔".
    auto* ime = new QWidget(PageControl1);
    auto* imeLayout = new QVBoxLayout(ime);
    ChkGoods = paramCheck("ChkGoods", "商品资料", ime);
    ChkSupplier = paramCheck("ChkSupplier", "供应商资料", ime);
    ChkClient = paramCheck("ChkClient", "客户资料", ime);
    Button1 = NamedButton(QStringLiteral("Button1"), QStringLiteral("生成拼音五笔码"), ime);
    Pb1 = new QProgressBar(ime);
    Pb1->setObjectName(QStringLiteral("Pb1"));
    Pb1->setValue(0);
    // The list type is spelled out because the pointers are of different widget classes, from
    // which a plain braced list could not deduce one common type.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ChkGoods, ChkSupplier, ChkClient, Button1, Pb1})
        imeLayout->addWidget(w);
    imeLayout->addStretch();
    PageControl1->addTab(ime, QStringLiteral("拼音五笔"));

    BtSave = NamedButton(QStringLiteral("BtSave"), QStringLiteral("确认"), this);
    BtSave->setDefault(true);
    BtClose = NamedButton(QStringLiteral("BtClose"), QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtSave);
    buttons->addWidget(BtClose);
    layout->addLayout(buttons);

    ConnectAction(this, BtSave, &QPushButton::clicked, [this] { BtSaveClick(); });
    ConnectAction(this, BtClose, &QPushButton::clicked, [this] { BtCloseClick(); });
    ConnectAction(this, Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // "退出" is the dialog's cancel button: Esc closes it from any control.
    SetFormKeysFromEveryControl(true);
    // This has to come before setFixedSize, which starts from the current size. The result is 620
    // by 470, or more in a direction where the layout's minimum needs it.
    resize(620, 470);
    // A dialog border: not resizable.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

void TFrmParameter::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("系统设置"));
    // A repeated call stops here, so it neither reads the row again nor overwrites what has been
    // typed meanwhile.
    if (initialised_) return;
    initialised_ = true;
    // row_ must be filled before showRow, which reads nothing else. It also remains the base that
    // editedRow copies for the fields without a control.
    ReadAcctInfo(DMData().ADOConnection1(), &row_);
    showRow();
    DBEdit1->setFocus();
}

// The counterpart of editedRow: a field added to the dialog has to be handled in both, with the
// same control, or its edits are lost or stored in the wrong field.
void TFrmParameter::showRow() {
    const AcctInfoRow& r = row_;
    Lbdate->setText(QStringLiteral("建帐日期:") + DateText(r.StartDate));
    DBEdit1->setText(r.CorpName);
    DBEdit2->setText(r.LawMan);
    DBEdit3->setText(r.Bank);
    DBEdit4->setText(r.BankNo);
    DBEdit5->setText(r.TaxNo);
    DBEdit6->setText(r.Tel);
    DBEdit7->setText(r.PostCode);
    DBEdit8->setText(r.Addr);
    // setEditText shows a stored value even when the list lacks it: a QuantDeci of 8 appears as 8
    // although the list ends at 6. Selecting by index could not do that.
    DBComboBox1->setEditText(QString::number(r.QuantDeci));
    DBComboBox2->setEditText(QString::number(r.PriceDeci));
    DBComboBox3->setEditText(QString::number(r.SumDeci));
    // Four fixed decimals, so a rate of 17 appears as 17.0000. editedRow rounds to the same four
    // places, so a rate shown and saved untouched keeps those digits.
    DBNumberEditEh1->setText(QString::number(r.TaxRate, 'f', 4));
    DBEdit10->setText(r.ReportTitle);
    DBNumberEditEh2->setText(QString::number(r.BillLen));
    // The price choice is kept as its text, not as a position, so the order of the list can change
    // without altering the meaning of stored rows.
    DBComboBox4->setEditText(r.SelPrice);
    DBCheckBox1->setChecked(r.IfExcess);
    DBCheckBox2->setChecked(r.IfBackup);
    DBCheckBox3->setChecked(r.IfAlert);
    DBCheckBox4->setChecked(r.IfTaxPrice);
    DBCheckBox5->setChecked(r.IfAutoOrd);
    DBCheckBox6->setChecked(r.IsBrow);
    ChkBarcode->setChecked(r.IsBarcode);
    DBCheckBox7->setChecked(r.IsOtherUnit);
    DBCheckBox8->setChecked(r.IsNoHint);
    DBCheckBox9->setChecked(r.IsSelAcct);
}

// Changes neither row_ nor the database. The refusal pointer must not be null, as it is written on
// every call. A row is returned even when refused, with marker values in place of unreadable
// numbers, so the caller must test the refusal before using it.
AcctInfoRow TFrmParameter::editedRow(QString* refusal) const {
    AcctInfoRow r = row_;  // what the dialog does not edit stays
    // The texts are stored as typed.
    r.CorpName = DBEdit1->text();
    r.LawMan = DBEdit2->text();
    r.Bank = DBEdit3->text();
    r.BankNo = DBEdit4->text();
    r.TaxNo = DBEdit5->text();
    r.Tel = DBEdit6->text();
    r.PostCode = DBEdit7->text();
    r.Addr = DBEdit8->text();
    r.ReportTitle = DBEdit10->text();
    r.SelPrice = DBComboBox4->currentText();
    r.IfExcess = DBCheckBox1->isChecked();
    r.IfBackup = DBCheckBox2->isChecked();
    r.IfAlert = DBCheckBox3->isChecked();
    r.IfTaxPrice = DBCheckBox4->isChecked();
    r.IfAutoOrd = DBCheckBox5->isChecked();
    r.IsBrow = DBCheckBox6->isChecked();
    r.IsBarcode = ChkBarcode->isChecked();
    r.IsOtherUnit = DBCheckBox7->isChecked();
    r.IsNoHint = DBCheckBox8->isChecked();
    r.IsSelAcct = DBCheckBox9->isChecked();
    // A number that does not read is refused as out of range.
    if (!readInt(DBComboBox1->currentText(), &r.QuantDeci)) r.QuantDeci = -1;
    // The -1 is needed because a failed read leaves 0, which is a valid number of decimals. Typing
    // "abc" would otherwise pass as zero places.
    if (!readInt(DBComboBox2->currentText(), &r.PriceDeci)) r.PriceDeci = -1;
    if (!readInt(DBComboBox3->currentText(), &r.SumDeci)) r.SumDeci = -1;
    bool ok = false;
    r.TaxRate = RoundDigits(4, DBNumberEditEh1->text().trimmed().toDouble(&ok));
    if (!ok) r.TaxRate = -1;
    // The marker is 0 here, not -1; it is the same value a failed read leaves behind.
    if (!readInt(DBNumberEditEh2->text(), &r.BillLen)) r.BillLen = 0;
    *refusal = CheckParameters(r);
    return r;
}

void TFrmParameter::BtSaveClick() {
    QString refusal;
    const AcctInfoRow row = editedRow(&refusal);
    // A refusal leaves the dialog open with the typed values, before anything has been written.
    if (!refusal.isEmpty()) {
        ShowInfo(refusal, this);
        return;
    }
    // A failing write reaches the error box; the settings stay as they were.
    SaveParameters(DMData().ADOConnection1(), row);
    // Only after the write has gone through does row_ take the new values, so it keeps matching
    // what was last read or saved.
    row_ = row;
    // Only what the dialog edits is reloaded: the report title of the session
    // stays until the next login, and the opening flag, its date and the
    // price basis stay as the session holds them (another workstation may
    // have changed them while the dialog was open).
    RuntimeSettings& rt = Rt();
    // rt is a reference to the session's settings, so these four values must be copied out before
    // ApplyAcctInfo and put back after it. A further setting that should survive a save needs the
    // same pair of lines.
    const QString reportTitle = rt.ReportTitle;
    const bool isStart = rt.IsStart;
    const QDate startDate = rt.StartDate;
    const int stkPriceType = rt.StkPriceType;
    ApplyAcctInfo(row);
    rt.ReportTitle = reportTitle;
    rt.IsStart = isStart;
    rt.StartDate = startDate;
    rt.StkPriceType = stkPriceType;
    accept();
}

// Typed values are simply dropped, as only BtSaveClick carries them out of the controls. Mnemonic
// codes already generated are not undone.
void TFrmParameter::BtCloseClick() {
    reject();
}

void TFrmParameter::Button1Click() {
    db::Connection& conn = DMData().ADOConnection1();
    // The callback has two forms. A negative position starts a run and gives its length: (-1, 250)
    // sets the range 0 to 250 and the bar to 0. Later calls only move the bar. The lower bound of
    // 1 matters for an empty table, since a range of 0 to 0 turns a QProgressBar into an endless
    // busy display.
    const auto progress = [this](int position, int count) {
        if (position < 0) {
            Pb1->setRange(0, std::max(count, 1));
            Pb1->setValue(0);
        } else {
            Pb1->setValue(position);
        }
    };
    const auto codes = [](const QString& name) { return GetImeCodes(name); };
    // Goods, then customers, then suppliers.
    if (ChkGoods->isChecked()) FillMnemonicCodes(conn, MnemonicTable::Goods, codes, progress);
    // Each ticked table is a run of its own with the same two callbacks; the tests are
    // independent, so an unticked table is skipped without stopping the next.
    if (ChkClient->isChecked()) FillMnemonicCodes(conn, MnemonicTable::Customers, codes, progress);
    if (ChkSupplier->isChecked())
        FillMnemonicCodes(conn, MnemonicTable::Suppliers, codes, progress);
    ui::ShowMessage(QString(), QStringLiteral("生成成功!"), this);
}

}  // namespace erp::admin

/*
 * Enters, shows, prints and deletes a depreciation voucher: the header edits and the grid's lines
 * are gathered into a FixMatZjDoc, given to the posting object and stored through SaveVoucher.
 * InitForm has to run first, since it creates that posting on the main connection and hands it to
 * the frame. EditState rules the handlers: saving and picking an asset work only in Add or Modify.
 * An asset code reaches a line by two roads, typed text through CodeChange and the finder through
 * DBGrid1DblClick, and pickingCode_ keeps the second from repeating the work of the first. A
 * stored voucher comes back through ShowBill, which fills the header from the master query.
 */
#include "funds/FixMatZjForm.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/FundWindowParts.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "funds/FixMatDocs.h"
#include "funds/core/FixMatPosting.h"
#include "funds/core/FundStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::funds {

namespace {

// BtDeleteClick compares EditNo with this text to tell an entry that has no stored row from a
// saved voucher.
const QString kZjNew = QStringLiteral("新单");

// Ignores case, so a column set up as "code" or "CODE" still counts as "Code".
bool zjSame(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Read from the runtime at each call: InitForm takes the settings for the new posting, and
// BtSaveClick takes them again so that a save works with the current values.
FixMatSettings zjSettings() {
    return {Rt().SysDate, Rt().StartDate, Rt().UseName};
}

}  // namespace

// Only the widgets and their wiring are made here; whatever needs the database connection waits
// for InitForm.
TFrmOtherMatZj::TFrmOtherMatZj(QWidget* parent) : TFrmBaseOther(parent) {
    setObjectName(QStringLiteral("FrmOtherMatZj"));
    setWindowTitle(QStringLiteral("固定资产折旧"));
    // Its own set-up: no entry row in the system log.
    WritesEntryLog = false;
    auto* grid = new QGridLayout(Panel2);
    grid->setContentsMargins(6, 4, 6, 4);
    DateTime = new ui::TDatePicker(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    DateTime->setCalendarPopup(true);
    DateTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EditClerk = NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
    EditClerk->setToolTip(LookupHint());
    SpeedButton3 = LookupButton(Panel2, QStringLiteral("SpeedButton3"));
    EditRemarks = new QLineEdit(Panel2);
    EditRemarks->setObjectName(QStringLiteral("EditRemarks"));
    EditRemarks->setMaxLength(200);
    auto* clerk = new QHBoxLayout;
    clerk->setSpacing(1);
    clerk->addWidget(EditClerk, 1);
    clerk->addWidget(SpeedButton3);
    grid->addWidget(NamedLabel(Panel2, QStringLiteral("Label1"), QStringLiteral("日期:")), 0, 0);
    grid->addWidget(DateTime, 0, 1);
    grid->addWidget(NamedLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("经办人:")), 0, 2);
    grid->addLayout(clerk, 0, 3);
    grid->addWidget(NamedLabel(Panel2, QStringLiteral("Label3"), QStringLiteral("摘  要:")), 1, 0);
    grid->addWidget(EditRemarks, 1, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    // Sends the events of these three edits through eventFilter, from where headerKey gets their
    // Enter, plus and F5 keys.
    for (QWidget* w : std::initializer_list<QWidget*>{EditClerk, EditRemarks, DateTime})
        w->installEventFilter(this);
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    // Browsing goes through the finder only.
    BtPrior->hide();
    BtNext->hide();
    // Esc in the header's edits closes the window; in the lines and on the
    // buttons it does nothing.
    WireFormKeysOfEdits();
}

TFrmOtherMatZj::~TFrmOtherMatZj() = default;

// The posting and the browse condition are in place before the frame's InitForm runs, so the frame
// can count on both. The caption is set again after it for the same reason of order.
void TFrmOtherMatZj::InitForm() {
    db::Connection& conn = DMData().ADOConnection1();
    EditClerk->SetAConnection(&conn);
    posting_ = std::make_unique<FixMatZjPosting>(conn, zjSettings());
    HoldPosting(*posting_);
    // Browsing is by the finder; the frame's own order keeps to the asset kind.
    BrowseCondition = DepreciationBrowseCondition();
    TFrmBaseOther::InitForm();
    setWindowTitle(QStringLiteral("固定资产折旧"));  // the designed caption stays
    setStyleSheet(QStringLiteral("QFrame#PanelBt { background-color: rgb(242, 228, 185); }"));
    // Runs after each opening of the lines, so the formats and the code handler are set on the
    // fields of that opening. All display formats are emptied first, then ZjSum gets its own; the
    // other way round its format would be lost.
    ADOqBillDlt->AfterOpen = [this](db::DataSet& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).setDisplayFormat(QString());
        if (db::Field* f = ds.findField(QStringLiteral("ZjSum")))
            f->setDisplayFormat(ZeroFormatStr(Rt().SumDeci));
        // Text entered for Code goes to CodeChange instead of straight into the field, so
        // CodeChange has to store the text itself.
        if (db::Field* f = ds.findField(QStringLiteral("Code")))
            f->OnSetText = [this](db::Field& fl, const QString& t) {
                runAction([&] { CodeChange(fl, t); });
            };
    };
    ApplyColumnLayout(LineGrid, conn, DetailTable, Rt().UseCode,
                      [](TZdColumn* c, const LayoutColumn& row) {
                          if (zjSame(row.code, "Code")) c->SetButtonStyle(cbsEllipsis);
                      });
    DBSumList1->Add(QStringLiteral("ZjSum"));
    // The total is rounded to SumDeci places and written with as many: with SumDeci 2 a sum of
    // 100.456 shows as "100.46" and 10.5 as "10.50".
    DBSumList1->OnSumListChanged = [this](TDBSumList& list) {
        ShowTotalText(
            Edit2, QString::number(RoundDigits(Rt().SumDeci, list.SumOf(QStringLiteral("ZjSum"))),
                                   'f', Rt().SumDeci));
    };
    RefreshTotals();
    DateTime->setDate(Rt().SysDate);
    ReportFile = QStringLiteral("FixMatZj.rmf");
    ReportClass = QStringLiteral("FixMatZj");
}

// Both the code and the name of the clerk are emptied; the save reads the code from the edit's
// hint, so clearing the shown text alone would leave the old clerk in force.
void TFrmOtherMatZj::clearHeader() {
    DateTime->setDate(Rt().SysDate);
    EditClerk->ShowRow(QString(), QString());
    EditRemarks->clear();
}

void TFrmOtherMatZj::EnterBrowseState() {
    TFrmBaseOther::EnterBrowseState();
    clearHeader();
}

void TFrmOtherMatZj::BtAddClick() {
    // The add right comes first: a voucher being entered is saved only for
    // a user who may add the next.
    RequireRight(QStringLiteral("RAdd"));
    TFrmBaseOther::BtAddClick();
    // The frame may come back without having entered Add; the header on show is then left as it
    // is.
    if (EditState != Add) return;
    clearHeader();
    EditClerk->setFocus();
}

void TFrmOtherMatZj::BtEditClick() {
    TFrmBaseOther::BtEditClick();
    if (EditState == Modify) EditClerk->setFocus();
}

// Walks all the lines and leaves the cursor on the first one, with the controls disabled so that
// the grid does not follow each step. A closed dataset gives an empty list. Amounts are rounded to
// four decimals, so 12.34567 is passed on as 12.3457, whatever SumDeci shows on screen.
QList<FundRow> TFrmOtherMatZj::LineValues() {
    QList<FundRow> lines;
    if (!ADOqBillDlt->active()) return lines;
    db::DataSet& ds = *ADOqBillDlt;
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        FundRow l;
        l.set(QStringLiteral("Code"), ds.fieldByName(QStringLiteral("Code")).asString());
        l.set(QStringLiteral("Name"), ds.fieldByName(QStringLiteral("Name")).asString());
        l.set(QStringLiteral("ZjSum"),
              RoundDigits(4, ds.fieldByName(QStringLiteral("ZjSum")).asFloat()));
        lines << l;
    }
    ds.first();
    ds.enableControls();
    return lines;
}

namespace {

// Reads the lines by the same field names that LineValues sets and keeps their order; a name
// changed in one place must be changed in the other.
FixMatZjDoc zjDocOf(const QDate& date, const QString& clerk, const QString& remarks,
                    const QList<FundRow>& lines) {
    FixMatZjDoc doc;
    doc.Dates = date;
    doc.ClerkId = clerk;
    doc.Remarks = remarks;
    for (const FundRow& l : lines)
        doc.Lines << FixMatZjLine{l.text(QStringLiteral("Code")), l.text(QStringLiteral("Name")),
                                  l.number(QStringLiteral("ZjSum"))};
    return doc;
}

}  // namespace

void TFrmOtherMatZj::BtSaveClick() {
    TMDIBase::BtSaveClick();  // BeforeSave: the pending line posted, lines without code gone
    if (EditState != Add && EditState != Modify) return;
    const bool isNew = EditState == Add;
    // The posting lives as long as the window, so its settings and document are replaced before
    // each save.
    posting_->settings() = zjSettings();
    posting_->Doc = zjDocOf(DateTime->date(), EditClerk->Hint(), EditRemarks->text(), LineValues());
    // An empty number marks a new voucher for SaveVoucher; a modification passes the number on
    // show.
    const QString stored = isNew ? QString() : EditNo->text().trimmed();
    QString number;
    bool storedBefore = false;
    try {
        // A new voucher has no earlier row to compare with and goes in unguarded, while a
        // modification passes the stamp of the voucher as shown. The save key goes along in both
        // cases, and storedBefore brings back what ShowSaved needs to know.
        number = SaveVoucher(posting_->store(), *posting_, stored.isEmpty(), stored, Rt().SysDate,
                             isNew ? db::RowStamp::NotGuarded() : ShownStamp(), SaveKey(),
                             &storedBefore);
    } catch (...) {
        ReportCurrentSaveFailure();
        // The checks refused: the cursor goes to the lines or the date.
        if (const QString& refused = posting_->Refused(); !refused.isEmpty()) {
            // The choice hangs on how the refusal's text begins: one starting with "请输入" sends the
            // cursor to the lines, any other to the date. Rewording such a message in the posting
            // moves the cursor elsewhere. A failure that is no refusal leaves the focus alone.
            if (refused.startsWith(QStringLiteral("请输入")))
                LineGrid->setFocus();
            else
                DateTime->setFocus();
        }
        // ShowSaved is skipped after a failure, so this handler leaves the entry as typed and it
        // can be corrected and saved again.
        return;
    }
    ShowSaved(number, storedBefore);
}

// Before InitForm there is no posting, and an empty kind is returned; SavedUnderKey answers with
// an empty number in the same case.
SavedKind TFrmOtherMatZj::KeyedKind() const {
    return posting_ ? posting_->store().savedKind() : SavedKind{};
}

QString TFrmOtherMatZj::SavedUnderKey(const QString& key) {
    return posting_ ? posting_->store().SavedUnder(key) : QString();
}

// The copy button is switched off after the frame's own step, which could otherwise set it again.
void TFrmOtherMatZj::EnterSavedState(const QString& number) {
    TFrmBaseOther::EnterSavedState(number);
    BtCopy->setEnabled(false);
}

void TFrmOtherMatZj::ReadSavedBack(const QString& number, bool asStored) {
    (void)asStored;  // shown as stored after every save
    TFrmBaseOther::ReadSavedBack(number, false);
    ShowBill();
}

void TFrmOtherMatZj::BtDeleteClick() {
    TMDIBase::BtDeleteClick();  // RDelete
    const QString no = EditNo->text().trimmed();
    if (RefuseUnread(no, kZjNew, QStringLiteral("删除"))) return;
    if (!ConfirmVoucherDelete(this, no, QString())) return;
    // This comes after the question, so dropping an unsaved entry is confirmed too, but
    // DeleteVoucher is not called for it.
    if (no == kZjNew) {  // nothing stored yet: the entry is dropped
        BtClose->click();
        return;
    }
    // The stamp belongs to the voucher as shown and travels with the number into the delete. When
    // the transaction fails the window stays open on the voucher.
    const db::RowStamp shown = ShownStamp();
    if (!RunFundTransaction(this, QStringLiteral("删除失败！"),
                            [&] { DeleteVoucher(posting_->store(), *posting_, no, shown); }))
        return;
    BtClose->click();
}

void TFrmOtherMatZj::BtFindClick() {
    TMDIBase::BtFindClick();  // RBrow
    TFrmFindMatBill dialog(this);
    dialog.BillClass = QStringLiteral("FixMatZj");
    ui::ExecModal(&dialog);
    // A finder closed without a choice leaves the voucher on show untouched.
    if (dialog.FoundBillNo.isEmpty()) return;
    FoundBillNo = dialog.FoundBillNo;
    CurrentBillNo = FoundBillNo;
    showCurrent(FoundBillNo);
    BtPrint->setEnabled(true);
}

// The header is taken from the first row of the master query. With the query closed or empty
// nothing is changed, so the header keeps its former values.
void TFrmOtherMatZj::ShowBill() {
    db::SqlQuery& m = *AdoqBillMast;
    if (!m.active() || m.isEmpty()) return;
    m.first();
    auto text = [&](const char* f) {
        return m.fieldByName(QString::fromLatin1(f)).asString().trimmed();
    };
    CurrentBillNo = text("FundBillNo");
    EditNo->setText(CurrentBillNo);
    DateTime->setDate(DateFromText(text("Dates")));
    const QString clerk = text("Clerk");
    QString code, name;
    // A clerk code that the lookup does not find is shown as the code itself: "007" without a row
    // appears as "007". An empty code skips the lookup and empties the edit.
    EditClerk->ShowRow(clerk,
                       !clerk.isEmpty() && EditClerk->Lookup(clerk, &code, &name) ? name : clerk);
    EditRemarks->setText(m.fieldByName(QStringLiteral("Remarks")).asString());
    ShowFundReviewMark(Lbcheck, text("CheckStr") == FundReviewedMark());
}

// Both print queries get the same statement and the same number. They are only prepared here, not
// opened.
void TFrmOtherMatZj::BuildPrintSql() {
    const QString sql = DepreciationPrintSql();
    for (db::SqlQuery* q : {ADOqPrint.get(), ADOqPrintDlt.get()}) {
        q->close();
        q->setSql(sql);
        q->setParam(QStringLiteral("Number"), EditNo->text().trimmed());
    }
}

// ---------------------------------------------------------------- lines

void TFrmOtherMatZj::CodeChange(db::Field& field, const QString& text) {
    db::DataSet& ds = *field.dataSet();
    // A field can be written only while its row is being edited; a row already in edit or insert
    // goes on as it is.
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    field.setAsString(text);
    const QString typed = text.trimmed();
    // An emptied code is stored and nothing more happens, so the line's name and amount stay. With
    // pickingCode_ set the asset has already been chosen, and a second lookup is not wanted.
    if (typed.isEmpty() || pickingCode_) return;
    db::Connection& conn = DMData().ADOConnection1();
    QString code = typed;
    // A known code is taken without asking. An unknown one becomes the finder's search text, and
    // the code chosen there replaces what was typed.
    if (!FixMatAssetName(conn, typed)) {
        QString name;
        const bool chosen = PickFixMat(this, typed, &code, &name);
        LineGrid->setFocus();  // the keys go to the lines again, in this window
        if (!chosen) {
            // Cancelled: the line holds no asset; the emptied cell keeps the cursor.
            field.setAsString(QString());
            KeepCancelledCodeCell(LineGrid, field.fieldName());
            return;
        }
        field.setAsString(code);
    }
    ds.fieldByName(QStringLiteral("Name"))
        .setAsString(FixMatAssetName(conn, code).value_or(QString()));
    // A line of another asset starts from no depreciation.
    if (db::Field* sum = ds.findField(QStringLiteral("ZjSum"))) sum->setValue(0);
    // Posts the line at once, with the code, the name and the zero amount together.
    ds.post();
}

// Also called by lineEnter and as the grid's lookup key, so the tests for state and column stand
// here rather than at the callers.
void TFrmOtherMatZj::DBGrid1DblClick() {
    if (!ADOqBillDlt->active() || (EditState != Add && EditState != Modify)) return;
    if (!zjSame(currentColumn(), "Code")) return;
    db::DataSet& ds = *ADOqBillDlt;
    const QString typed = LineGrid->SelectedCellText();
    QString code, name;
    const bool chosen = PickFixMat(this, typed, &code, &name);
    LineGrid->setFocus();
    if (!chosen) return;
    // The dataset is touched only after a choice, so cancelling leaves the line as it was. An
    // empty list gets its first line here; a line already being edited is simply continued.
    if (ds.state() == db::DataSetState::Browse) {
        if (ds.isEmpty())
            appendLine();
        else
            ds.edit();
    }
    // While the flag is up, a CodeChange set off by this assignment stops after storing the code.
    // It neither zeroes ZjSum nor posts, so the name below still goes into the same open edit and
    // the line's amount is kept.
    pickingCode_ = true;
    ds.fieldByName(QStringLiteral("Code")).setValue(code);
    pickingCode_ = false;
    ds.fieldByName(QStringLiteral("Name")).setValue(name);
    goToColumn("ZjSum");
}

// Moves the cursor on for Enter: from Code to ZjSum, from other columns one to the right, and from
// the last column to Code of the next line.
void TFrmOtherMatZj::lineEnter() {
    db::DataSet& ds = *ADOqBillDlt;
    if (!ds.active()) return;
    // The cell's text into its field; its own lookup just cancelled, no second one.
    if (!TakeCellText(ds)) return;
    const int col = LineGrid->GetSelectedIndex();
    const int count = LineGrid->Columns()->Count();
    if (col < 0 || col >= count) return;
    const bool editing = EditState == Add || EditState == Modify;
    if (zjSame(currentColumn(), "Code")) {
        // A line with an asset skips the columns between Code and ZjSum. One without an asset
        // opens the finder, but only while the voucher is being entered or modified.
        if (lineHasItem())
            goToColumn("ZjSum");
        else if (editing)
            DBGrid1DblClick();
        return;
    }
    if (col < count - 1) {
        LineGrid->SetSelectedIndex(col + 1);
        return;
    }
    // A line without an asset is not left from its last column: the cursor goes back to Code and
    // nothing is posted or appended.
    if (!lineHasItem()) {
        goToColumn("Code");
        return;
    }
    if (ds.state() != db::DataSetState::Browse) ds.post();
    if (ds.recNo() < LineCountOf(ds))
        ds.next();
    else if (editing)
        appendLine();
    goToColumn("Code");
}

// Gives the shared key handler this window's actions. The key is passed by reference, so the
// handler can change it for the grid.
void TFrmOtherMatZj::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers) {
    LineGridKeys keys;
    keys.lines = ADOqBillDlt.get();
    keys.itemColumn = zjSame(currentColumn(), "Code");
    keys.deleteInAnyState = true;
    keys.lineHasItem = [this] { return lineHasItem(); };
    keys.moveOn = [this] { lineEnter(); };
    keys.lookUp = [this] { DBGrid1DblClick(); };
    keys.addLine = [this] { N1Click(); };
    keys.deleteLine = [this] { N2Click(); };
    LineGridKeyDown(key, keys);
}

// ---------------------------------------------------------------- header

void TFrmOtherMatZj::SpeedButton3Click() {
    LookupFundRow(this, forms::TFrmFindOperationer, EditClerk);
}

// Returns true when the key has been used up, and eventFilter then keeps it from the edit. That is
// why a plus sign cannot be typed into the clerk: it opens the finder.
bool TFrmOtherMatZj::headerKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (w == EditClerk && (key == Qt::Key_Plus || key == Qt::Key_F5)) {
        SpeedButton3Click();
        return true;
    }
    if (w == EditClerk && enter) {
        // The finder is the fallback for text the lookup cannot settle. The cursor goes on to the
        // remarks whatever the outcome.
        ResolveTypedLookup(EditClerk, [this] { SpeedButton3Click(); });
        EditRemarks->setFocus();
        return true;
    }
    if (w == EditRemarks && enter) {
        LineGrid->setFocus();
        // Entering the lines of an empty voucher creates the first line, so that there is a Code
        // cell to type into.
        if (ADOqBillDlt->active() && ADOqBillDlt->isEmpty() &&
            (EditState == Add || EditState == Modify))
            appendLine();
        goToColumn("Code");
        return true;
    }
    // Of the filtered edits only the date gets this far with Enter.
    if (enter) {
        focusNextChild();
        return true;
    }
    return false;
}

bool TFrmOtherMatZj::eventFilter(QObject* watched, QEvent* event) {
    if (FundHeaderKeyPress(*this, watched, event,
                           [this](QWidget* w, int key) { return headerKey(w, key); }))
        return true;
    return TFrmBaseOther::eventFilter(watched, event);
}

}  // namespace erp::funds

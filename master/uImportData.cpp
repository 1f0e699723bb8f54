/*
 * Runs an import wizard that reads an Excel or dBASE file into the memory table MemData, lets the
 * user map its fields to the target grid's fields in MemField, and then writes the rows. Next
 * drives the sequence: loadSource fills MemData, the preview shows it, and runImport either writes
 * keyed master records or appends to the grid's data set. A separate transfer page copies dBASE
 * files into database tables and can call a stored procedure afterwards. List and Grid have to be
 * set before the form is shown, because FormShow derives the template path and the mapping from
 * them. Except for Cancel, the buttons work through guarded, which turns exceptions into messages.
 */
#include "master/uImportData.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

#include "frame/Abort.h"
#include "frame/Paths.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/uMDIBaseData.h"
#include "platform/Refusal.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/office/OfficeFile.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdImport.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdEdits.h"
#include "zdlib/uZdStdCtrls.h"

namespace erp::master {

namespace {

// Section shared by InitFormAfterLook, which reads the transfer page's last entries, and
// runTransfer, which stores them; both sides must use the same section and keys.
const QString kIniSection = QStringLiteral("导入参数");

// Worked out on each call rather than held in a constant, so the base directory is asked for when
// the file is needed.
QString importIni() {
    return Paths::baseDir() + QStringLiteral("/ConnectSQL.ini");
}

// The wizard's edits are the library's: no border of their own but four black frame lines.
TZdEdit* wizardEdit(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* e = new TZdEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setText(text);
    e->SetBorderStyle(bsNone);
    e->SetFrameStyle(kZdAllSides);
    e->SetLineColor(Qt::black);
    return e;
}

// A number edit: digits only, at most `digits` of them.
TZdEdit* digitsEdit(QWidget* parent, const char* name, const char* preset, int digits = 6) {
    // The validator accepts an empty text as well, since the pattern allows zero digits; editCount
    // is what refuses an empty edit. With the default of 6 digits the largest entry is 999999.
    TZdEdit* e = wizardEdit(parent, name, QString::fromLatin1(preset));
    e->ValidChars = QStringLiteral("1234567890");
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), e));
    e->setMaximumWidth(70);
    return e;
}

// A file edit whose button opens a file-open dialog (`pick`).
TZdEdit* fileEdit(QWidget* parent, const char* name, const QString& hint,
                  std::function<void(TZdEdit*)> pick) {
    // The callback receives the edit itself, so one handler body can serve several file edits, as
    // on the transfer page.
    TZdEdit* e = wizardEdit(parent, name);
    e->Button().SetGlyph(
        parent->style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(QSize(16, 16)));
    e->Button().SetHint(hint);
    e->Button().SetVisible(true);
    e->OnButtonClick = std::move(pick);
    return e;
}

// A decimal number of an edit, at most `maximum`; false when it is none (a
// conversion error, told in the error box) or too large.
bool editCount(QWidget* owner, QLineEdit* e, const QString& label, int& out,
               int maximum = std::numeric_limits<int>::max()) {
    // Parsed as 64 bits and compared before narrowing, so 3000000000 is refused against the
    // default maximum instead of wrapping in the int. An empty text fails the conversion and
    // counts as not a number. `out` is written on success only, and a refusal puts the focus back
    // on the offending edit.
    bool ok = false;
    const qint64 typed = e->text().trimmed().toLongLong(&ok);
    QString refusal;
    if (!ok || typed < 0)
        refusal = QStringLiteral("%1必须是数字！").arg(label);
    else if (typed > maximum)
        refusal = QStringLiteral("%1不能超过%2！").arg(label).arg(maximum);
    if (refusal.isEmpty()) {
        out = int(typed);
        return true;
    }
    ui::ShowError(refusal, owner);
    e->setFocus();
    return false;
}

// A file picked in the toolkit's own file dialog (which tests script); empty
// when cancelled.
QString pickFile(QWidget* owner, const QString& start, const QString& filter) {
    // The dialog lives on the stack and ends with this call. ExistingFile limits the choice to one
    // file that is there, so the first selected entry is the whole answer. Starting from the
    // edit's present text reopens the dialog where the user last picked.
    QFileDialog picker(owner, QStringLiteral("选择文件"), start, filter);
    picker.setObjectName(QStringLiteral("ImportFileDialog"));
    picker.setOption(QFileDialog::DontUseNativeDialog, true);
    picker.setFileMode(QFileDialog::ExistingFile);
    if (ui::ExecModal(&picker) != QDialog::Accepted || picker.selectedFiles().isEmpty()) return {};
    return picker.selectedFiles().first();
}

}  // namespace

// Builds the pages once and wires the buttons. Nothing is loaded here: List and Grid are assigned
// after construction, so work that depends on them waits for FormShow.
TFrmImportData::TFrmImportData(QWidget* parent) : TFrmDlgBase(parent) {
    setObjectName(QStringLiteral("FrmImportData"));
    setWindowTitle(QStringLiteral("数据导入"));
    QVBoxLayout* body = BodyLayout();
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(PageControl1, 1);

    // Source page.
    ImportType = new QWidget;
    ImportType->setObjectName(QStringLiteral("ImportType"));
    auto* source = new QVBoxLayout(ImportType);
    auto* kinds = new QGroupBox(QStringLiteral("选择源文件:"), ImportType);
    auto* kindRow = new QHBoxLayout(kinds);
    // The radio buttons share the group box as parent, which makes them mutually exclusive in Qt.
    // The kinds added with `enabled` false are shown but cannot be chosen, so they need no member
    // and no branch in loadSource.
    auto radio = [&](const char* name, const char* text, bool enabled) {
        auto* r = new QRadioButton(QString::fromUtf8(text), kinds);
        r->setObjectName(QString::fromLatin1(name));
        r->setEnabled(enabled);
        kindRow->addWidget(r);
        return r;
    };
    RbExcel = radio("RbExcel", "Excel", true);
    RbDbf = radio("RbDbf", "DBF", true);
    RbSystem = radio("RbSystem", "本系统格式", true);
    radio("RbWord", "Word", false);
    radio("RbHtml", "HTML", false);
    radio("RbTxt", "Txt", false);
    // One kind has to be checked from the start, because loadSource and the file filter decide by
    // asking which button is checked.
    RbExcel->setChecked(true);
    source->addWidget(kinds);
    auto* fileRow = new QHBoxLayout;
    EditFile = fileEdit(
        ImportType, "EditFile", QStringLiteral("请点击此按钮选定或设定数据..."), [this](TZdEdit*) {
            // The filter follows the kind chosen at the moment of the click, not at construction.
            // It only narrows what the dialog lists: \"all files\" stays available, and loadSource
            // goes by the radio button, not by the file's extension.
            guarded([this] {
                const QString filter =
                    RbDbf->isChecked() ? QStringLiteral("dBASE 表 (*.dbf);;所有文件 (*)")
                    : RbExcel->isChecked()
                        ? QStringLiteral("Excel 文件 (*.xlsx *.xls);;所有文件 (*)")
                        : QStringLiteral("所有文件 (*)");
                const QString f = pickFile(this, EditFile->text(), filter);
                if (!f.isEmpty()) EditFile->setText(f);
            });
        });
    fileRow->addWidget(EditFile, 1);
    source->addLayout(fileRow);
    auto* ranges = new QHBoxLayout;
    auto rangeEdit = [&](const char* label, const char* name, const char* preset, int digits = 6) {
        ranges->addWidget(new TZdLabel(QString::fromUtf8(label), ImportType));
        TZdEdit* e = digitsEdit(ImportType, name, preset, digits);
        ranges->addWidget(e);
        return e;
    };
    EditStartRow = rangeEdit("开始行：", "EditStartRow", "1");
    // The estimate reads no more rows than the sheet holds, and a sheet holds
    // at most kZdMaxSheetRows rows.
    EditRowCount = rangeEdit("估计行数:", "EditRowCount", "30", 7);
    // Seven digits allow an entry up to 9999999, so the validator alone does not keep to the sheet
    // limit; readExcel checks it through editCount with the same constant that this tip shows.
    EditRowCount->setToolTip(
        QStringLiteral("最多%1行（工作表的最大行数）").arg(zdlib::kZdMaxSheetRows));
    EditStartCol = rangeEdit("开始列：", "EditStartCol", "1");
    EditColCount = rangeEdit("估计列数：", "EditColCount", "20");
    ranges->addStretch();
    source->addLayout(ranges);
    source->addStretch();
    PageControl1->addWidget(ImportType);

    // Preview page.
    PreData = new QWidget;
    PreData->setObjectName(QStringLiteral("PreData"));
    auto* preview = new QVBoxLayout(PreData);
    DBGridData = new TDBGridEh(PreData);
    DBGridData->setObjectName(QStringLiteral("DBGridData"));
    DBGridData->SetReadOnly(true);
    // The grid gets a raw pointer to the data source, which in turn points at MemData. Both are
    // held by the form, so the binding stays valid while MemData is closed and refilled by another
    // load.
    dataSource_ = std::make_unique<db::DataSource>(&MemData);
    DBGridData->SetDataSource(dataSource_.get());
    preview->addWidget(DBGridData);
    PageControl1->addWidget(PreData);

    // Mapping page.
    SetField = new QWidget;
    SetField->setObjectName(QStringLiteral("SetField"));
    auto* mapping = new QVBoxLayout(SetField);
    // The order of these definitions is part of the contract: PrepareMapping appends rows by
    // position, as FieldName, CFieldName, PreValue, SFieldName, DefaultValue. Saved templates hold
    // this table too, so a change here also touches files already on disk.
    MemField.fieldDefs().add(QStringLiteral("FieldName"), zdlib::FieldType::String, 30);
    MemField.fieldDefs().add(QStringLiteral("CFieldName"), zdlib::FieldType::String, 30);
    MemField.fieldDefs().add(QStringLiteral("PreValue"), zdlib::FieldType::String, 20);
    MemField.fieldDefs().add(QStringLiteral("SFieldName"), zdlib::FieldType::String, 30);
    MemField.fieldDefs().add(QStringLiteral("DefaultValue"), zdlib::FieldType::String, 30);
    MemField.open();
    DBGridField = new TDBGridEh(SetField);
    DBGridField->setObjectName(QStringLiteral("DBGridField"));
    fieldSource_ = std::make_unique<db::DataSource>(&MemField);
    DBGridField->SetDataSource(fieldSource_.get());
    // FieldName gets no column: the user sees the caption in CFieldName, while the import goes by
    // the hidden field name.
    DBGridField->AddColumn(QStringLiteral("CFieldName"), QStringLiteral("字段描述"), 140, true);
    DBGridField->AddColumn(QStringLiteral("PreValue"), QStringLiteral("前导码"), 90);
    DBGridField->AddColumn(QStringLiteral("SFieldName"), QStringLiteral("导入字段"), 140);
    DBGridField->AddColumn(QStringLiteral("DefaultValue"), QStringLiteral("默认值"), 120);
    mapping->addWidget(DBGridField, 1);
    auto* mapButtons = new QHBoxLayout;
    BtSaveTemplate = new TZdBitBtn(SetField);
    BtSaveTemplate->setText(QStringLiteral("保存模板"));
    BtSaveTemplate->setObjectName(QStringLiteral("BtSaveTemplate"));
    BtDeleteTemplate = new TZdBitBtn(SetField);
    BtDeleteTemplate->setText(QStringLiteral("删除模板"));
    BtDeleteTemplate->setObjectName(QStringLiteral("BtDeleteTemplate"));
    ChkOverwrite = new TZdCheckBox(QStringLiteral("覆盖"), SetField);
    ChkOverwrite->setObjectName(QStringLiteral("ChkOverwrite"));
    mapButtons->addWidget(BtSaveTemplate);
    mapButtons->addWidget(BtDeleteTemplate);
    mapButtons->addWidget(ChkOverwrite);
    mapButtons->addStretch();
    mapping->addLayout(mapButtons);
    PageControl1->addWidget(SetField);

    // Transfer page.
    Importtosql = new QWidget;
    Importtosql->setObjectName(QStringLiteral("Importtosql"));
    auto* transfer = new QFormLayout(Importtosql);
    auto transferFile = [&](const char* label, const char* name) {
        // The edit's button keeps its hint " [+键]: 弹出对话框选择 ".
        TZdEdit* e = fileEdit(Importtosql, name, kZdEditButtonHint, [this](TZdEdit* e) {
            guarded([this, e] {
                const QString f =
                    pickFile(this, e->text(), QStringLiteral("dBASE 表 (*.dbf);;所有文件 (*)"));
                if (!f.isEmpty()) e->setText(f);
            });
        });
        transfer->addRow(new TZdLabel(QString::fromUtf8(label), Importtosql), e);
        return e;
    };
    auto plainEdit = [&](const char* label, const char* name) {
        TZdEdit* e = wizardEdit(Importtosql, name);
        transfer->addRow(new TZdLabel(QString::fromUtf8(label), Importtosql), e);
        return e;
    };
    EditFile1 = transferFile("第一表文件名称：", "EditFile1");
    EditTable1 = plainEdit("目标一表名：", "EditTable1");
    EditFile2 = transferFile("第二表文件名称：", "EditFile2");
    EditTable2 = plainEdit("目标二表名：", "EditTable2");
    EditProc = plainEdit("处理过程名：", "EditProc");
    PageControl1->addWidget(Importtosql);

    auto* buttons = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar carries no text; importKeyed and runAppend set its maximum to the row count and move
    // it row by row.
    ProgressBar1->setTextVisible(false);
    buttons->addWidget(ProgressBar1, 1);
    BtPrior = new TZdBitBtn(this);
    BtPrior->setText(QStringLiteral("<<上一步"));
    BtPrior->setObjectName(QStringLiteral("BtPrior"));
    BtNext = new TZdBitBtn(this);
    BtNext->setText(QStringLiteral("下一步>>"));
    BtNext->setObjectName(QStringLiteral("BtNext"));
    BtCancel = new TZdBitBtn(this);
    BtCancel->setText(QStringLiteral("取消"));
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    buttons->addWidget(BtPrior);
    buttons->addWidget(BtNext);
    buttons->addWidget(BtCancel);
    body->addLayout(buttons);

    // The handlers run inside guarded so that no exception escapes into Qt's event loop, which
    // does not support exceptions thrown from slots. Cancel only closes the form and goes without
    // it.
    ConnectAction(this, BtNext, &QPushButton::clicked,
                  [this] { guarded([this] { BtNextClick(); }); });
    ConnectAction(this, BtPrior, &QPushButton::clicked,
                  [this] { guarded([this] { BtPriorClick(); }); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { close(); });
    ConnectAction(this, BtSaveTemplate, &QPushButton::clicked,
                  [this] { guarded([this] { BtSaveTemplateClick(); }); });
    ConnectAction(this, BtDeleteTemplate, &QPushButton::clicked,
                  [this] { guarded([this] { BtDeleteTemplateClick(); }); });
    resize(760, 480);
}

TFrmImportData::~TFrmImportData() = default;

// Gives each form and grid pair its own mapping file: form FrmClientGsPriceData with grid DBGrid1
// becomes bmp/FrmClientGsPriceData-DBGrid1 under the base directory, without an extension. Every
// other character turns into one underscore, so \"../x\" becomes \"___x\" and cannot lead out of
// the folder.
QString TFrmImportData::TemplatePath(const QString& formName, const QString& gridName) {
    // Only letters, digits, '-' and '_' reach the file name.
    QString name = formName + QLatin1Char('-') + gridName;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return Paths::baseDir() + QStringLiteral("/bmp/") + name;
}

// Prefills the transfer page with the names that runTransfer stored after its last successful
// steps; a key not yet in the file gives an empty edit.
void TFrmImportData::InitFormAfterLook() {
    TFrmDlgBase::InitFormAfterLook();
    const QString ini = importIni();
    EditTable1->setText(
        zdlib::ReadIniValue(ini, kIniSection, QStringLiteral("第一表"), QString()).toString());
    EditTable2->setText(
        zdlib::ReadIniValue(ini, kIniSection, QStringLiteral("第二表"), QString()).toString());
    EditProc->setText(
        zdlib::ReadIniValue(ini, kIniSection, QStringLiteral("处理过程名"), QString()).toString());
}

// Runs on showing: returns to the source page, settles the grid and its template path, then builds
// the mapping. PrepareMapping has to come last, since it reads both TemplateFile and Grid.
void TFrmImportData::FormShow() {
    TFrmDlgBase::FormShow();
    PageControl1->setCurrentWidget(ImportType);
    // An explicitly assigned grid wins; the list's main grid is taken only when none was given.
    if (List && !Grid) Grid = List->DBGrid1;
    if (Grid) {
        // The form that holds the grid: the list, else the grid's outermost named holder.
        QString form = List ? List->objectName() : QString();
        for (QWidget* w = Grid->parentWidget(); form.isEmpty() && w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && (w->isWindow() || !w->parentWidget()))
                form = w->objectName();
        // The name found is part of the template's file name, so renaming the form or the grid
        // makes templates saved earlier unreachable. Without a grid TemplateFile is left as it
        // was, and while it is empty, saving a template does nothing.
        TemplateFile = TemplatePath(form, Grid->objectName());
    }
    PrepareMapping();
}

// Null when there is no grid or the grid has no data source; callers have to test the result
// before use.
db::DataSet* TFrmImportData::gridData() const {
    db::DataSource* source = Grid ? Grid->GetDataSource() : nullptr;
    return source ? source->dataSet() : nullptr;
}

// Rebuilds the mapping from scratch, dropping whatever was typed. A saved template takes
// precedence over the grid's fields, so columns added to the grid after saving do not appear until
// the template is deleted or saved anew. With neither a template nor a data set the mapping stays
// empty.
void TFrmImportData::PrepareMapping() {
    MemField.emptyTable();
    if (!TemplateFile.isEmpty() && QFileInfo::exists(TemplateFile)) {
        MemField.loadFromFile(TemplateFile);
        MemField.first();
        return;
    }
    db::DataSet* ds = gridData();
    if (!ds) return;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        // The two index fields are left out of the mapping whatever their letter case, so the user
        // is not offered them as import targets.
        const QString name = ds->field(i).fieldName();
        if (name.compare(QStringLiteral("ItemIndex"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("StockIndex"), Qt::CaseInsensitive) == 0)
            continue;
        TZdColumn* column = Grid->ColumnByFieldName(name);
        if (!column) continue;  // only fields the grid has a column for
        // The column's own spelling (PostgreSQL reports the field in lower case).
        MemField.appendRecord(
            {column->FieldName(), column->Title()->GetCaption(), QString(), QString(), QString()});
    }
    MemField.first();
}

// Reads the sheet into MemData with the given number of columns. False means the wizard must not
// go on: a count was refused, the file could not be read, or the import itself reported failure.
// The three counts are checked before MemData is touched, so a mistyped number does not cost the
// rows already loaded.
bool TFrmImportData::readExcel(int columns) {
    const QString path = EditFile->text();
    int startRow = 0, rowCount = 0, startCol = 0;
    if (!editCount(this, EditStartRow, QStringLiteral("开始行"), startRow) ||
        !editCount(this, EditRowCount, QStringLiteral("估计行数"), rowCount,
                   zdlib::kZdMaxSheetRows) ||
        !editCount(this, EditStartCol, QStringLiteral("开始列"), startCol))
        return false;
    // The next sheet brings its own columns, so the old definitions are cleared, and the table is
    // closed before they change.
    MemData.close();
    MemData.fieldDefs().clear();
    bool ok = true;
    try {
        ok = zdlib::ImportExcelSheet(
            path, qMax(1, startRow), MemData, rowCount, columns,
            [this](const QString& text) { ui::ShowMessage(QStringLiteral("提示"), text, this); });
    } catch (const office::OfficeError& e) {
        ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("文件读取失败：%1").arg(e.message()),
                        this);
        return false;
    }
    // The estimate of rows is what is read.
    firstDataRow_ = qMax(1, startRow) + 1;
    return ok;
}

// Fills MemData according to the chosen kind. A missing or empty path returns false without a
// message, and this holds for the system's own format too, although that branch reads nothing from
// the file.
bool TFrmImportData::loadSource() {
    const QString path = EditFile->text();
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    if (RbExcel->isChecked()) {
        int colCount = 0;
        if (!editCount(this, EditColCount, QStringLiteral("估计列数"), colCount)) return false;
        if (!readExcel(colCount)) return false;
    } else if (RbDbf->isChecked()) {
        try {
            zdlib::ImportDbfTable(path, MemData);
        } catch (const office::OfficeError& e) {
            ui::ShowMessage(QStringLiteral("提示"),
                            QStringLiteral("文件读取失败：%1").arg(e.message()), this);
            return false;
        }
        // A dBASE table keeps its field names in its header, not in a row, so its first record is
        // row 1, where an Excel sheet starts at 2 or later.
        firstDataRow_ = 1;
    }
    // "本系统格式" reads nothing: the wizard goes on with the rows it holds.
    if (MemData.active()) MemData.first();
    return true;
}

// Moves one page forward; the action depends on the page being left. The source page must load
// before the preview opens, and Next on the mapping page does not turn a page but starts the
// import, which closes the wizard when it succeeds.
void TFrmImportData::BtNextClick() {
    QWidget* page = PageControl1->currentWidget();
    if (page == ImportType) {
        if (!loadSource()) return;
        // The mapping's source column offers exactly the fields just loaded, so the list is
        // refilled on each pass: another file may bring other names. Choices already made in the
        // mapping are not checked against it.
        QStringList names;
        for (int i = 0; i < MemData.fieldCount(); ++i) names << MemData.field(i).fieldName();
        if (TZdColumn* pick = DBGridField->ColumnByFieldName(QStringLiteral("SFieldName")))
            pick->SetPickList(names);
        for (int i = 0; i < DBGridData->Columns()->Count(); ++i)
            DBGridData->Columns()->GetColumn(i)->SetWidth(130);
        PageControl1->setCurrentWidget(PreData);
    } else if (page == PreData) {
        PageControl1->setCurrentWidget(SetField);
    } else if (page == SetField) {
        runImport();
    } else if (page == Importtosql) {
        runTransfer();
    }
}

// Goes one page back; on the source and transfer pages it does nothing. The result of the repeated
// read is not used, so the page turns even when the read fails, and Next loads the source again
// with the estimated column count.
void TFrmImportData::BtPriorClick() {
    QWidget* page = PageControl1->currentWidget();
    if (page == PreData) {
        // The Excel file is read again, a hundred columns wide (a file that
        // cannot be read is told); a dBASE or own-format source is no sheet
        // and keeps the rows it gave.
        if (RbExcel->isChecked()) readExcel(100);
        PageControl1->setCurrentWidget(ImportType);
    } else if (page == SetField) {
        PageControl1->setCurrentWidget(PreData);
    }
}

void TFrmImportData::BtSaveTemplateClick() {
    if (TemplateFile.isEmpty()) return;
    // A row still being edited is not part of the stored rows yet; posting it first puts the last
    // typed cell into the template.
    if (MemField.state() != db::DataSetState::Browse) MemField.post();
    // Creates the template folder on first use; mkpath succeeds when it already exists.
    QDir().mkpath(QFileInfo(TemplateFile).absolutePath());
    MemField.saveToFile(TemplateFile, zdlib::mtfSaveData);
}

void TFrmImportData::BtDeleteTemplateClick() {
    if (!TemplateFile.isEmpty() && QFileInfo::exists(TemplateFile)) QFile::remove(TemplateFile);
    // With the file gone, this falls back to the grid's fields and so also clears mapping entries
    // that were never saved.
    PrepareMapping();
}

// Finishes the mapping page. Mode \"Share\" with one of the four master tables goes through
// importKeyed, mode \"Rct\" appends to the grid's data set, and otherwise just the shown data is
// read again. The wizard closes at the end unless the keyed import stops or an exception leaves
// early.
void TFrmImportData::runImport() {
    // Posts the mapping row under edit, because the loops below move through MemField and read the
    // stored values.
    if (MemField.state() != db::DataSetState::Browse) MemField.post();
    const bool keyed = Mode == QStringLiteral("Share") &&
                       QStringList{QStringLiteral("Goods"), QStringLiteral("Client"),
                                   QStringLiteral("Supplier"), QStringLiteral("Operationer")}
                           .contains(TargetTable);
    ImportRules rules;
    if (keyed && List && List->ImportRulesOf(rules)) {
        // The rows are copied out of MemField so that the import does not depend on its cursor.
        // `code` below points into this list, so nothing may be added or removed once it is set.
        QList<ImportField> mapping;
        // The first mapping row of the code names its source field.
        const ImportField* code = nullptr;
        rules.codeTitle = QStringLiteral("编码");
        for (MemField.first(); !MemField.eof(); MemField.next()) {
            // Names are trimmed because they are looked up, while the prefix and the default are
            // taken as typed, since blanks in them may be meant.
            ImportField f;
            f.FieldName = MemField.fieldByName(QStringLiteral("FieldName")).asString().trimmed();
            f.CFieldName = MemField.fieldByName(QStringLiteral("CFieldName")).asString().trimmed();
            f.PreValue = MemField.fieldByName(QStringLiteral("PreValue")).asString();
            f.SFieldName = MemField.fieldByName(QStringLiteral("SFieldName")).asString().trimmed();
            f.DefaultValue = MemField.fieldByName(QStringLiteral("DefaultValue")).asString();
            mapping << f;
        }
        for (const ImportField& f : mapping)
            if (!code && f.FieldName.compare(QStringLiteral("Id"), Qt::CaseInsensitive) == 0)
                code = &f;
        // The code's caption in the mapping replaces the preset title, so the rules carry the
        // wording the user sees in the grid.
        if (code && !code->CFieldName.isEmpty()) rules.codeTitle = code->CFieldName;
        // Without a source field of the code there is nothing keyed to import:
        // the list is read again and the wizard closes.
        if (code && !code->SFieldName.isEmpty() && !importKeyed(rules, mapping)) return;
    }
    if (Mode.compare(QStringLiteral("Rct"), Qt::CaseInsensitive) == 0) {
        runAppend();
    } else if (List && List->ADOqData->active()) {
        // The list shows what was imported.
        List->ADOqData->requery();
        List->RefreshCount();
    } else if (db::DataSet* ds = gridData(); ds && ds->active()) {
        // Without an open list the grid's own data set is closed and opened again, which runs its
        // query anew.
        ds->close();
        ds->open();
    }
    close();
}

// Writes the loaded rows as keyed records and returns true when all went through. List must not be
// null; runImport has tested it. The outcome stays in LastResult and Imported for whoever opened
// the wizard.
bool TFrmImportData::importKeyed(const ImportRules& rules, const QList<ImportField>& mapping) {
    const bool overwrite = ChkOverwrite->isChecked();
    // Adding needs the add right in any case, and overwriting needs the edit right on top. Both
    // are checked before the first row is written, so a refusal leaves the data unchanged.
    if (!CheckRight(List->ModuleCode, QStringLiteral("Radd"), true)) return false;
    if (overwrite && !CheckRight(List->ModuleCode, QStringLiteral("Redit"), true)) return false;
    // The loaded rows, written one by one. The sheet's columns are read
    // from the first whatever "开始列：" says: the mapping names the
    // fields it takes.
    const ImportRows rows = RowsOfTable(MemData, 0, firstDataRow_);
    LastResult = ImportKeyedRows(DMData().ADOConnection1(), rules, rows, mapping, overwrite,
                                 [this](int row, int count) {
                                     // At least 1, because a QProgressBar whose minimum and
                                     // maximum are both 0 shows a busy animation instead of
                                     // progress.
                                     ProgressBar1->setMaximum(qMax(1, count));
                                     ProgressBar1->setValue(row);
                                 });
    Imported = LastResult.ok();
    if (Imported) return true;
    // Stopped: the rows before stay, and the list shows them; the wizard
    // stays on the mapping.
    if (List->ADOqData->active()) {
        List->ADOqData->requery();
        List->RefreshCount();
    }
    ui::ShowError(ImportResultMessage(LastResult), this);
    return false;
}

// Appends each loaded row to the grid's open data set, field by field as mapped. Returns without a
// word when the target or the source is not open.
void TFrmImportData::runAppend() {
    db::DataSet* target = gridData();
    if (!target || !target->active() || !MemData.active()) return;
    struct Mapped {
        db::Field* field;
        QString source, prefix, fallback;
    };
    // Target fields are looked up once, ahead of the row loop. A mapping row whose field the
    // target does not have, such as one from an older template, is dropped here.
    QList<Mapped> mapped;
    for (MemField.first(); !MemField.eof(); MemField.next())
        if (db::Field* f = target->findField(
                MemField.fieldByName(QStringLiteral("FieldName")).asString().trimmed()))
            mapped << Mapped{
                f, MemField.fieldByName(QStringLiteral("SFieldName")).asString().trimmed(),
                MemField.fieldByName(QStringLiteral("PreValue")).asString(),
                MemField.fieldByName(QStringLiteral("DefaultValue")).asString()};
    ProgressBar1->setMaximum(qMax(1, MemData.recordCount()));
    int row = 0;
    for (MemData.first(); !MemData.eof(); MemData.next()) {
        ProgressBar1->setValue(++row);
        target->append();
        try {
            for (const Mapped& m : mapped) {
                // A mapping row without a source field, or with one the loaded file lacks, is
                // still used: its value then comes from the prefix or the default.
                const db::Field* from = m.source.isEmpty() ? nullptr : MemData.findField(m.source);
                // Prefix \"A\" and source \"12\" give \"A12\". An empty source without a prefix
                // takes the default, but with prefix \"A\" the value is \"A\", so the default does
                // not apply. When the default is blank too, the field is skipped and keeps what
                // the append gave it.
                QString value = m.prefix + (from ? from->asString() : QString());
                if (value.trimmed().isEmpty()) value = m.fallback;
                if (value.trimmed().isEmpty()) continue;
                m.field->setAsString(value);
                // The form's own handling of typed text.
                if (m.field->OnSetText) m.field->OnSetText(*m.field, m.field->text());
            }
            target->post();
        } catch (...) {
            // The rows posted before stay; this one goes.
            if (target->state() == db::DataSetState::Insert) target->cancel();
            // Passed on to guarded, which tells the user; runImport is left before its close(), so
            // the wizard stays open on the mapping.
            throw;
        }
    }
}

// Copies up to two dBASE files into database tables and then runs the named procedure. The steps
// are not undone together: when the second file fails, the first table is already written and its
// name stored.
void TFrmImportData::runTransfer() {
    db::Connection& conn = DMData().ADOConnection1();
    const QString ini = importIni();
    struct Pair {
        QLineEdit* file;
        QLineEdit* table;
        const char* missing;
        const char* key;
    };
    for (const Pair& p : {Pair{EditFile1, EditTable1, "目标一表名请先输入！", "第一表"},
                          Pair{EditFile2, EditTable2, "目标二表名请先输入！", "第二表"}}) {
        // A pair without a file is simply left out; only a file without a table name draws a
        // message.
        if (p.file->text().trimmed().isEmpty()) continue;
        const QString table = p.table->text().trimmed();
        if (table.isEmpty()) {
            // Told, and the transfer goes on with what follows.
            ui::ShowMessage(QStringLiteral("提示"), QString::fromUtf8(p.missing), this);
            continue;
        }
        zdlib::TZdMemTable rows;
        zdlib::ImportDbfTable(p.file->text().trimmed(), rows);
        // A table of the account set itself is refused (DbError naming it).
        zdlib::CreateSqlTableFromDataSet(conn, rows, table, [](const QString&) { return true; });
        // Stored after the table was created, so the next session is offered names that worked,
        // not ones that failed.
        zdlib::WriteIniString(ini, kIniSection, QString::fromUtf8(p.key), table);
    }
    const QString proc = EditProc->text().trimmed();
    if (!proc.isEmpty()) {
        // Stored procedures exist on the PostgreSQL side only. On SQLite the user is told and the
        // method ends here: the tables copied above stay, while the procedure name is not stored
        // and the completion message is not shown.
        if (!conn.dialect().isPostgres()) {
            ui::ShowMessage(
                QStringLiteral("提示"),
                QStringLiteral("本帐套是SQLite数据库，没有存储过程，处理过程“%1”没有执行。")
                    .arg(proc),
                this);
            return;
        }
        CallAfterImport(conn, proc);
        zdlib::WriteIniString(ini, kIniSection, QStringLiteral("处理过程名"), proc);
    }
    ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("操作完成"), this);
}

// Runs a button's action and turns what it throws into a message. SilentAbort is swallowed without
// one, as it ends an action on purpose. The catch order matters: the first matching clause wins,
// so the general std::exception has to stay last or it could take errors meant for the specific
// clauses.
void TFrmImportData::guarded(const std::function<void()>& action) {
    // No error leaves a button's handler: the user is told and the wizard stays.
    try {
        action();
    } catch (const SilentAbort&) {
    } catch (const db::DbError& e) {
        // The platform's error box, with the reason in the system's words
        // (the engine's own go to the log).
        ReportActionFailure(e, this);
    } catch (const Refusal& e) {
        ui::ShowMessage(QStringLiteral("提示"), e.message(), this);
    } catch (const std::exception& e) {
        ui::ShowMessage(QStringLiteral("提示"), db::UserTextOf(e), this);
    }
}

// Opens the wizard modally for a list. The fields are set before ExecModal because showing the
// form runs FormShow, which reads List and Grid. The list may be null; the wizard then has neither
// parent nor grid, and its mapping starts empty.
void RunImportWizard(TMDIBaseData* list, const QString& mode, const QString& target) {
    auto* wizard = new TFrmImportData(list);
    wizard->List = list;
    wizard->Grid = list ? list->DBGrid1 : nullptr;
    wizard->Mode = mode;
    wizard->TargetTable = target;
    wizard->PageControl1->setCurrentWidget(wizard->ImportType);
    ui::ExecModal(wizard);
}

}  // namespace erp::master

/*
 * Edits goods items and lists them for searching, printing and deleting. GoodsEditConfig describes
 * the fields once for both forms, and the edit dialog adds what that description does not cover:
 * category, supplier and picture. These travel from the row into the controls in loadRowExtras and
 * back in SaveData, with AfterPost writing the picture separately when the row has no picture
 * field. The list form turns the tree selection and the search text into one condition, and keeps
 * its SQL and values for printing as well.
 */
#include "master/uGoodsData.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/JpegCodec.h"
#include "master/core/GoodsRows.h"
#include "master/core/Partners.h"
#include "master/core/SortTrees.h"
#include "master/uFindData.h"
#include "master/uGoodsBmp.h"
#include "master/uSortData.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"

namespace erp::master {

namespace {
// Tree items keep their category code under this role, while the visible text is the name. The
// root item holds 00.
constexpr int kGoodsSortRole = Qt::UserRole + 1;

MasterField goodsField(const char* field, const char* label,
                       MasterField::Kind kind = MasterField::Text, const char* name = nullptr) {
    // A null name leaves the control name empty; the entries for Id and Name pass one.
    return {QString::fromLatin1(field),
            QString::fromUtf8(label),
            kind,
            {},
            name ? QString::fromLatin1(name) : QString()};
}
}  // namespace

MasterEditConfig GoodsEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Goods");
    c.caption = QStringLiteral("商品信息");
    c.kind = MasterKind::Goods;
    c.codeMaxBytes = 30;
    c.required = {QStringLiteral("Id"), QStringLiteral("Name")};
    c.requiredMessage = QStringLiteral("商品编码和名称必须填写！");
    c.lengthMessage = QStringLiteral("商品编码不能超过30位！");
    c.duplicateMessage = QStringLiteral("该商品已有重码！请重新录入");
    c.addDuplicateEmptiesCode = false;  // the code stays, with the focus
    c.validationByInfo = true;
    using K = MasterField;
    // Built apart from the list below because it also needs its choices and the unchosen start for
    // a new row.
    MasterField prop = goodsField("GoodsProp", "存货属性:", K::Choice);
    prop.items = {QStringLiteral("外购或自制"), QStringLiteral("外购"), QStringLiteral("自制"),
                  QStringLiteral("非外购自制")};
    prop.newRowUnchosen = true;  // a new item has no attribute until one is chosen
    // ArrangeFieldColumns({15}) in the dialog's constructor depends on this order. Counted from 0,
    // entries 0 to 14 run from Id to BatchPrice and entry 15 is SalePrice1, so adding or moving a
    // field means checking that number.
    c.fields = {goodsField("Id", "商品编码:", K::Text, "EditCode"),
                goodsField("Id1", "商品简码:"),
                goodsField("Name", "商品名称:", K::Text, "EditName"),
                goodsField("Model", "商品型号:"),
                goodsField("Standard", "商品规格:"),
                goodsField("Unit", "计量单位(小):"),
                goodsField("Unit1", "辅助单位(大):"),
                goodsField("QtyRate", "转换比例:", K::Number),
                goodsField("Package", "包  装:"),
                goodsField("Positions", "货  位:"),
                goodsField("Factory", "产  地:"),
                goodsField("Barcode", "条形码:"),
                goodsField("InPrice", "进货参考价:", K::Number),
                goodsField("SinglePrice", "零售参考价:", K::Number),
                goodsField("BatchPrice", "批发参考价:", K::Number),
                goodsField("SalePrice1", "销售参考价1:", K::Number),
                goodsField("SalePrice2", "销售参考价2:", K::Number),
                goodsField("SalePrice3", "销售参考价3:", K::Number),
                goodsField("SalePrice4", "销售参考价4:", K::Number),
                goodsField("SalePrice5", "销售参考价5:", K::Number),
                goodsField("MaxQuantity", "最高库存:", K::Number),
                goodsField("MinQuantity", "最低库存:", K::Number),
                goodsField("LimitDay", "滞销期限(天):", K::Integer),
                prop,
                goodsField("OrdInDay", "提前购制天数:", K::Integer),
                goodsField("Remarks", "备  注:"),
                goodsField("IsStop", "停用", K::Check)};
    // The prices, the stock limits and the lead time are 0 when left empty; the slow-moving
    // limit and the conversion rate have no such rule.
    for (MasterField& f : c.fields)
        f.zeroWhenLeftEmpty =
            (f.kind == MasterField::Number && f.field != QStringLiteral("QtyRate")) ||
            f.field == QStringLiteral("OrdInDay");
    // A copy starts with no open order quantities of its own.
    c.copyFields = {
        QStringLiteral("Name"),         QStringLiteral("Id1"),        QStringLiteral("Unit"),
        QStringLiteral("SortCode"),     QStringLiteral("SortName"),   QStringLiteral("InPrice"),
        QStringLiteral("Factory"),      QStringLiteral("Remarks"),    QStringLiteral("MaxQuantity"),
        QStringLiteral("MinQuantity"),  QStringLiteral("BatchPrice"), QStringLiteral("SinglePrice"),
        QStringLiteral("SalePrice1"),   QStringLiteral("SalePrice2"), QStringLiteral("SalePrice3"),
        QStringLiteral("SalePrice4"),   QStringLiteral("SalePrice5"), QStringLiteral("Package"),
        QStringLiteral("Positions"),    QStringLiteral("AvePrice"),   QStringLiteral("Supplier"),
        QStringLiteral("SupplierName"), QStringLiteral("Barcode")};
    return c;
}

// Adds category, supplier and picture below the configured fields. Both edits follow one rule: the
// text is the name and the tooltip is the code. SaveData stores the two separately, so code that
// changes one has to set the other.
TFrmGoodsDataEdit::TFrmGoodsDataEdit(QWidget* parent) : TFrmMasterEdit(GoodsEditConfig(), parent) {
    setObjectName(QStringLiteral("FrmGoodsDataEdit"));
    auto* side = new QVBoxLayout;
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(QStringLiteral("商品类别:"), Panel1));
    EditSort = new QLineEdit(Panel1);
    EditSort->setObjectName(QStringLiteral("EditSort"));
    sortRow->addWidget(EditSort, 1);
    BtSort = new QPushButton(QStringLiteral("..."), Panel1);
    BtSort->setObjectName(QStringLiteral("BtSort"));
    BtSort->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    // Without focus the button is skipped by Tab and the cursor stays in the edit, where OnPickKey
    // offers the same action by keyboard.
    BtSort->setFocusPolicy(Qt::NoFocus);
    sortRow->addWidget(BtSort);
    side->addLayout(sortRow);
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(new QLabel(QStringLiteral("供应商:"), Panel1));
    EditSupplier = new QLineEdit(Panel1);
    EditSupplier->setObjectName(QStringLiteral("EditSupplier"));
    supplierRow->addWidget(EditSupplier, 1);
    BtSupplier = new QPushButton(QStringLiteral("..."), Panel1);
    BtSupplier->setObjectName(QStringLiteral("BtSupplier"));
    BtSupplier->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    BtSupplier->setFocusPolicy(Qt::NoFocus);
    supplierRow->addWidget(BtSupplier);
    side->addLayout(supplierRow);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("双击放大"));
    Image1->setFixedSize(200, 160);
    Image1->setFrameShape(QFrame::Box);
    // The preview is stretched to the fixed 200 by 160, so large pictures do not enlarge the
    // dialog.
    Image1->setScaledContents(true);
    side->addWidget(Image1);
    auto* pictureButtons = new QHBoxLayout;
    BtLinkPicture = new QPushButton(QStringLiteral("连接图片"), Panel1);
    BtLinkPicture->setObjectName(QStringLiteral("BtLinkPicture"));
    BtClearPicture = new QPushButton(QStringLiteral("取消图片"), Panel1);
    BtClearPicture->setObjectName(QStringLiteral("BtClearPicture"));
    BtZoomPicture = new QPushButton(QStringLiteral("放大图片"), Panel1);
    BtZoomPicture->setObjectName(QStringLiteral("BtZoomPicture"));
    pictureButtons->addWidget(BtLinkPicture);
    pictureButtons->addWidget(BtClearPicture);
    pictureButtons->addWidget(BtZoomPicture);
    side->addLayout(pictureButtons);
    side->addStretch();
    // The category and the picture follow the fields.
    static_cast<QFormLayout*>(Panel1->layout())->addRow(side);

    ConnectAction(this, BtSort, &QPushButton::clicked, [this] { BtSortClick(); });
    ConnectAction(this, BtSupplier, &QPushButton::clicked, [this] { BtSupplierClick(); });
    OnPickKey(EditSort, [this] { BtSortClick(); });
    OnPickKey(EditSupplier, [this] { BtSupplierClick(); });
    ConnectAction(this, BtClearPicture, &QPushButton::clicked, [this] { ClearPicture(); });
    ConnectAction(this, BtZoomPicture, &QPushButton::clicked, [this] { BtZoomPictureClick(); });
    OnDoubleClick(Image1, [this] { BtZoomPictureClick(); });
    ConnectAction(this, BtLinkPicture, &QPushButton::clicked, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("查找相片"),
            QCoreApplication::applicationDirPath() + QStringLiteral("/Bmp"),
            QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                           "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
        // A cancelled file dialog gives an empty path, and the present picture stays.
        if (!path.isEmpty()) LoadPictureFile(path);
    });
    AddNote(QStringLiteral("QtyRate"), QStringLiteral(" 辅助单位  =计量单位 * 转换比例"));
    // Two columns of fields and the category, supplier and picture beside them.
    ArrangeFieldColumns({15});
    resize(sizeHint());
}

namespace {

// The picture of a kind (1 bitmap, 2 JPEG) from its bytes; null when the bytes
// are not a picture of that kind or claim too many pixels (`tooLarge`).
QImage goodsPicture(int kind, const QByteArray& data, QString* error = nullptr,
                    bool* tooLarge = nullptr) {
    // For JPEG data the decoder fills error and tooLarge itself; the checks below are for bitmaps.
    if (kind == 2) return DecodeJpeg(data, error, tooLarge);
    if (kind != 1 || data.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "bmp");
    // The size comes from the header, so an oversized bitmap is turned down before memory for its
    // pixels is taken.
    const QSize size = reader.size();
    // The product is computed in 64 bits: 50000 by 50000 is 2500000000, which is more than a
    // 32-bit int can hold.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxJpegPixels) {
        if (tooLarge) *tooLarge = true;
        // The message counts in units of ten thousand pixels, hence the division: a limit of
        // 25000000 would read as 2500.
        if (error)
            *error = QStringLiteral("图片超过%1万像素，不能连接").arg(kMaxJpegPixels / 10000);
        return {};
    }
    // A bitmap whose header gives no valid size also gets here; read returns a null image if it
    // cannot decode it.
    return reader.read();
}

}  // namespace

// Takes a picture file into the dialog. The file is checked for size, kind and content before any
// member changes, so a false result leaves the previous picture in place. Nothing is stored in the
// database until the item is saved.
bool TFrmGoodsDataEdit::LoadPictureFile(const QString& path) {
    QFile file(path);
    // 20 shifted left by 20 bits is 20971520 bytes, the 20 MB named in the message.
    constexpr qint64 kMaxPictureFile = 20LL << 20;
    if (file.size() > kMaxPictureFile) {
        ShowInfo(QStringLiteral("图片文件超过20 MB，不能连接!"), this);
        return false;
    }
    // The kind follows the file's extension.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is in lower case by now, so PHOTO.JPG gives 2, while a png file gives 0.
    const int kind = suffix == QStringLiteral("bmp")                                       ? 1
                     : suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg") ? 2
                                                                                           : 0;
    QByteArray data;
    // Kind 0 is not read at all; goodsPicture then returns a null image and the format message
    // appears.
    if (kind != 0 && file.open(QIODevice::ReadOnly)) data = file.read(kMaxPictureFile);
    QString error;
    bool tooLarge = false;
    if (goodsPicture(kind, data, &error, &tooLarge).isNull()) {
        // A picture with too many pixels gets its own message; other failures share the one about
        // the format.
        ShowInfo(tooLarge ? error + QLatin1Char('!')
                          : QStringLiteral("只能连接JPEG或BMP格式的图片(*.jpg;*.jpeg;*.bmp),"
                                           "该文件不是这样的图片!"),
                 this);
        return false;
    }
    // The file's own bytes are kept and not a re-encoded image, so data and kind must be set
    // together.
    PictureData = data;
    PictureKind = kind;
    // Tells AfterPost that the picture has to be written.
    pictureChanged_ = true;
    ShowPicture();
    return true;
}

// Decodes the stored bytes anew on each call and drops the error text; kind 0 gives a null image.
QImage TFrmGoodsDataEdit::PictureImage() const {
    return goodsPicture(PictureKind, PictureData);
}

void TFrmGoodsDataEdit::ClearPicture() {
    PictureData.clear();
    // Kind 0 is what removes the picture: SaveData stores it in isbmp, and loadRowExtras then
    // reads no picture for the row.
    PictureKind = 0;
    ShowPicture();
}

void TFrmGoodsDataEdit::ShowPicture() {
    const QImage image = PictureImage();
    // A null image becomes an empty pixmap, which wipes the picture shown before.
    Image1->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void TFrmGoodsDataEdit::BtZoomPictureClick() {
    TFrmGoodsBmp viewer(this);
    // With no picture the viewer still opens and shows an empty area.
    viewer.SetPicture(PictureImage());
    ui::ExecModal(&viewer);
}

void TFrmGoodsDataEdit::BtSortClick() {
    TFrmGoodsSort picker(this);
    picker.PickMode = 1;
    ui::ExecModal(&picker);
    // Name and code are set together, because SaveData takes SortName from the text and SortCode
    // from the tooltip.
    EditSort->setText(picker.SelectedName);
    EditSort->setToolTip(picker.SelectedCode);
    EditSort->setFocus();
}

void TFrmGoodsDataEdit::SetSupplier(const QString& code, const QString& name) {
    EditSupplier->setText(name);
    EditSupplier->setToolTip(code);
}

void TFrmGoodsDataEdit::BtSupplierClick() {
    TFrmFindSupplier lookup(this);
    // The lookup starts from the present supplier's code, which is held in the tooltip.
    lookup.SelectedId = EditSupplier->toolTip();
    ui::ExecModal(&lookup);
    // An empty code leaves the supplier as it was.
    if (!lookup.SelectedId.isEmpty()) {
        QString name = lookup.SelectedName;
        if (name.isEmpty())  // a layout of one column gives no name
            name = PartnerName(DMData().ADOConnection1(), lookup.SelectedId);
        SetSupplier(lookup.SelectedId, name);
    }
    EditSupplier->setFocus();
}

// Fills both edits from the row, text and tooltip alike. Loading a row and copying the last record
// share it, and the values are trimmed so that padding is not saved back.
void TFrmGoodsDataEdit::showRowSortAndSupplier() {
    db::DataSet* ds = EditDataSet();
    SetSupplier(ds->fieldByName(QStringLiteral("Supplier")).asString().trimmed(),
                ds->fieldByName(QStringLiteral("SupplierName")).asString().trimmed());
    EditSort->setText(ds->fieldByName(QStringLiteral("SortName")).asString().trimmed());
    EditSort->setToolTip(ds->fieldByName(QStringLiteral("SortCode")).asString().trimmed());
}

void TFrmGoodsDataEdit::loadRowExtras() {
    showRowSortAndSupplier();
    db::DataSet* ds = EditDataSet();
    const int kind = int(ds->fieldByName(QStringLiteral("isbmp")).asInteger());
    // Emptied first, so a row without a picture does not keep the bytes of the row shown before.
    PictureData.clear();
    if (kind == 1 || kind == 2) {
        // The goods list reads no pictures: the row's picture is read now.
        if (const db::Field* f = ds->findField(QStringLiteral("PhotoBmp")))
            PictureData = f->value().toByteArray();
        else
            PictureData = ReadGoodsPicture(DMData().ADOConnection1(),
                                           ds->fieldByName(QStringLiteral("Id")).asString());
    }
    // A row marked 1 or 2 whose bytes are missing counts as having no picture, so PictureKind is
    // nonzero only when there is data.
    PictureKind = PictureData.isEmpty() ? 0 : kind;
    // What was just read is already stored, so saving other fields does not write the picture
    // again.
    pictureChanged_ = false;
    ShowPicture();
}

// Runs the base first and then fills the extra controls: a new item (EditMode 1) starts with the
// preset category, no supplier and no picture, and an existing one shows its row's values.
void TFrmGoodsDataEdit::FormShow() {
    TFrmMasterEdit::FormShow();
    if (EditMode == 1) {
        EditSort->setText(PresetSortName);
        EditSort->setToolTip(PresetSortCode);
        SetSupplier(QString(), QString());
        ClearPicture();
    } else {
        loadRowExtras();
    }
}

void TFrmGoodsDataEdit::ShowRow() {
    loadRowExtras();
}

void TFrmGoodsDataEdit::PrepareNewRow(bool afterSave) {
    TFrmMasterEdit::PrepareNewRow(afterSave);
    // The prices and stock limits start at 0; the conversion rate is typed or left empty.
    EditDataSet()->fieldByName(QStringLiteral("QtyRate")).clear();
    EditDataSet()->fieldByName(QStringLiteral("IsHotPrice")).setAsInteger(0);
    // When the dialog goes on to another new item after a save, the extra controls still show the
    // saved one. For the first new item FormShow sets them.
    if (afterSave) {
        EditSort->setText(PresetSortName);
        EditSort->setToolTip(PresetSortCode);
        SetSupplier(QString(), QString());
        // The picture stays shown, and the next save stores it for the new item.
        pictureChanged_ = PictureKind != 0;
    }
}

// The category and supplier edits must be refilled after the copy. SaveData writes from the
// controls to the row, so leaving the old texts there would overwrite the copied values.
void TFrmGoodsDataEdit::CopyLastRecord() {
    TFrmMasterEdit::CopyLastRecord();
    showRowSortAndSupplier();  // the copied category and supplier
}

// Moves everything from the controls into the row and then lets the base save it. The order
// matters: StoreControls comes before the search codes and LastInPrice, since both are worked out
// from values it has just stored.
bool TFrmGoodsDataEdit::SaveData() {
    db::DataSet* ds = EditDataSet();
    // A row in Browse state cannot take values, so it is put into edit; a row already being
    // inserted or edited is left in its state.
    if (ds->state() == db::DataSetState::Browse) ds->edit();
    // An empty lead time is no lead time.
    if (auto* lead = qobject_cast<QLineEdit*>(control(QStringLiteral("OrdInDay"))))
        if (lead->text().trimmed().isEmpty()) lead->setText(QStringLiteral("0"));
    StoreControls();
    // The tooltips carry the codes and the texts the names.
    ds->fieldByName(QStringLiteral("SortCode")).setAsString(EditSort->toolTip());
    ds->fieldByName(QStringLiteral("SortName")).setAsString(EditSort->text());
    ds->fieldByName(QStringLiteral("Supplier")).setAsString(EditSupplier->toolTip());
    ds->fieldByName(QStringLiteral("SupplierName")).setAsString(EditSupplier->text());
    // The codes are made from the name on each save, so they follow a renamed item. The finds on
    // PY, WB and WBH depend on them.
    const ImeCodes ime = GetImeCodes(ds->fieldByName(QStringLiteral("Name")).asString().trimmed());
    ds->fieldByName(QStringLiteral("PY")).setAsString(ime.PY);
    ds->fieldByName(QStringLiteral("WBH")).setAsString(ime.WBH);
    ds->fieldByName(QStringLiteral("WB")).setAsString(ime.WB);
    // A new item's last purchase price starts as its reference price: an InPrice of 12.5 gives a
    // LastInPrice of 12.5. Later edits do not touch it here.
    if (EditMode == 1)
        ds->fieldByName(QStringLiteral("LastInPrice"))
            .setAsFloat(ds->fieldByName(QStringLiteral("InPrice")).asFloat());
    // Where the row has a picture field, the bytes are saved with it; otherwise AfterPost writes
    // them.
    if (PictureKind != 0 && ds->findField(QStringLiteral("PhotoBmp")))
        ds->fieldByName(QStringLiteral("PhotoBmp")).setAsBytes(PictureData);
    // Stored even when it is 0, which is how a cleared picture is recorded.
    ds->fieldByName(QStringLiteral("isbmp")).setAsInteger(PictureKind);
    if (!TFrmMasterEdit::SaveData()) return false;
    // Reset only after a successful save, so that after a failed one the next attempt still writes
    // the picture.
    pictureChanged_ = false;
    return true;
}

void TFrmGoodsDataEdit::AfterPost() {
    TFrmMasterEdit::AfterPost();
    // On the goods list's rows, which hold no picture, a new picture is
    // written by itself, inside the save's transaction.
    db::DataSet* ds = EditDataSet();
    // A row with its own PhotoBmp field got the bytes in SaveData. The changed flag keeps a
    // picture that was only loaded from being written again with each save.
    if (PictureKind != 0 && pictureChanged_ && !ds->findField(QStringLiteral("PhotoBmp")))
        WriteGoodsPicture(DMData().ADOConnection1(),
                          ds->fieldByName(QStringLiteral("Id")).asString().trimmed(), PictureData);
}

TFrmGoodsData::TFrmGoodsData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmGoodsData"), QStringLiteral("Goods"), GoodsEditConfig(),
                     parent) {
    ReportFile = QStringLiteral("GoodsData.rmf");
    HelpPage = QStringLiteral("spzl.htm");
    importsFromSheet_ = true;
    // The edit dialog works on the list's own rows, which is why loadRowExtras and AfterPost
    // handle rows without a PhotoBmp field.
    EditsListRows = true;
    AddQuickFind(QStringLiteral("商品编码/名称/简码:"), EditFind, SbtFind,
                 [this] { SbtFindClick(); });
    auto* top = PanelTop->layout();
    BtSort = new QPushButton(QStringLiteral("分类编辑(&S)"), PanelTop);
    BtSort->setObjectName(QStringLiteral("BtSort"));
    BtSort->setToolTip(QStringLiteral("编辑类别,快捷键[Alt+A]"));
    top->addWidget(BtSort);
    SbtSort = new QPushButton(QStringLiteral("选择类别"), PanelTop);
    SbtSort->setObjectName(QStringLiteral("SbtSort"));
    SbtSort->setToolTip(QStringLiteral("选择类别"));
    top->addWidget(SbtSort);
    static_cast<QHBoxLayout*>(top)->addStretch();
    PanelTop->show();
    Tvtemp = new QTreeWidget(PanelLeft);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    PanelLeft->layout()->addWidget(Tvtemp);
    PanelLeft->show();
    // textEdited reports typing by the user but not setText, so the filter survives when
    // SbtSortClick fills in the text.
    ConnectAction(this, EditFind, &QLineEdit::textEdited, [this] { FindFilter.clear(); });
    ConnectAction(this, Tvtemp, &QTreeWidget::itemClicked, [this] { TvtempClick(); });
    ConnectAction(this, BtSort, &QPushButton::clicked, [this] {
        TFrmGoodsSort sorts(this);
        ui::ExecModal(&sorts);
    });
    ConnectAction(this, SbtSort, &QPushButton::clicked, [this] { SbtSortClick(); });
    resize(980, 560);
}

void TFrmGoodsData::SbtSortClick() {
    TFrmGoodsSort picker(this);
    picker.PickMode = 1;
    ui::ExecModal(&picker);
    EditFind->setText(picker.SelectedName);
    SbtFindClick();
}

// The starting list has no condition, is ordered by Id and stops at kGoodsListRows.
QString TFrmGoodsData::ListSql() const {
    return ListSelect({}, QStringLiteral("Id"), kGoodsListRows);
}

// Compares the statement now in the list with the starting one. While they are equal, the print
// gets the same row limit as the screen; after a find or a category click it returns 0.
int TFrmGoodsData::PrintRowLimit() const {
    return ListStatement() == ListSql() ? kGoodsListRows : 0;
}

void TFrmGoodsData::InitForm() {
    TFrmMasterList::InitForm();
    Tvtemp->clear();
    auto* root = new QTreeWidgetItem(Tvtemp, {QStringLiteral("全部")});
    // 00 marks the root as all goods, so the click and search handlers must treat it apart from
    // real categories.
    root->setData(0, kGoodsSortRole, QStringLiteral("00"));
    QHash<QString, QTreeWidgetItem*> nodes;
    for (const SortNode& row :
         ReadSortNodes(DMData().ADOConnection1(), SortLayout{QStringLiteral("GoodsSort")})) {
        // A parent code not yet in the hash puts the node under the root. Nesting therefore needs
        // parents before their children: a row 0101 with parent 01 finds its place only if 01 was
        // added earlier.
        auto* node = new QTreeWidgetItem(nodes.value(row.parent, root), {row.name});
        node->setData(0, kGoodsSortRole, row.code);
        nodes.insert(row.code, node);
    }
    root->setExpanded(true);
}

// Returns an empty string when nothing is selected and 00 for the root; callers have to handle
// both.
QString TFrmGoodsData::selectedSortCode() const {
    QTreeWidgetItem* node = Tvtemp->currentItem();
    return node ? node->data(0, kGoodsSortRole).toString() : QString();
}

std::unique_ptr<TFrmMasterEdit> TFrmGoodsData::createEdit() {
    auto dlg = std::make_unique<TFrmGoodsDataEdit>(this);
    const QString code = selectedSortCode();
    // Only a real category is preset. With no selection or the root, the new item starts without
    // one.
    if (!code.isEmpty() && code != QStringLiteral("00")) {
        dlg->PresetSortCode = code;
        dlg->PresetSortName = Tvtemp->currentItem()->text(0);
    }
    return dlg;
}

// Goods still in stock are refused before the base makes its own checks. Without a current item
// the stock test is skipped and the base decides.
bool TFrmGoodsData::CanDelete() {
    const QString id = CurrentId();
    if (!id.isEmpty() && GoodsHasStock(DMData().ADOConnection1(), id)) {
        ShowInfo(QStringLiteral("该商品还有库存数量,不能删除!"), this);
        return false;
    }
    return TFrmMasterList::CanDelete();
}

// Lists the goods of the clicked category; for the root the condition stays empty and the list
// covers all goods.
void TFrmGoodsData::TvtempClick() {
    RequireRight(QStringLiteral("Rbrow"));
    const QString code = selectedSortCode();
    QueryCondition condition;
    if (!code.isEmpty() && code != QStringLiteral("00"))
        condition = QueryCondition::inCategory(QStringLiteral("SortCode"), code);
    const QString where = ConditionSql(condition);
    const QVariantList params = condition.values();
    FindFilter = where;
    // The SQL text and its values come from the same condition and are kept together, so a print
    // selects the rows the list shows.
    PrintWhere = where;
    PrintParams = params;
    // Unlike ListSql, this passes no row limit, so a category is listed whole.
    OpenList(ListSelect(where, {}), params);
}

void TFrmGoodsData::BtFindClick() {
    RequireRight(QStringLiteral("Rbrow"));
    RunConditionFind();
}

// Combines the search text with the tree selection. With text abc and category 01, a row must
// contain abc in one of the eight columns and also belong to 01; with the text empty, the category
// alone decides.
void TFrmGoodsData::SbtFindClick() {
    RequireRight(QStringLiteral("Rbrow"));
    const QString text = EditFind->text();
    const QString code = selectedSortCode();
    QueryCondition condition;
    const QStringList all{QStringLiteral("Id"),    QStringLiteral("Id1"),
                          QStringLiteral("Model"), QStringLiteral("Standard"),
                          QStringLiteral("Name"),  QStringLiteral("WB"),
                          QStringLiteral("PY"),    QStringLiteral("WBH")};
    // With the root selected there is no category condition, and the text is looked for in six
    // columns, leaving out Model and Standard.
    if (code == QStringLiteral("00")) {
        condition = QueryCondition::containsAny(
            {QStringLiteral("Id"), QStringLiteral("Id1"), QStringLiteral("Name"),
             QStringLiteral("WB"), QStringLiteral("PY"), QStringLiteral("WBH")},
            text);
    } else {
        // An empty text adds no condition, so with nothing selected either, the condition stays
        // empty.
        if (!text.isEmpty()) condition = QueryCondition::containsAny(all, text);
        if (!code.isEmpty())
            condition &= QueryCondition::inCategory(QStringLiteral("SortCode"), code);
    }
    const QString where = ConditionSql(condition);
    const QVariantList params = condition.values();
    FindFilter = where;
    PrintWhere = where;
    PrintParams = params;
    OpenList(ListSelect(where, QString()), params);  // in the server's order
}

}  // namespace erp::master

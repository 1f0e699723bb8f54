/*
 * Edits a report template in a modal dialog where a tree, a drawn canvas and a column of editors
 * show the same template in memory. Bands and objects are known by their list indexes, so tree
 * order must equal template order, and a selection from any side goes through select(). Typed
 * edits go through applyProperties() and drags through setObjectGeometry(); both end in changed(),
 * which marks the template modified and redraws. The loading_ flag is raised while code fills
 * widgets, so their signals are not taken for user input. The file is written only by save().
 */
#include "platform/report/ReportDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "platform/report/ReportError.h"
#include "platform/ui/Dialogs.h"

namespace erp::report {

namespace {

// The switch has no default, so a compiler can warn when a new kind lacks a caption; a value
// outside the cases gives an empty string.
QString designerKindCaption(ObjectKind k) {
    switch (k) {
        case ObjectKind::Text:
            return QStringLiteral("文本");
        case ObjectKind::Line:
            return QStringLiteral("线条");
        case ObjectKind::Frame:
            return QStringLiteral("方框");
        case ObjectKind::Picture:
            return QStringLiteral("图片");
        case ObjectKind::Ellipse:
            return QStringLiteral("椭圆");
    }
    return {};
}

// Only a text shows its content after the kind, so applyProperties() must refresh the tree caption
// whenever the text is edited.
QString designerObjectCaption(const ReportObject& o) {
    QString s = designerKindCaption(o.kind);
    if (o.kind == ObjectKind::Text) s += QStringLiteral("：") + o.text;
    return s;
}

QString designerBandCaption(const ReportBand& b) {
    QString s = bandCaption(b.type);
    if (!b.dataset.isEmpty()) s += QStringLiteral("（%1）").arg(b.dataset);
    return s;
}

// Rounds to the nearest half millimetre by rounding the doubled value: 12.3 gives 24.6, then 25,
// then 12.5. Exact halves go away from zero, so 12.25 becomes 12.5 and -12.25 becomes -12.5.
double designerSnap(double mm) {
    return std::round(mm * 2.0) / 2.0;
}

// The step of 0.5 matches the grid of designerSnap(), while the one decimal still lets a user type
// positions between grid points. setRange() may move the initial value into the range, which is
// harmless because the constructor connects the signals only later.
QDoubleSpinBox* designerSpin(QWidget* parent, const char* name, double min, double max) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

}  // namespace

// ---------------------------------------------------------------- designer

ReportDesigner::ReportDesigner(ReportTemplate reportTemplate, QString path, QWidget* parent)
    : QDialog(parent), t_(std::move(reportTemplate)), path_(std::move(path)) {
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计"));

    // tool bar
    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, Enter pressed in a line edit clicks an auto-default button. Turning this
        // off keeps Enter in an editor from saving, adding or deleting something.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("BtSave", QStringLiteral("保存"), [this] { save(); });
    bandType_ = new QComboBox(this);
    bandType_->setObjectName(QStringLiteral("CbBandType"));
    // Each entry carries its band type as item data, so the order shown here is free and need not
    // follow the enum. The add button casts that data back to a BandType.
    for (BandType type : {BandType::Title, BandType::PageHeader, BandType::Master, BandType::Detail,
                          BandType::PageFooter, BandType::Summary})
        bandType_->addItem(bandCaption(type), int(type));
    bar->addWidget(bandType_);
    button("BtAddBand", QStringLiteral("加带区"),
           [this] { addBand(BandType(bandType_->currentData().toInt())); });
    button("BtDeleteBand", QStringLiteral("删带区"), [this] { deleteBand(); });
    button("BtAddText", QStringLiteral("文本"), [this] { addObject(ObjectKind::Text); });
    button("BtAddLine", QStringLiteral("线条"), [this] { addObject(ObjectKind::Line); });
    button("BtAddFrame", QStringLiteral("方框"), [this] { addObject(ObjectKind::Frame); });
    button("BtAddPicture", QStringLiteral("图片"), [this] { addObject(ObjectKind::Picture); });
    button("BtDeleteObject", QStringLiteral("删除对象"), [this] { deleteObject(); });
    bar->addStretch();
    button("BtExit", QStringLiteral("退出"), [this] { reject(); });

    // the tree of bands and objects
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeReport"));
    tree_->setHeaderLabel(QStringLiteral("带区和对象"));
    // A click or the arrow keys in the tree end here. Rebuilding the tree and select() itself also
    // change the current item; loading_ stops those from calling select() again, and a cleared
    // tree reports a null item.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (loading_ || !item) return;
        int band = item->data(0, Qt::UserRole).toInt();
        int object = item->data(0, Qt::UserRole + 1).toInt();
        select(band, object);
    });

    // the canvas
    canvas_ = new DesignCanvas(this);
    // The scroll area is not told to resize its widget, so the canvas keeps the size that
    // DesignCanvas::relayout() gives it and scroll bars appear when it is larger than the view.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("DesignArea"));
    scroll->setWidget(canvas_);
    scroll->setBackgroundRole(QPalette::Dark);

    // properties
    auto* props = new QWidget(this);
    auto* propsLayout = new QVBoxLayout(props);

    auto* bandBox = new QGroupBox(QStringLiteral("带区"), props);
    bandBox_ = bandBox;
    auto* bandForm = new QFormLayout(bandBox);
    bandHeight_ = designerSpin(bandBox, "EditBandHeight", 0, 2000);
    bandForm->addRow(QStringLiteral("高度"), bandHeight_);
    bandDataset_ = new QComboBox(bandBox);
    bandDataset_->setObjectName(QStringLiteral("CbBandDataset"));
    // Editable, so that a band can name a dataset that is not in the field list.
    bandDataset_->setEditable(true);
    bandForm->addRow(QStringLiteral("数据集"), bandDataset_);
    propsLayout->addWidget(bandBox);

    auto* objBox = new QGroupBox(QStringLiteral("对象"), props);
    objectBox_ = objBox;
    auto* objForm = new QFormLayout(objBox);
    // Positions and sizes may be negative. A line runs from its x and y by its w and h, so a
    // negative size draws it to the left or upwards.
    x_ = designerSpin(objBox, "EditX", -2000, 2000);
    y_ = designerSpin(objBox, "EditY", -2000, 2000);
    w_ = designerSpin(objBox, "EditW", -2000, 2000);
    h_ = designerSpin(objBox, "EditH", -2000, 2000);
    objForm->addRow(QStringLiteral("左"), x_);
    objForm->addRow(QStringLiteral("上"), y_);
    objForm->addRow(QStringLiteral("宽"), w_);
    objForm->addRow(QStringLiteral("高"), h_);
    text_ = new QLineEdit(objBox);
    text_->setObjectName(QStringLiteral("EditText"));
    objForm->addRow(QStringLiteral("文本"), text_);
    field_ = new QComboBox(objBox);
    field_->setObjectName(QStringLiteral("CbField"));
    objForm->addRow(QStringLiteral("字段"), field_);
    fontFamily_ = new QLineEdit(objBox);
    fontFamily_->setObjectName(QStringLiteral("EditFontName"));
    fontFamily_->setPlaceholderText(QStringLiteral("默认字体"));
    objForm->addRow(QStringLiteral("字体"), fontFamily_);
    fontSize_ = new QDoubleSpinBox(objBox);
    fontSize_->setObjectName(QStringLiteral("EditFontSize"));
    fontSize_->setRange(1, 500);
    fontSize_->setDecimals(1);
    objForm->addRow(QStringLiteral("字号"), fontSize_);
    auto* styleRow = new QHBoxLayout;
    bold_ = new QCheckBox(QStringLiteral("粗体"), objBox);
    bold_->setObjectName(QStringLiteral("ChkBold"));
    italic_ = new QCheckBox(QStringLiteral("斜体"), objBox);
    italic_->setObjectName(QStringLiteral("ChkItalic"));
    underline_ = new QCheckBox(QStringLiteral("下划线"), objBox);
    underline_->setObjectName(QStringLiteral("ChkUnderline"));
    styleRow->addWidget(bold_);
    styleRow->addWidget(italic_);
    styleRow->addWidget(underline_);
    objForm->addRow(QString(), styleRow);
    align_ = new QComboBox(objBox);
    align_->setObjectName(QStringLiteral("CbAlign"));
    // The index is cast to and from HAlign in loadProperties() and applyProperties(), so the
    // entries must stay in the order of the enum's values.
    align_->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    objForm->addRow(QStringLiteral("对齐"), align_);
    borders_ = new QLineEdit(objBox);
    borders_->setObjectName(QStringLiteral("EditBorders"));
    borders_->setPlaceholderText(QStringLiteral("L T R B"));
    objForm->addRow(QStringLiteral("边框"), borders_);
    format_ = new QLineEdit(objBox);
    format_->setObjectName(QStringLiteral("EditFormat"));
    format_->setPlaceholderText(QStringLiteral("#,##0.00 / yyyy-MM-dd"));
    objForm->addRow(QStringLiteral("格式"), format_);
    auto* picture = new QPushButton(QStringLiteral("图片文件…"), objBox);
    picture->setObjectName(QStringLiteral("BtPictureFile"));
    picture->setAutoDefault(false);
    connect(picture, &QPushButton::clicked, this, [this] { choosePicture(); });
    objForm->addRow(QString(), picture);
    propsLayout->addWidget(objBox);

    auto* pageBox = new QGroupBox(QStringLiteral("页面（毫米）"), props);
    auto* pageForm = new QFormLayout(pageBox);
    const char* pageNames[6] = {"EditPageWidth", "EditPageHeight",  "EditMarginLeft",
                                "EditMarginTop", "EditMarginRight", "EditMarginBottom"};
    const QString pageCaptions[6] = {QStringLiteral("纸宽"),   QStringLiteral("纸高"),
                                     QStringLiteral("左边距"), QStringLiteral("上边距"),
                                     QStringLiteral("右边距"), QStringLiteral("下边距")};
    // The first two boxes are the paper's width and height, 20 to 5000 mm; the other four are
    // margins, 0 to 500 mm. loadProperties() and applyProperties() list the page's fields in this
    // same order, so a change here must be made in all three places.
    for (int i = 0; i < 6; ++i) {
        pageSize_[i] = designerSpin(pageBox, pageNames[i], i < 2 ? 20 : 0, i < 2 ? 5000 : 500);
        pageForm->addRow(pageCaptions[i], pageSize_[i]);
    }
    propsLayout->addWidget(pageBox);
    propsLayout->addStretch();

    auto* split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(scroll);
    split->addWidget(props);
    // Only the canvas, at index 1, takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    resize(1200, 760);

    // every editor writes back at once
    auto apply = [this] { applyProperties(); };
    // The connections are made after all editors exist and have their ranges, so setting up a box
    // cannot write its starting value into the template.
    for (QDoubleSpinBox* s : {bandHeight_, x_, y_, w_, h_, fontSize_})
        connect(s, &QDoubleSpinBox::valueChanged, this, apply);
    for (QDoubleSpinBox* s : pageSize_) connect(s, &QDoubleSpinBox::valueChanged, this, apply);
    for (QLineEdit* e : {text_, fontFamily_, borders_, format_})
        connect(e, &QLineEdit::textChanged, this, apply);
    for (QCheckBox* c : {bold_, italic_, underline_}) connect(c, &QCheckBox::toggled, this, apply);
    connect(align_, &QComboBox::currentIndexChanged, this, apply);
    connect(bandDataset_, &QComboBox::currentTextChanged, this, apply);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so loading an
    // object does not replace its text. Entry 0 is the blank one. Choosing "Orders.Total" puts
    // "[Orders.Total]" in the text editor, whose own signal then stores it in the object.
    connect(field_, &QComboBox::activated, this, [this](int index) {
        if (index <= 0) return;
        text_->setText(QStringLiteral("[%1]").arg(field_->itemText(index)));
    });

    // The order matters: the field list needs its blank entry before loadProperties() selects
    // index 0, and the tree needs its items before select() looks for one. A template without
    // bands starts with nothing selected.
    setFieldList({});
    rebuildTree();
    select(t_.bands.isEmpty() ? -1 : 0, -1);
}

// Refills both combo boxes with loading_ raised, since clearing the dataset box would otherwise
// write an empty dataset into the selected band.
void ReportDesigner::setFieldList(const QHash<QString, QStringList>& fields) {
    loading_ = true;
    field_->clear();
    field_->addItem(QString());
    // The keys of a QHash come in no fixed order, so they are sorted to give the user a stable
    // list.
    QStringList sets = fields.keys();
    sets.sort(Qt::CaseInsensitive);
    for (const QString& set : sets)
        for (const QString& f : fields.value(set)) field_->addItem(set + '.' + f);
    // Clearing the box also clears its edit text. The old text is put back afterwards, and because
    // the box is editable this works even for a name missing from the new list.
    QString current = bandDataset_->currentText();
    bandDataset_->clear();
    bandDataset_->addItem(QString());
    bandDataset_->addItems(sets);
    bandDataset_->setCurrentText(current);
    loading_ = false;
}

// Returns null when no object is selected or an index no longer fits. The pointer leads into the
// band's list, so it must not be kept across adding or removing objects or bands.
ReportObject* ReportDesigner::currentObjectPtr() {
    if (band_ < 0 || band_ >= t_.bands.size()) return nullptr;
    auto& objects = t_.bands[band_].objects;
    return object_ >= 0 && object_ < objects.size() ? &objects[object_] : nullptr;
}

// Sets the shared selection and brings the tree, the editors and the canvas in line with it. An
// index out of range becomes -1, so callers may pass one without checking: band 2 of 2 selects
// nothing, and a bad object index selects the band alone.
void ReportDesigner::select(int band, int object) {
    band_ = band >= 0 && band < t_.bands.size() ? band : -1;
    object_ = band_ >= 0 && object >= 0 && object < t_.bands[band_].objects.size() ? object : -1;
    // Without the flag, setCurrentItem() would report a change and call select() from inside
    // itself.
    loading_ = true;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree_->topLevelItem(i);
        if (i != band_) continue;
        QTreeWidgetItem* item = object_ >= 0 ? top->child(object_) : top;
        if (item) tree_->setCurrentItem(item);
    }
    loading_ = false;
    loadProperties();
    canvas_->update();
}

// Builds the tree anew from the template and leaves no item selected on purpose: indexes may have
// shifted, so the callers follow it with select().
void ReportDesigner::rebuildTree() {
    loading_ = true;
    tree_->clear();
    for (int b = 0; b < t_.bands.size(); ++b) {
        auto* top = new QTreeWidgetItem(tree_, {designerBandCaption(t_.bands[b])});
        // The index pair stored in each item is what the tree's signal hands to select(); -1 as
        // the object stands for the band itself.
        top->setData(0, Qt::UserRole, b);
        top->setData(0, Qt::UserRole + 1, -1);
        for (int o = 0; o < t_.bands[b].objects.size(); ++o) {
            auto* child = new QTreeWidgetItem(top, {designerObjectCaption(t_.bands[b].objects[o])});
            child->setData(0, Qt::UserRole, b);
            child->setData(0, Qt::UserRole + 1, o);
        }
    }
    tree_->expandAll();
    loading_ = false;
    canvas_->relayout();
}

// Copies the selection and the page setup into the editors. loading_ must stay raised throughout:
// applyProperties() writes back all editors at once, so a signal after the first setValue() would
// store the previous object's remaining values in the new one.
void ReportDesigner::loadProperties() {
    loading_ = true;
    bandBox_->setEnabled(band_ >= 0);
    if (band_ >= 0) {
        bandHeight_->setValue(t_.bands[band_].height);
        bandDataset_->setCurrentText(t_.bands[band_].dataset);
    }
    const ReportObject* o = currentObjectPtr();
    objectBox_->setEnabled(o != nullptr);
    // With no object selected the disabled editors show the values of a default object instead of
    // those of the last one.
    ReportObject blank;
    if (!o) o = &blank;
    x_->setValue(o->x);
    y_->setValue(o->y);
    w_->setValue(o->w);
    h_->setValue(o->h);
    text_->setText(o->text);
    // The field box is only a way to insert a field, so it goes back to its blank entry and does
    // not show what the text holds.
    field_->setCurrentIndex(0);
    fontFamily_->setText(o->font.family);
    fontSize_->setValue(o->font.size);
    bold_->setChecked(o->font.bold);
    italic_->setChecked(o->font.italic);
    underline_->setChecked(o->font.underline);
    align_->setCurrentIndex(int(o->align));
    borders_->setText(o->borders);
    format_->setText(o->format);
    const double page[6] = {t_.page.width, t_.page.height, t_.page.left,
                            t_.page.top,   t_.page.right,  t_.page.bottom};
    for (int i = 0; i < 6; ++i) pageSize_[i]->setValue(page[i]);
    loading_ = false;
}

// Writes all editors back to the selected band, object and page, whichever of them sent the
// signal. It does not reload the editors, so the cursor stays where the user is typing.
void ReportDesigner::applyProperties() {
    if (loading_) return;
    if (band_ >= 0) {
        ReportBand& b = t_.bands[band_];
        b.height = bandHeight_->value();
        b.dataset = bandDataset_->currentText().trimmed();
        // The caption is changed in place; rebuilding the tree on each keystroke would lose the
        // current item.
        if (QTreeWidgetItem* top = tree_->topLevelItem(band_))
            top->setText(0, designerBandCaption(b));
    }
    if (ReportObject* o = currentObjectPtr()) {
        o->x = x_->value();
        o->y = y_->value();
        o->w = w_->value();
        o->h = h_->value();
        o->text = text_->text();
        o->font.family = fontFamily_->text().trimmed();
        o->font.size = fontSize_->value();
        o->font.bold = bold_->isChecked();
        o->font.italic = italic_->isChecked();
        o->font.underline = underline_->isChecked();
        // A combo box without a choice reports -1, which the clamp turns into the first alignment.
        o->align = HAlign(std::clamp(align_->currentIndex(), 0, 2));
        QString borders;
        // Keeps only the four side letters, in capitals, in fixed order and once each: "b, l, l"
        // is stored as "LB". The editor goes on showing what was typed.
        for (QChar c : QStringLiteral("LTRB"))
            if (borders_->text().contains(c, Qt::CaseInsensitive)) borders += c;
        o->borders = borders;
        o->format = format_->text();
        if (QTreeWidgetItem* top = tree_->topLevelItem(band_))
            if (QTreeWidgetItem* child = top->child(object_))
                child->setText(0, designerObjectCaption(*o));
    }
    double* page[6] = {&t_.page.width, &t_.page.height, &t_.page.left,
                       &t_.page.top,   &t_.page.right,  &t_.page.bottom};
    for (int i = 0; i < 6; ++i) *page[i] = pageSize_[i]->value();
    changed();
}

// The common end of edits to the template. Band heights and page margins decide the canvas size,
// so it is laid out again and not just repainted.
void ReportDesigner::changed() {
    modified_ = true;
    setWindowTitle(QStringLiteral("报表设计 - %1 *").arg(t_.name));
    canvas_->relayout();
}

// Adds a band only if the template has none of that type; otherwise the existing band is just
// selected and the template is not marked as modified.
void ReportDesigner::addBand(BandType type) {
    if (!t_.band(type)) {
        t_.addBand(type);
        changed();
    }
    rebuildTree();
    // The new band is looked up by its type, so this does not depend on where the template
    // inserted it.
    for (int i = 0; i < t_.bands.size(); ++i)
        if (t_.bands[i].type == type) select(i, -1);
}

void ReportDesigner::deleteBand() {
    if (band_ < 0) return;
    t_.bands.removeAt(band_);
    changed();
    rebuildTree();
    // band_ still holds the removed index, which now means the following band. Deleting the last
    // of three bands gives min(2, 1) = 1, and deleting the only one gives -1, nothing selected.
    select(std::min<int>(band_, int(t_.bands.size()) - 1), -1);
}

// Puts a new object at the end of the selected band's list, which also draws it on top of the
// others, then selects it.
void ReportDesigner::addObject(ObjectKind kind) {
    if (band_ < 0) {
        ui::ShowInfo(QStringLiteral("请先选择一个带区。"), this);
        return;
    }
    ReportBand& b = t_.bands[band_];
    ReportObject o;
    o.kind = kind;
    switch (kind) {
        case ObjectKind::Text:
            o.text = QStringLiteral("文本");
            break;
        case ObjectKind::Line:
            // Zero height makes a new line horizontal.
            o.h = 0;
            break;
        case ObjectKind::Frame:
        case ObjectKind::Ellipse:
            o.h = std::max(1.0, b.height);
            break;
        case ObjectKind::Picture:
            // A picture starts 30 mm wide and as high as its band, so 30 by 20 in a 20 mm band.
            // The floor of 1 mm keeps it visible as an object when the band has no height.
            o.w = 30, o.h = std::max(1.0, b.height);
            break;
    }
    // Limits a new text to the height of its band, but not below 1 mm. A line is left out because
    // the floor would have no use for its height of zero.
    if (kind != ObjectKind::Line) o.h = std::min(o.h, std::max(1.0, b.height));
    b.objects.append(o);
    changed();
    rebuildTree();
    // The tree must be rebuilt first, as select() looks for the new object's item. The reference b
    // is still good here because the list of bands has not changed.
    select(band_, int(b.objects.size()) - 1);
    // The object is already in the band, so cancelling the file dialog leaves an empty picture
    // that can be filled later.
    if (kind == ObjectKind::Picture) choosePicture();
}

void ReportDesigner::deleteObject() {
    if (!currentObjectPtr()) return;
    t_.bands[band_].objects.removeAt(object_);
    changed();
    rebuildTree();
    select(band_, -1);
}

// Called by the canvas for each mouse move of a drag. The editors are refilled under loading_, so
// they follow the mouse without writing back, and changed() then redraws.
void ReportDesigner::setObjectGeometry(double x, double y, double w, double h) {
    ReportObject* o = currentObjectPtr();
    if (!o) return;
    o->x = x, o->y = y, o->w = w, o->h = h;
    loadProperties();
    changed();
}

void ReportDesigner::choosePicture() {
    ReportObject* o = currentObjectPtr();
    if (!o) return;
    QFileDialog dialog(this, QStringLiteral("选择图片"), QString(),
                       QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
    dialog.setObjectName(QStringLiteral("PictureDialog"));
    // Qt's own dialog is used, so the object name set above belongs to real widgets on every
    // platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QFile f(dialog.selectedFiles().first());
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    // The bytes are decoded only as a test. An unreadable, empty or undecodable file is refused
    // before the object is touched, so its old picture stays.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        ui::ShowInfo(QStringLiteral("不是可用的图片文件。"), this);
        return;
    }
    o = currentObjectPtr();  // the dialog may not have changed it, but stay safe
    if (!o) return;
    // The file's bytes are stored as they are, still in their own format; the canvas decodes them
    // when painting.
    o->picture = bytes;
    if (o->kind != ObjectKind::Picture) o->kind = ObjectKind::Picture;
    changed();
}

// Returns whether the file was written. On a ReportError the message is shown and modified_ stays
// set, so confirmClose() keeps the dialog open and the edits are not lost.
bool ReportDesigner::save() {
    try {
        t_.saveFile(path_);
        modified_ = false;
        setWindowTitle(QStringLiteral("报表设计 - %1").arg(t_.name));
        return true;
    } catch (const ReportError& e) {
        ui::ShowInfo(e.message(), this);
    }
    return false;
}

// Returns whether the dialog may close. A positive answer saves and closes only if that worked,
// zero drops the changes, and a negative one stays in the designer.
bool ReportDesigner::confirmClose() {
    if (!modified_) return true;
    int answer = ui::AskYesNoCancel(QStringLiteral("提示！"),
                                    QStringLiteral("报表已修改，是否保存？"), this);
    if (answer > 0) return save();
    return answer == 0;
}

// Qt sends Escape and the window's close button through reject() as well, so the question about
// unsaved changes covers them along with the exit button.
void ReportDesigner::reject() {
    if (confirmClose()) QDialog::reject();
}

// ---------------------------------------------------------------- canvas

DesignCanvas::DesignCanvas(ReportDesigner* designer) : QWidget(designer), d_(designer) {
    setObjectName(QStringLiteral("DesignCanvas"));
    setMouseTracking(false);
    relayout();
}

// Returns the pixel row where a band's white area begins, just below its caption strip. Each band
// before it adds a caption, its height in pixels and a gap of 6, after a first margin of 8.
// Passing the number of bands gives a row below the last one, which sizeHint() uses.
int DesignCanvas::bandTop(int band) const {
    double y = 8;
    for (int i = 0; i < band && i < d_->t_.bands.size(); ++i)
        y += kCaptionHeight + d_->t_.bands[i].height * kPixelsPerMm + 6;
    return int(y) + kCaptionHeight;
}

QSize DesignCanvas::sizeHint() const {
    const PageSetup& p = d_->t_.page;
    // The width is that of the paper between its margins, plus 20 pixels on each side;
    // objectRect() and paintEvent() start at the same 20.
    int w = int((p.width - p.left - p.right) * kPixelsPerMm) + 40;
    return QSize(w, bandTop(int(d_->t_.bands.size())) + 20);
}

void DesignCanvas::relayout() {
    resize(sizeHint());
    update();
}

// Turns an object's millimetres, counted from the top left of its band, into canvas pixels.
// Negative sizes are kept, so the result may need normalized() before a hit test or an outline.
QRectF DesignCanvas::objectRect(int band, const ReportObject& o) const {
    return QRectF(20 + o.x * kPixelsPerMm, bandTop(band) + o.y * kPixelsPerMm, o.w * kPixelsPerMm,
                  o.h * kPixelsPerMm);
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(200, 200, 200));
    const ReportTemplate& t = d_->t_;
    double width = (t.page.width - t.page.left - t.page.right) * kPixelsPerMm;
    QFont caption = font();
    caption.setPointSizeF(8);
    for (int b = 0; b < t.bands.size(); ++b) {
        const ReportBand& band = t.bands[b];
        int top = bandTop(b);
        QRectF head(20, top - kCaptionHeight, width, kCaptionHeight);
        p.fillRect(head, b == d_->band_ ? QColor(170, 200, 240) : QColor(225, 232, 245));
        p.setFont(caption);
        p.setPen(Qt::black);
        p.drawText(head.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   designerBandCaption(band));
        QRectF area(20, top, width, band.height * kPixelsPerMm);
        p.fillRect(area, Qt::white);
        p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
        p.drawRect(area);
        p.save();
        // Objects are cut off at their band's area, widened by one pixel so that outlines on its
        // edge stay visible. The save() and restore() around it end the clipping before the next
        // band's caption is drawn.
        p.setClipRect(area.adjusted(-1, -1, 1, 1));
        for (int o = 0; o < band.objects.size(); ++o) {
            const ReportObject& obj = band.objects[o];
            QRectF r = objectRect(b, obj);
            p.setPen(QPen(Qt::black, 1));
            switch (obj.kind) {
                case ObjectKind::Line:
                    p.drawLine(r.topLeft(), r.bottomRight());
                    break;
                case ObjectKind::Frame:
                    p.drawRect(r);
                    break;
                case ObjectKind::Ellipse:
                    p.drawEllipse(r);
                    break;
                case ObjectKind::Picture: {
                    // An object without a usable picture still gets the dashed outline, so it can
                    // be seen and selected.
                    QImage img = QImage::fromData(obj.picture);
                    if (!img.isNull()) p.drawImage(r, img);
                    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
                    p.drawRect(r);
                    break;
                }
                case ObjectKind::Text: {
                    QFont f;
                    f.setFamilies({obj.font.family.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei")
                                                             : obj.font.family,
                                   QStringLiteral("WenQuanYi Micro Hei")});
                    f.setPointSizeF(obj.font.size);
                    f.setBold(obj.font.bold);
                    f.setItalic(obj.font.italic);
                    f.setUnderline(obj.font.underline);
                    p.setFont(f);
                    int align = obj.align == HAlign::Center  ? Qt::AlignHCenter
                                : obj.align == HAlign::Right ? Qt::AlignRight
                                                             : Qt::AlignLeft;
                    p.drawText(r.adjusted(2, 0, -2, 0), align | Qt::AlignVCenter, obj.text);
                    // The canvas simplifies borders: any border letter gives a full solid
                    // rectangle, and none gives a pale dotted one that only marks the text's
                    // place.
                    p.setPen(obj.borders.isEmpty() ? QPen(QColor(190, 190, 190), 1, Qt::DotLine)
                                                   : QPen(Qt::black, 1));
                    p.drawRect(r);
                    break;
                }
            }
            if (b == d_->band_ && o == d_->object_) {
                p.setPen(QPen(QColor(0, 90, 220), 2));
                p.drawRect(r.normalized());
                // The handle sits at x + w and y + h even when a size is negative, because
                // mousePressEvent() looks for the resize corner at that same point.
                QPointF c = QPointF(r.x() + r.width(), r.y() + r.height());
                p.fillRect(QRectF(c - QPointF(3, 3), QSizeF(6, 6)), QColor(0, 90, 220));
            }
        }
        p.restore();
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const ReportTemplate& t = d_->t_;
    QPointF pos = e->position();
    // Runs backwards through bands and objects, the reverse of the painting order, so the object
    // drawn on top is the one picked.
    for (int b = int(t.bands.size()) - 1; b >= 0; --b) {
        for (int o = int(t.bands[b].objects.size()) - 1; o >= 0; --o) {
            const ReportObject& obj = t.bands[b].objects[o];
            // The margin of 3 pixels gives a line without height or width an area that can be
            // clicked; normalized() does the same for negative sizes.
            QRectF r = objectRect(b, obj).normalized().adjusted(-3, -3, 3, 3);
            if (!r.contains(pos)) continue;
            d_->select(b, o);
            QPointF corner(objectRect(b, obj).x() + objectRect(b, obj).width(),
                           objectRect(b, obj).y() + objectRect(b, obj).height());
            // Near the corner the press starts a resize, elsewhere a move. The distance is the sum
            // of both offsets: 5 across and 3 down is 8 and still resizes, 5 and 4 moves.
            drag_ = (pos - corner).manhattanLength() <= 8 ? Drag::Resize : Drag::Move;
            dragStart_ = pos;
            // The geometry at the press is kept because each mouse move computes from it, not from
            // the last snapped position.
            startX_ = obj.x, startY_ = obj.y, startW_ = obj.w, startH_ = obj.h;
            return;
        }
    }
    for (int b = 0; b < t.bands.size(); ++b) {
        int top = bandTop(b);
        // No object was hit, so a press on a band's caption or area selects the band. A press in
        // the gap between bands leaves the selection alone.
        if (pos.y() >= top - kCaptionHeight && pos.y() <= top + t.bands[b].height * kPixelsPerMm) {
            d_->select(b, -1);
            return;
        }
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (drag_ == Drag::None || !(e->buttons() & Qt::LeftButton)) return;
    // The whole distance since the press, in millimetres. Adding up single moves instead would
    // lose those too small to reach the next grid point.
    QPointF delta = (e->position() - dragStart_) / kPixelsPerMm;
    if (drag_ == Drag::Move)
        d_->setObjectGeometry(designerSnap(startX_ + delta.x()), designerSnap(startY_ + delta.y()),
                              startW_, startH_);
    else
        d_->setObjectGeometry(startX_, startY_, designerSnap(startW_ + delta.x()),
                              designerSnap(startH_ + delta.y()));
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    drag_ = Drag::None;
}

// Runs the designer on a template file and returns whether the file's content differs afterwards.
// A file that cannot be loaded at the start is reported to the user and gives false.
bool designReport(const QString& path, const QHash<QString, QStringList>& fields, QWidget* parent) {
    ReportTemplate t;
    try {
        t = ReportTemplate::loadFile(path);
    } catch (const ReportError& e) {
        ui::ShowInfo(e.message(), parent);
        return false;
    }
    // The designer edits its own copy, so t keeps the template as it was loaded, for the
    // comparison below.
    ReportDesigner designer(t, path, parent);
    designer.setFieldList(fields);
    ui::ExecModal(&designer);
    try {
        // The file is read again instead of asking how the dialog ended: a save followed by
        // dropped edits still counts as a change, and a save that altered nothing does not.
        return ReportTemplate::loadFile(path) != t;
    } catch (const ReportError&) {
        return false;
    }
}

}  // namespace erp::report

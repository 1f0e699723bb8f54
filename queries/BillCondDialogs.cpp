/*
 * Builds the condition dialogs of the document browser from one class whose variant decides which
 * edits exist. The constructor creates the edits of the variant and leaves the other pointers
 * null; BuildCondition skips the null ones, joins a condition per filled edit into WhereText and,
 * for three variants, writes a summary into CondText. Warehouse conditions also need DetailTable,
 * which has to be set from outside before BuildCondition runs. A new variant needs a row in
 * RegisterBillCondDialogs, a case in the constructor and a look at the column choices in
 * BuildCondition.
 */
#include "queries/BillCondDialogs.h"

#include <QLineEdit>
#include <QToolButton>

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"

namespace erp::queries {

// The lambdas below just describe the lookup fields; a field comes into being when the switch
// calls its lambda. V::Stock, for instance, ends with EditBillNo and EditStorage set and the other
// edit pointers null.
TFrmBillCond::TFrmBillCond(Variant variant, QWidget* parent)
    : TFrmBaseCond(parent), variant_(variant) {
    using V = Variant;
    // The sales-side documents count whole days.
    WholeDays = variant == V::Out || variant == V::OutOrder;
    AddDates();
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
    auto client = [this] {
        EditClient = AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("客  户："),
                                   QStringLiteral("SpeedButton1"), forms::TFrmFindClient);
    };
    // Customer and supplier share the pointer EditClient under different widget names;
    // BuildCondition picks the column from the variant.
    auto supplier = [this] {
        EditClient = AddLookupEdit(QStringLiteral("EditSupplier"), QStringLiteral("供应商："),
                                   QStringLiteral("SpeedButton1"), forms::TFrmFindSupplier);
    };
    auto salesman = [this] {
        EditOperationer =
            AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("业务员："),
                          QStringLiteral("SpeedButton2"), forms::TFrmFindOperationer);
    };
    auto storage = [this] {
        EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                    QStringLiteral("SpeedButton3"), forms::TFrmFindStorage);
        // The warehouse keeps its chosen code when retyped; both match.
        KeepCodeOnTyping(EditStorage);
    };
    auto dept = [this](const char* label) {
        EditDept = AddLookupEdit(QStringLiteral("EditDept"), QString::fromUtf8(label),
                                 QStringLiteral("SpeedButton4"), forms::TFrmFindDepartment, true);
    };
    auto clerk = [this] {
        EditClerk = AddLookupEdit(QStringLiteral("EditClerk"), QStringLiteral("经办人："),
                                  QStringLiteral("SpeedButton5"), forms::TFrmFindOperationer);
    };
    switch (variant) {
        case V::Out:
        case V::In:
            variant == V::Out ? client() : supplier();
            salesman();
            storage();
            dept("部 门：");
            break;
        case V::OutOrder:
        case V::InOrder:
            variant == V::OutOrder ? client() : supplier();
            salesman();
            dept("部 门：");
            break;
        case V::Move:
            EditStorage1 = AddLookupEdit(QStringLiteral("EditStorage1"), QStringLiteral("调出仓："),
                                         QStringLiteral("SpeedButton1"), forms::TFrmFindStorage);
            EditStorage2 = AddLookupEdit(QStringLiteral("EditStorage2"), QStringLiteral("调入仓："),
                                         QStringLiteral("SpeedButton2"), forms::TFrmFindStorage);
            break;
        case V::Stock:
            storage();
            break;
        case V::ProdIn:
            dept("部  门:");
            if (QToolButton* b = LookupButton(EditDept))
                b->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
            storage();
            break;
        case V::Mix:
            EditProcGoods =
                AddLookupEdit(QStringLiteral("EditProcGoods"), QStringLiteral("成  品:"),
                              QStringLiteral("SpeedButton1"), forms::TFrmFindGoods);
            KeepCodeOnTyping(EditProcGoods);
            clerk();
            break;
        case V::Project:
            dept("部  门:");
            clerk();
            break;
    }
}

// Turns a warehouse edit into a condition on the document: its BillNo must occur among the
// DetailTable rows that meet the inner filter. With 01 typed and column StorageNo it asks, in
// effect, for documents having at least one line whose warehouse matches 01.
QueryCondition TFrmBillCond::storageFilter(const QLineEdit* edit, const QString& column) const {
    const QueryCondition inner = CodeFilter(edit, column);
    // An empty edit adds nothing, and neither does a filled one while DetailTable is unset, as
    // there is no table to search.
    if (inner.isEmpty() || DetailTable.isEmpty()) return {};
    return QueryCondition::inRowsOf(QStringLiteral("BillNo"), DetailTable, QStringLiteral("BillNo"),
                                    inner);
}

void TFrmBillCond::BuildCondition() {
    using V = Variant;
    using C = QueryCondition;
    // Assigned, not joined, so that accepting the same dialog again does not pile up on the
    // earlier condition; CondText is emptied for the same reason.
    WhereText = DateFilter();
    CondText.clear();
    const QString number = EditBillNo->text();
    // Mix and project documents are also found by their reference number: typing 12 matches a
    // BillNo or an OriginalNo containing 12, elsewhere just the BillNo.
    const bool withReference = variant_ == V::Mix || variant_ == V::Project;
    if (!number.isEmpty())
        WhereText &=
            withReference
                ? C::containsAny({QStringLiteral("BillNo"), QStringLiteral("OriginalNo")}, number)
                : C::contains(QStringLiteral("BillNo"), number);
    if (EditClient)
        WhereText &= CodeFilter(EditClient, variant_ == V::Out || variant_ == V::OutOrder
                                                ? QStringLiteral("Client")
                                                : QStringLiteral("Supplier"));
    if (EditOperationer) WhereText &= CodeFilter(EditOperationer, QStringLiteral("Operationer"));
    if (EditStorage) WhereText &= storageFilter(EditStorage, QStringLiteral("StorageNo"));
    // The two transfer warehouses are separate searches in DetailTable, so one line may satisfy
    // the first and another line the second.
    if (EditStorage1) WhereText &= storageFilter(EditStorage1, QStringLiteral("StorageNo1"));
    if (EditStorage2) WhereText &= storageFilter(EditStorage2, QStringLiteral("StorageNo2"));
    const QString dept = EditDept ? EditDept->text() : QString();
    // Typing Work finds the department Workshop in the ProdIn and Project variants, which test for
    // containment; the others need the full text to agree.
    if (!dept.isEmpty())
        WhereText &= variant_ == V::ProdIn || variant_ == V::Project
                         ? C::contains(QStringLiteral("Department"), dept)
                         : C::equals(QStringLiteral("Department"), dept);
    if (EditProcGoods && !EditProcGoods->text().isEmpty()) {
        const QString typed = EditProcGoods->text();
        const QString code = EditCode(EditProcGoods);
        // The product's code holds the typed text or the chosen code, or its
        // name holds the typed text; an emptied edit filters nothing.
        C goods =
            C::containsAny({QStringLiteral("ProcGoodsId"), QStringLiteral("ProcGoodsName")}, typed);
        // With code G01 chosen and the text then changed to box, the filter takes an id containing
        // box or G01, or a name containing box.
        if (!code.isEmpty()) goods = goods || C::contains(QStringLiteral("ProcGoodsId"), code);
        WhereText &= goods;
    }
    if (EditClerk) {
        const QString typed = EditClerk->text();
        const QString code = EditCode(EditClerk);
        // Mix keeps its clerk in another column than Project. With code 007 and the text Li the
        // test is column = 007 or ClerkName = Li, both in full, unlike the product's containment.
        const QString column =
            variant_ == V::Mix ? QStringLiteral("Operationer") : QStringLiteral("Clerk");
        // The chosen code or the employee's name; no code chosen is not
        // compared (it would list the documents without a clerk).
        if (!code.isEmpty())
            WhereText &= C::equals(column, code) || C::equals(QStringLiteral("ClerkName"), typed);
        else if (!typed.isEmpty())
            WhereText &= C::equals(QStringLiteral("ClerkName"), typed);
    }
    // The summary of the last three.
    if (variant_ == V::ProdIn) {
        AddCondText(QStringLiteral("单号:"), number);
        AddCondText(QStringLiteral("部门:"), dept);
    } else if (variant_ == V::Mix) {
        AddCondText(QStringLiteral("单号:"), number);
        // No null tests here: the constructor gives Mix its product and clerk edits and Project
        // its clerk.
        AddCondText(QStringLiteral("成品:"), EditProcGoods->text());
        AddCondText(QStringLiteral("经办人:"), EditClerk->text());
    } else if (variant_ == V::Project) {
        AddCondText(QStringLiteral("单号:"), number);
        AddCondText(QStringLiteral("部门:"), dept);
        AddCondText(QStringLiteral("经办人:"), EditClerk->text());
    }
}

void RegisterBillCondDialogs() {
    using V = TFrmBillCond::Variant;
    const struct {
        const char* name;
        V variant;
    } dialogs[] = {{forms::TFrmOutCondDlt1, V::Out},        {forms::TFrmInCondDlt1, V::In},
                   {forms::TFrmOutOrderCond1, V::OutOrder}, {forms::TFrmInOrderCond1, V::InOrder},
                   {forms::TFrmMoveCondDlt1, V::Move},      {forms::TFrmStockCondDlt1, V::Stock},
                   {forms::TFrmProdInCond1, V::ProdIn},     {forms::TFrmMixCond1, V::Mix},
                   {forms::TFrmProjectCond1, V::Project}};
    for (const auto& d : dialogs) {
        const QString name = QString::fromLatin1(d.name);
        const V variant = d.variant;
        // Name and variant are captured by value because the factory can be called after this
        // loop's locals are gone.
        RegisterForm(name, [name, variant] {
            auto* dialog = new TFrmBillCond(variant);
            // Drops the leading T, so TFrmMixCond1 yields the object name FrmMixCond1.
            dialog->setObjectName(name.mid(1));
            return dialog;
        });
    }
}

}  // namespace erp::queries

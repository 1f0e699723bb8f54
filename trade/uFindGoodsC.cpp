#include "trade/uFindGoodsC.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "frame/ActionConnect.h"
#include "frame/CategoryPick.h"
#include "frame/ColumnLayout.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/core/ModuleTables.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "trade/core/ShortageList.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade {

namespace {

const char* const kModeCaptions[] = {"按编码或名称", "按类别查找", "按产地查找", "按简码查找",
                                     "按供方查找"};
const char* const kModeItems[] = {"按编码或名称", "按类别查找", "按产地查找", "按简码查找",
                                  "按供应商查找"};

}  // namespace

TFrmFindGoodsC::TFrmFindGoodsC(QWidget* parent) : TFrmFindCode(parent) {
    setObjectName(QStringLiteral("FrmFindGoodsC"));
    setWindowTitle(QStringLiteral("选择库存缺货商品(生成采购订货)"));
    BtAdd->hide();
    BtCancel->setText(QStringLiteral("取消(&C)"));
    BtConfirm->setText(QStringLiteral("确定(&O)"));
    TbCaption->setToolTip(QStringLiteral("查找方式切换,快捷键F6"));
    for (int i = 0; i < 5; ++i) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(kModeItems[i]));
        a->setObjectName(QStringLiteral("NMode%1").arg(i));
        ConnectAction(this, a, &QAction::triggered, [this, i] { SetMode(i); });
    }
    SpeedButton1 = new QToolButton(ToolBar1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("选择类别(&S)"));
    ToolBar1->addWidget(SpeedButton1);
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    // The list's own grid; its menu item "查看仓库" does nothing.
    DBGrid1->setObjectName(QStringLiteral("DBGridEh1"));
    auto* storeMenu = new QMenu(this);
    storeMenu->setObjectName(QStringLiteral("PopupMenu2"));
    storeMenu->addAction(QStringLiteral("查看仓库"))->setObjectName(QStringLiteral("NStorage"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, storeMenu,
            [this, storeMenu](const QPoint& at) { storeMenu->popup(DBGrid1->mapToGlobal(at)); });

    // The list is ticked and changed in place (a shortage quantity typed over
    // is what the order takes); nothing of it is written back. Tab leaves the
    // list for the buttons, as in the other pickers.
    DBGrid1->SetReadOnly(false);
    DBGrid1->SetOptions((DBGrid1->Options() | dgEditing) & ~(dgRowSelect | dgTabs));
    DBGrid1->setToolTip(QStringLiteral("双击选定记录"));
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            runAction([this] { BtConfirmClick(); });
        } else if (key == Qt::Key_Escape) {
            key = 0;
            runAction([this] { BtCancelClick(); });
        }
    };
    ConnectAction(this, Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    ADOQuery1->declareFieldType(QStringLiteral("IsSelect"), db::FieldType::Boolean);
    resize(820, 480);
}

void TFrmFindGoodsC::InitForm() {
    LayoutCode = QStringLiteral("FindGoodsC");
    TFrmFindCode::InitForm();
    const QString typed = SelectedId;
    const int mode = StoredFindMode(DMData().ADOConnection1(), QStringLiteral("FrmFindGoods"));
    CategoryOn = false;
    CategoryCode.clear();
    SetMode(qBound(0, mode, 4));
    QSignalBlocker quiet(Edit1);
    Edit1->setText(typed);
    reload(orderColumn_);
}

void TFrmFindGoodsC::SetMode(int mode) {
    SearchMode = qBound(0, mode, 4);
    TbCaption->setText(QString::fromUtf8(kModeCaptions[SearchMode]));
    orderColumn_ = ShortageModeColumn(SearchMode);
    if (ADOQuery1->active()) ADOQuery1->setSort(orderColumn_);
}

void TFrmFindGoodsC::reload(const QString& orderBy, bool withText) {
    ShortageFilter f;
    f.text = withText ? Edit1->text() : QString();
    f.mode = SearchMode;
    f.category = CategoryOn ? CategoryCode : QString();
    f.orderBy = orderBy;
    QVariantMap params;
    const QString sql = ShortageSql(f, params);
    ADOQuery1->close();
    ADOQuery1->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ADOQuery1->setParam(it.key(), it.value());
    ADOQuery1->open();
}

void TFrmFindGoodsC::Edit1Change() {
    // A typed search lists by goods code; the mode's column orders the list
    // when the mode or the category changes.
    reload(QStringLiteral("GoodsId"));
}

void TFrmFindGoodsC::SpeedButton1Click() {
    // The button lists the shortage rows of the category chosen, or all of
    // them once the category is taken off, by the mode's column; the search
    // text applies again when it is next typed.
    if (!CategoryOn) {
        QString picked;
        std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmGoodsSort));
        if (auto* picker = dynamic_cast<CategoryPicker*>(form.get())) {
            picker->StartPicking();
            ui::ExecModal(form.get());
            picked = picker->PickedCode().trimmed();
        }
        // On, whether a category was chosen or not; without one the list stays.
        CategoryOn = true;
        CategoryCode = picked;
        SpeedButton1->setText(QStringLiteral("取消类别(&S)"));
        if (!picked.isEmpty()) reload(orderColumn_, false);
    } else {
        CategoryOn = false;
        CategoryCode.clear();
        SpeedButton1->setText(QStringLiteral("选择类别(&S)"));
        reload(orderColumn_, false);
    }
}

void TFrmFindGoodsC::BtConfirmClick() {
    if (ADOQuery1->active() && !ADOQuery1->isEmpty()) {
        ADOQuery1->checkBrowseMode();
        SelectedId = ADOQuery1->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    }
    accept();
}

void TFrmFindGoodsC::SbtinterfaceClick() {
    if (!EditColumnLayout(LayoutCode, Rt().UseCode, this)) return;
    BuildLayoutGrid();
}

bool TFrmFindGoodsC::FormClose() {
    // The list and its ticks stay for the opener.
    return true;
}

bool TFrmFindGoodsC::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F6) {
        runAction([this] { SetMode(SearchMode == 3 ? 0 : SearchMode); });
        return true;
    }
    return TFrmFindCode::eventFilter(watched, event);
}

}  // namespace erp::trade

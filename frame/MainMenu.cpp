/*
 * Describes the main menu as one fixed table and keeps two run-time hashes beside it, one from
 * form class to factory and one from menu item name to command. The table holds only names, kinds
 * and marks, so an item can name a form for which no factory has been registered. Registration
 * therefore has to come first; after that an item's kind tells how it opens, its form field is the
 * key for CreateForm and its name the key for FindMenuCommand. Clearing the registrations empties
 * the hashes and leaves the table as it is.
 */
#include "frame/MainMenu.h"

#include <QHash>

#include "frame/core/FormIds.h"
#include "frame/uBaseD.h"

namespace erp {

// Decides by the kind, and for queries by the query kind as well; the form, the right and the
// hidden mark play no part. NGoodsSet (Window) and Nin (Document) give true, and so does
// NQryStockDlt, a query of kind "C". NOutGoodsList is a query of kind "B" and gives false here and
// in opensLikeDialog, so false from one of the two does not mean true from the other. Submenus,
// separators and System items fail both tests too, even NStockAlert, a System item that names a
// form.
bool MenuItemDef::opensLikeWindow() const {
    // The query kind is compared as a whole and with case, so "C, modal" does not pass as "C". A
    // prefix test would make N48 count as window and dialog at once. Only Query rows fill in a
    // query kind; the other rows leave it empty.
    return kind == MenuKind::Window || kind == MenuKind::Document ||
           (kind == MenuKind::Query && queryKind == QStringLiteral("C"));
}

// True for Modal items such as NParameter and for "C, modal" queries such as N48. It cannot
// overlap with opensLikeWindow, since an item has one kind and one query kind. True does not
// promise a form: N34 is Modal with an empty form field, so a caller has to be ready for the null
// that CreateForm gives when a name has no factory.
bool MenuItemDef::opensLikeDialog() const {
    // The literal has to match the table character for character, the comma and the single space
    // included. A row written "C,modal" would fail here and in opensLikeWindow, and its item would
    // then belong to neither group.
    return kind == MenuKind::Modal ||
           (kind == MenuKind::Query && queryKind == QStringLiteral("C, modal"));
}

namespace {

// parent, name, caption, kind, module id, right, form, condition dialog, query kind, hidden
// One item a line, as the menu reads.
// clang-format off
const QList<MenuItemDef> kMainMenuItems = {
    {{}, "MenuSystem", "【系统 】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {{}, "MenuBaseInfo", "【资料】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {{}, "MenuBill", "【进销存】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {{}, "N39", "【生产】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {{}, "MenuCW", "【财务】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {{}, "MenuGz", "【工固】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {{}, "MenuQuery", "【查帐】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {{}, "MenuOther", "【辅助】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {{}, "H1", "【帮助】", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"MenuSystem", "NChangeAccount", "重新登录", MenuKind::System, "SysLogin", "RRun", {}, {}, {}},
    {"MenuSystem", "NChangePassword", "更换口令", MenuKind::Modal, "FrmChangePassword", "RRun", forms::TFrmChangePassword, {}, {}},
    {"MenuSystem", "NOperatorRight", "操作员及权限", MenuKind::Modal, "FrmRightSet", "RRun", forms::TFrmRightSet, {}, {}},
    {"MenuSystem", "N3", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuSystem", "NParameter", "帐套参数", MenuKind::Modal, "FrmParameter", "RRun", forms::TFrmParameter, {}, {}},
    {"MenuSystem", "NPrint", "打印设置", MenuKind::System, {}, {}, {}, {}, {}},
    {"MenuSystem", "NLog", "系统日志", MenuKind::Modal, "FrmLog", "RRun", forms::TFrmLog, {}, {}},
    {"MenuSystem", "N23", "修复数据", MenuKind::System, {}, {}, {}, {}, {}},
    {"MenuSystem", "N6", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuSystem", "NBackup", "数据备份", MenuKind::System, "SysBackup", "RRun", {}, {}, {}},
    {"MenuSystem", "NRestore", "数据恢复", MenuKind::System, "SysRestore", "RRun", {}, {}, {}},
    {"MenuSystem", "NClearData", "数据清理", MenuKind::Modal, "FrmClearData", "RRun", forms::TFrmClearData, {}, {}},
    {"MenuSystem", "Nupdata", "数据升级", MenuKind::Modal, "SysRestore", "RRun", forms::TFrmUpData, {}, {}},
    {"MenuSystem", "N75", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuSystem", "NMonStat", "月结", MenuKind::Modal, "FrmMonthStat", "RRun", forms::TFrmMonthStat, {}, {}},
    {"MenuSystem", "NMonstatT", "反月结", MenuKind::Modal, "FrmMonthStatRe", "RRun", forms::TFrmMonthStatRe, {}, {}},
    {"MenuSystem", "NYearStat", "年结", MenuKind::Modal, "FrmYearStat", "RRun", forms::TFrmYearStat, {}, {}},
    {"MenuSystem", "N9", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuSystem", "NSelectIme", "打开输入法", MenuKind::System, {}, {}, {}, {}, {}},
    {"MenuSystem", "NExit", "退出", MenuKind::System, {}, {}, {}, {}, {}},
    {"MenuBaseInfo", "NGoodsSet", "商品资料", MenuKind::Window, "frmGoodsData", "RRun", forms::TFrmGoodsData, {}, {}},
    {"MenuBaseInfo", "NClientSet", "往来单位", MenuKind::Window, "frmClientData", "RRun", forms::TFrmClientData, {}, {}},
    {"MenuBaseInfo", "NDepartmentData", "部门资料", MenuKind::Window, "frmDepartmentData", "RRun", forms::TFrmDepartmentData, {}, {}},
    {"MenuBaseInfo", "NOperationerSet", "员工资料", MenuKind::Window, "frmOperationerData", "RRun", forms::TFrmOperationerData, {}, {}},
    {"MenuBaseInfo", "NStorageSet", "仓库资料", MenuKind::Window, "frmStorageData", "RRun", forms::TFrmStorageData, {}, {}},
    {"MenuBaseInfo", "N11", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuBaseInfo", "NGoodsSort", "商品类别", MenuKind::Modal, "FrmGoodsSort", "RRun", forms::TFrmGoodsSort, {}, {}},
    {"MenuBaseInfo", "NClientSort", "往来单位类别", MenuKind::Modal, "FrmClientSort", "RRun", forms::TFrmClientSort, {}, {}},
    {"MenuBaseInfo", "N30", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuBaseInfo", "NPayModeSet", "支付方式", MenuKind::Window, {}, {}, forms::TFrmPayModeData, {}, {}, true},
    {"MenuBaseInfo", "NFareSet", "费用类型", MenuKind::Window, "frmFareData", "RRun", forms::TFrmFareData, {}, {}},
    {"MenuBaseInfo", "NOtherTypeSet", "其他收支类型", MenuKind::Window, "frmOtherTypeData", "RRun", forms::TFrmOtherTypeData, {}, {}},
    {"MenuBaseInfo", "N37", "摘要设置", MenuKind::Window, "frmBriefSetData", "RRun", forms::TFrmBriefSetData, {}, {}},
    {"MenuBaseInfo", "NFixMatData", "固定资产资料", MenuKind::Window, {}, {}, forms::TFrmFixMatData, {}, {}},
    {"MenuBaseInfo", "NClientPrice", "客户价格设置", MenuKind::Window, "FrmClientGsPriceData", "RRun", forms::TFrmClientGsPriceData, {}, {}},
    {"MenuBaseInfo", "NSupplierPrice", "供应商价格设置", MenuKind::Window, "FrmSupplierGsPriceData", "RRun", forms::TFrmSupplierGsPriceData, {}, {}},
    {"MenuBaseInfo", "N52", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuBaseInfo", "NFirstStock", "期初库存", MenuKind::Window, "frmFirstStock", "RRun", forms::TFrmFirstStock, {}, {}},
    {"MenuBaseInfo", "NAccountSet", "期初现金银行", MenuKind::Window, "frmAccountData", "RRun", forms::TFrmAccountData, {}, {}},
    {"MenuBaseInfo", "NFirstFixMat", "期初固定资产", MenuKind::Window, {}, {}, forms::TFrmFirstFixMat, {}, {}},
    {"MenuBill", "NInBj", "采购报价", MenuKind::Document, {}, {}, forms::TFrmBillInbj, {}, {}},
    {"MenuBill", "NInOrder", "采购订单", MenuKind::Document, {}, {}, forms::TFrmOrderIn, {}, {}},
    {"MenuBill", "Nin", "采购入库", MenuKind::Document, {}, {}, forms::TFrmBillIn, {}, {}},
    {"MenuBill", "NInT", "进货退货", MenuKind::Document, {}, {}, forms::TFrmBillInT, {}, {}},
    {"MenuBill", "NInPiao", "进货发票", MenuKind::Window, {}, {}, forms::TFrmBillInpiao, {}, {}},
    {"MenuBill", "N33", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuBill", "NOutBj", "销售报价", MenuKind::Document, {}, {}, forms::TFrmBillOutBj, {}, {}},
    {"MenuBill", "NOutOrder", "销售订单", MenuKind::Document, {}, {}, forms::TFrmOrderOut, {}, {}},
    {"MenuBill", "NOut", "销售出库", MenuKind::Document, {}, {}, forms::TFrmBillOut, {}, {}},
    {"MenuBill", "NOutT", "销售退货", MenuKind::Document, {}, {}, forms::TFrmBillOutT, {}, {}},
    {"MenuBill", "NOutPiao", "销售发票", MenuKind::Window, {}, {}, forms::TFrmBillOutpiao, {}, {}},
    {"MenuBill", "N15", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuBill", "NMove", "调拨单", MenuKind::Document, {}, {}, forms::TFrmBillMove, {}, {}},
    {"MenuBill", "NCheck", "盘点单", MenuKind::Document, {}, {}, forms::TFrmBillCheck, {}, {}},
    {"MenuBill", "NOtherIn", "其他入库", MenuKind::Document, {}, {}, forms::TFrmBillOtherIn, {}, {}},
    {"MenuBill", "NOtherOut", "其他出库", MenuKind::Document, {}, {}, forms::TFrmBillOtherOut, {}, {}},
    {"MenuBill", "NChgPrice", "库存调价(成本)", MenuKind::Document, {}, {}, forms::TFrmBillChgPrice, {}, {}},
    {"MenuBill", "N77", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuBill", "NGoodsMix", "配料单", MenuKind::Window, {}, {}, forms::TFrmBillMix, {}, {}},
    {"MenuBill", "NCombIn", "组拆单", MenuKind::Document, {}, {}, forms::TFrmBillComb, {}, {}},
    {"N39", "NGoodsbom", "物料清单", MenuKind::Window, {}, {}, forms::TFrmGoodsBomData3, {}, {}},
    {"N39", "NMRP", "MRP运算", MenuKind::Window, {}, {}, forms::TFrmMRPAlert, {}, {}},
    {"N39", "NProj", "生产计划单", MenuKind::Window, {}, {}, forms::TFrmBillProject, {}, {}},
    {"N39", "NTask", "生产任务单", MenuKind::Window, {}, {}, forms::TFrmBillProdTask, {}, {}},
    {"N39", "N69", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"N39", "NMarout", "领料出库单", MenuKind::Document, {}, {}, forms::TFrmBillMatOut, {}, {}},
    {"N39", "NMarIn", "退料入库单", MenuKind::Document, {}, {}, forms::TFrmBillMatIn, {}, {}},
    {"N39", "N83", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"N39", "NProdCheck", "完工验收单", MenuKind::Window, {}, {}, forms::TFrmBillProdCheck, {}, {}},
    {"N39", "NProdFare", "费用分配单", MenuKind::Window, {}, {}, forms::TFrmBillProdFare, {}, {}},
    {"MenuCW", "NFundGet", "销售收款", MenuKind::Document, {}, {}, forms::TFrmFundGet, {}, {}},
    {"MenuCW", "NFundPay", "进货付款", MenuKind::Document, {}, {}, forms::TFrmFundPay, {}, {}},
    {"MenuCW", "N43", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuCW", "NFundFare", "费用单", MenuKind::Document, {}, {}, forms::TFrmOtherFare, {}, {}},
    {"MenuCW", "NFundOtherIn", "其他收入", MenuKind::Document, {}, {}, forms::TFrmOtherInCome, {}, {}},
    {"MenuCW", "NFundOtherOut", "其他支出", MenuKind::Document, {}, {}, forms::TFrmOtherOutCome, {}, {}},
    {"MenuCW", "NFundBank", "银行存取款", MenuKind::Document, {}, {}, forms::TFrmOtherBank, {}, {}},
    {"MenuGz", "NSalaGoods", "计件产品", MenuKind::Window, {}, {}, forms::TFrmWorkGoodsData, {}, {}},
    {"MenuGz", "NSalaSort", "计件工种", MenuKind::Window, {}, {}, forms::TFrmWorkSortData, {}, {}},
    {"MenuGz", "NSalaProc", "计件工序", MenuKind::Window, {}, {}, forms::TFrmWorkProcData, {}, {}},
    {"MenuGz", "NSalaPrice", "计件工价", MenuKind::Window, {}, {}, forms::TFrmWorkPrice, {}, {}},
    {"MenuGz", "NSalaItem", "工资项目", MenuKind::Modal, "FrmSetSalaStru", "REdit", forms::TFrmSetSalaStru, {}, {}},
    {"MenuGz", "NSalaBasic", "基本工资", MenuKind::Window, {}, {}, forms::TFrmSalaBasicData, {}, {}},
    {"MenuGz", "N59", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuGz", "NSalaTable", "建立工资表", MenuKind::Window, {}, {}, forms::TFrmSalaTable, {}, {}},
    {"MenuGz", "NSalaPiece", "录入计件工资", MenuKind::Window, {}, {}, forms::TFrmSalaPiece, {}, {}},
    {"MenuGz", "NSalaTableDlt", "工资表录入", MenuKind::Modal, "frmSalaTabledlt", "REdit", forms::TFrmSalaTableDlt, {}, {}},
    {"MenuGz", "NSalaPrint", "打印工资表", MenuKind::Modal, "frmPrintSalaTable", "RPrint", forms::TFrmPrintSalaTable, {}, {}},
    {"MenuGz", "N62", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuGz", "NMatIn", "固定资产购入", MenuKind::Window, {}, {}, forms::TFrmOtherMatIn, {}, {}},
    {"MenuGz", "NMatZj", "固定资产折旧", MenuKind::Window, {}, {}, forms::TFrmOtherMatZj, {}, {}},
    {"MenuGz", "NMatOut", "固定资产清理", MenuKind::Window, {}, {}, forms::TFrmOtherMatOut, {}, {}},
    {"MenuGz", "N60", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuGz", "NMatPrint", "固定资产统计", MenuKind::Query, "frmFixMat", "RBrow", forms::TFrmFixMat, {}, "P"},
    {"MenuOther", "NChangePrice", "物价调整", MenuKind::Modal, "FrmChangePrice", "RRun", forms::TFrmChangePrice, {}, {}},
    {"MenuOther", "NStockAlert", "启动报警", MenuKind::System, "FrmMainAlert", "RBrow", forms::TFrmMainAlert, {}, {}},
    {"H1", "N34", "系统挂起", MenuKind::Modal, {}, {}, {}, {}, {}},
    {"H1", "MenuItemContents", "帮助主题", MenuKind::System, {}, {}, {}, {}, {}},
    {"H1", "N31", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"H1", "N24", "快捷导航", MenuKind::System, {}, {}, forms::TFrmMainIDE, {}, {}},
    {"H1", "N41", "技术支持", MenuKind::System, {}, {}, {}, {}, {}, true},
    {"H1", "N44", "常见问题", MenuKind::System, {}, {}, {}, {}, {}, true},
    {"H1", "MenuItemAbout", "关于本软件...", MenuKind::System, {}, {}, {}, {}, {}},
    {"MenuQuery", "NQryBill", "单据列表", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryBill", "N48", "业务单据", MenuKind::Query, "frmQryBill", "RBrow", forms::TFrmQryBill, {}, "C, modal"},
    {"NQryBill", "N49", "财务单据", MenuKind::Query, "FrmQryFundBill", "RBrow", forms::TFrmQryFundBill, {}, "C, modal"},
    {"MenuQuery", "N47", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuQuery", "NQryOut", "销售报表", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryOut", "NOutGoodsList", "商品销售排行榜", MenuKind::Query, "FrmOutGoodsList", "RBrow", forms::TFrmOutGoodsList, forms::TFrmOutCondDlt, "B"},
    {"NQryOut", "NOutClientList", "客户销售排行榜", MenuKind::Query, "FrmOutClientList", "RBrow", forms::TFrmOutClientList, forms::TFrmOutCondDlt, "B"},
    {"NQryOut", "NOutOperationerList", "业务员销售排行榜", MenuKind::Query, "FrmOutOperationerList", "RBrow", forms::TFrmOutOperationerList, forms::TFrmOutCondDlt, "B"},
    {"NQryOut", "N4", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryOut", "NQryOutClientDlt", "客户销售明细", MenuKind::Query, "FrmOutClientDlt", "RBrow", forms::TFrmOutClientDlt, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "NQryOutClient", "客户销售汇总", MenuKind::Query, "FrmOutClient", "RBrow", forms::TFrmOutClient, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "N18", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryOut", "NQryOutGoodsDlt", "商品销售明细", MenuKind::Query, "FrmOutGoodsDlt", "RBrow", forms::TFrmOutGoodsDlt, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "NQryOutGoods", "商品销售汇总", MenuKind::Query, "FrmOutGoods", "RBrow", forms::TFrmOutGoods, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "NQryOutDept", "部门销售汇总", MenuKind::Query, "FrmOutDept", "RBrow", forms::TFrmOutDept, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "N80", "滞销商品查询", MenuKind::Query, {}, {}, forms::TFrmOutUnsale, {}, "C, modal"},
    {"NQryOut", "N42", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryOut", "N51", "业务员销售明细", MenuKind::Query, "FrmOutOperationerDlt", "RBrow", forms::TFrmOutOperationerDlt, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "N54", "业务员销售汇总", MenuKind::Query, "FrmOutOperationer", "RBrow", forms::TFrmOutOperationer, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "N61", "业务员业绩分析", MenuKind::Query, "FrmOutOperationersa", "RBrow", forms::TFrmOutOperationersa, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "N19", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryOut", "N45", "销售毛利明细", MenuKind::Query, "FrmOutGainDlt", "RBrow", forms::TFrmOutGainDlt, forms::TFrmOutGainCond, "A"},
    {"NQryOut", "NQryOutGain", "商品销售毛利", MenuKind::Query, "FrmOutGain", "RBrow", forms::TFrmOutGain, forms::TFrmOutGainCond, "A"},
    {"NQryOut", "NOutClientGain", "客户销售毛利", MenuKind::Query, "FrmOutClientGain", "RBrow", forms::TFrmOutClientGain, forms::TFrmOutGainCond, "A"},
    {"NQryOut", "N22", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryOut", "NQryOutBjDlt", "销售报价明细", MenuKind::Query, "FrmOutBj", "RBrow", forms::TFrmOutBj, forms::TFrmOutOrderCond, "A"},
    {"NQryOut", "N64", "销售订单明细", MenuKind::Query, "FrmOutOrder", "RBrow", forms::TFrmOutOrder, forms::TFrmOutOrderCond, "A"},
    {"NQryOut", "N65", "未完成销售订单", MenuKind::Query, "FrmOutOrderNot", "RBrow", forms::TFrmOutOrderNot, forms::TFrmOutOrderCond, "A"},
    {"NQryOut", "N63", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryOut", "NQrySaleBack", "商品销售退货统计", MenuKind::Query, "FrmSaleBackGoods", "RBrow", forms::TFrmSaleBackGoods, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "NQrySaleBackClient", "客户销售退货统计", MenuKind::Query, "FrmSaleBackClient", "RBrow", forms::TFrmSaleBackClient, forms::TFrmOutCondDlt, "A"},
    {"NQryOut", "N74", "销售发票统计", MenuKind::Query, "FrmClientPiao", "RBrow", forms::TFrmClientPiao, forms::TFrmOutPiaoCond, "A"},
    {"NQryOut", "NQryOutBack", "销售退货明细", MenuKind::Query, "FrmOutBack", "RBrow", forms::TFrmOutBack, forms::TFrmOutCondDlt, "A"},
    {"MenuQuery", "NQryIn", "进货报表", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryIn", "NQryInSupplierDlt", "供应商进货明细", MenuKind::Query, "FrmInSupplierDlt", "RBrow", forms::TFrmINSupplierDlt, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "NQryInSupplier", "供应商进货汇总", MenuKind::Query, "FrmInSupplier", "RBrow", forms::TFrmINSupplier, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "N13", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryIn", "NQryInGoodsDlt", "商品进货明细", MenuKind::Query, "FrmInGoodsDlt", "RBrow", forms::TFrmINGoodsDlt, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "NQryInGoods", "商品进货汇总", MenuKind::Query, "FrmInGoods", "RBrow", forms::TFrmINGoods, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "NQryIndept", "部门进货汇总", MenuKind::Query, "FrmInDept", "RBrow", forms::TFrmINDept, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "N14", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryIn", "NQryInOperationerDlt", "业务员进货明细", MenuKind::Query, "FrmInOperationerDlt", "RBrow", forms::TFrmINOperationerDlt, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "NQryInOperationer", "业务员进货汇总", MenuKind::Query, "FrmInOperationer", "RBrow", forms::TFrmINOperationer, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "N12", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryIn", "NQryInBjDlt", "进货报价明细", MenuKind::Query, "FrmINBj", "RBrow", forms::TFrmINBj, forms::TFrmInOrderCond, "A"},
    {"NQryIn", "N67", "进货订单明细", MenuKind::Query, "FrmInOrder", "RBrow", forms::TFrmINOrder, forms::TFrmInOrderCond, "A"},
    {"NQryIn", "N68", "未完成进货订单", MenuKind::Query, "FrmInOrderNot", "RBrow", forms::TFrmINOrderNot, forms::TFrmInOrderCond, "A"},
    {"NQryIn", "N66", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryIn", "NQryBuyBack", "商品进货退货统计", MenuKind::Query, "FrmBuyBackGoods", "RBrow", forms::TFrmBuyBackGoods, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "NQryBuyBackSupplier", "供应商进货退货统计", MenuKind::Query, "FrmBuyBackSupplier", "RBrow", forms::TFrmBuyBackSupplier, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "NQryInBack", "进货退货查询", MenuKind::Query, "FrmInBack", "RBrow", forms::TFrmINBack, forms::TFrmInCondDlt, "A"},
    {"NQryIn", "N2", "进货发票统计", MenuKind::Query, "FrmSupplierPiao", "RBrow", forms::TFrmSupplierPiao, forms::TFrmInPiaoCond, "A"},
    {"MenuQuery", "NQryStock", "库存报表", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryStock", "NQryStockQuick", "实时库存查询(分仓)", MenuKind::Query, "FrmStock", "RBrow", forms::TFrmStock, forms::TFrmStockCond, "S"},
    {"NQryStock", "NQryStockZong", "实时库存查询(全仓)", MenuKind::Query, "FrmStockzong", "RBrow", forms::TFrmStockZong, forms::TFrmStockCond, "S"},
    {"NQryStock", "NQryStockfb", "库存状况分布", MenuKind::Query, "FrmStockfb", "RBrow", forms::TFrmStockfb, forms::TFrmStockfbCond, "F"},
    {"NQryStock", "NQryStockDlt", "进销存明细帐", MenuKind::Query, "FrmStockDlt", "RBrow", forms::TFrmStockDlt, {}, "C"},
    {"NQryStock", "NQryStockTotal", "进销存汇总帐", MenuKind::Query, "FrmStockTotal", "RBrow", forms::TFrmStockTotal, {}, "P"},
    {"NQryStock", "N35", "实时库存金额", MenuKind::Query, "FrmStockCang", "RBrow", forms::TFrmStockCang, {}, "C, modal"},
    {"NQryStock", "N81", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryStock", "NQryStockOrder", "订货库存状况", MenuKind::Query, "FrmStockOrder", "RBrow", forms::TFrmStockOrder, forms::TFrmStockCond, "S"},
    {"NQryStock", "NQryStockSys", "库存补货分析", MenuKind::Query, "FrmStockAdd", "RBrow", forms::TFrmStockAdd, forms::TFrmStockCond, "S"},
    {"NQryStock", "N1", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryStock", "NQryMoveGoods", "商品调拨查询", MenuKind::Query, "FrmMoveGoods", "RBrow", forms::TFrmMoveGoods, forms::TFrmMoveCondDlt, "A"},
    {"NQryStock", "NQryOtherOutGoods", "其他出库查询", MenuKind::Query, "FrmOtherOutGoods", "RBrow", forms::TFrmOtherOutGoods, forms::TFrmOtherOutCondDlt, "A"},
    {"NQryStock", "NQryOtherInGoods", "其他入库查询", MenuKind::Query, "FrmOtherInGoods", "RBrow", forms::TFrmOtherInGoods, forms::TFrmOtherInCondDlt, "A"},
    {"NQryStock", "N36", "盘点盈亏查询", MenuKind::Query, "FrmcheckGoods", "RBrow", forms::TFrmCheckGoods, forms::TFrmStockCondDlt, "A"},
    {"NQryStock", "N70", "库存调价查询", MenuKind::Query, "FrmChgPrice", "RBrow", forms::TFrmChgPrice, forms::TFrmStockCondDlt, "A"},
    {"NQryStock", "N71", "商品组拆查询", MenuKind::Query, "FrmCombGoods", "RBrow", forms::TFrmCombGoods, forms::TFrmCombCondDlt, "A"},
    {"MenuQuery", "NQryProj", "生产报表", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryProj", "NQryProjTotal", "生产计划汇总", MenuKind::Query, "FrmProjTotal", "RBrow", forms::TFrmProjTotal, forms::TFrmMarProjCond, "A"},
    {"NQryProj", "NQryProjDlt", "生产计划明细", MenuKind::Query, "FrmProjDlt", "RBrow", forms::TFrmProjDlt, forms::TFrmMarProjCond, "A"},
    {"NQryProj", "NQryTaskProg", "任务进度明细", MenuKind::Query, "FrmTaskProg", "RBrow", forms::TFrmTaskProg, forms::TFrmMarTaskProgCond, "A"},
    {"NQryProj", "N38", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryProj", "NQryMarProj", "任务用料汇总", MenuKind::Query, "FrmMarProj", "RBrow", forms::TFrmMarProj, forms::TFrmMarTaskCond, "A"},
    {"NQryProj", "NQryMarProjDlt", "任务用料明细", MenuKind::Query, "FrmMarProjDlt", "RBrow", forms::TFrmMarProjDlt, forms::TFrmMarTaskCond, "A"},
    {"NQryProj", "N58", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryProj", "NQryMatOutDeptZ", "部门领料汇总", MenuKind::Query, "FrmMatOutDeptZ", "RBrow", forms::TFrmMatOutDeptZ, forms::TFrmProdInCond, "A"},
    {"NQryProj", "NQryMatOutDept", "部门领料明细", MenuKind::Query, "FrmMatOutDept", "RBrow", forms::TFrmMatOutDept, forms::TFrmProdInCond, "A"},
    {"NQryProj", "NQryMatOutZ", "材料领用汇总", MenuKind::Query, "FrmMatOutGoodsZ", "RBrow", forms::TFrmMatOutGoodsZ, forms::TFrmProdInCond, "A"},
    {"NQryProj", "NQryMatOut", "材料领用明细", MenuKind::Query, "FrmMatOutGoods", "RBrow", forms::TFrmMatOutGoods, forms::TFrmProdInCond, "A"},
    {"NQryProj", "NQryMatIn", "材料退料查询", MenuKind::Query, "FrmMatInGoods", "RBrow", forms::TFrmMatInGoods, forms::TFrmProdInCond, "A"},
    {"NQryProj", "N57", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryProj", "NQryProdCheck", "完工数量汇总", MenuKind::Query, "FrmProdCheckGoodsZ", "RBrow", forms::TFrmProdCheckGoodsZ, forms::TFrmProdCheckCond, "A"},
    {"NQryProj", "NQryProdCheckDlt", "完工数量明细", MenuKind::Query, "FrmProdCheckGoods", "RBrow", forms::TFrmProdCheckGoods, forms::TFrmProdCheckCond, "A"},
    {"NQryProj", "N46", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryProj", "NQryProdFare", "完工成本汇总", MenuKind::Query, "FrmProdFareZ", "RBrow", forms::TFrmProdFareZ, forms::TFrmProdCheckCond, "A"},
    {"NQryProj", "NQryProdFaredlt", "完工成本明细", MenuKind::Query, "FrmProdFare", "RBrow", forms::TFrmProdFare, forms::TFrmProdCheckCond, "A"},
    {"MenuQuery", "N92", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuQuery", "N55", "现金银行", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"N55", "NOtherBank", "现金银行日记帐", MenuKind::Query, "frmBankDlt", "RBrow", forms::TFrmBankDlt, {}, "C"},
    {"N55", "NOtherBankTotal", "现金银行余额", MenuKind::Query, "FrmOtherAccount", "RBrow", forms::TFrmOtherAccount, {}, "P"},
    {"MenuQuery", "NQryGet", "应收帐", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryGet", "NQryGetTotal", "客户应收款汇总", MenuKind::Query, "FrmGet", "RBrow", forms::TFrmGet, {}, "R"},
    {"NQryGet", "N5", "客户应收款(对单)", MenuKind::Query, "FrmGetNot", "RBrow", forms::TFrmGetNot, {}, "C"},
    {"NQryGet", "N72", "客户帐龄分析", MenuKind::Query, "FrmGetAge", "RBrow", forms::TFrmGetAge, {}, "G"},
    {"MenuQuery", "NQryPay", "应付帐", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryPay", "NQryPayTotal", "供应商应付款汇总", MenuKind::Query, "FrmPay", "RBrow", forms::TFrmPay, {}, "R"},
    {"NQryPay", "N32", "供应商应付款(对单)", MenuKind::Query, "FrmPayNot", "RBrow", forms::TFrmPayNot, {}, "C"},
    {"NQryPay", "N73", "供应商帐龄分析", MenuKind::Query, "FrmPayAge", "RBrow", forms::TFrmPayAge, {}, "G"},
    {"MenuQuery", "NQryFlow", "流水帐", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryFlow", "N20", "单位往来对账", MenuKind::Query, "FrmClientAcct", "RBrow", forms::TFrmClientAcct, forms::TFrmClientAcctCond, "A"},
    {"NQryFlow", "N17", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryFlow", "NQryGetDlt", "销售收款明细", MenuKind::Query, "FrmGetDlt", "RBrow", forms::TFrmGetDlt, forms::TFrmGetCondDlt, "B"},
    {"NQryFlow", "NQryPayDlt", "进货付款明细", MenuKind::Query, "FrmPayDlt", "RBrow", forms::TFrmPayDlt, forms::TFrmPayCondDlt, "B"},
    {"NQryFlow", "N82", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryFlow", "NOtherFare", "费用明细帐", MenuKind::Query, "FrmFareDlt", "RBrow", forms::TFrmFareDlt, forms::TFrmFareCondDlt, "A"},
    {"NQryFlow", "NOtherFareZ", "费用类型汇总", MenuKind::Query, "FrmFareZong", "RBrow", forms::TFrmFareZong, forms::TFrmFareCondDlt, "A"},
    {"NQryFlow", "NQryFareDept", "部门费用汇总", MenuKind::Query, "FrmFareDept", "RBrow", forms::TFrmFareDept, forms::TFrmFareCondDlt, "X"},
    {"NQryFlow", "NQryFareDw", "往来单位费用汇总", MenuKind::Query, "FrmFareDw", "RBrow", forms::TFrmFareDw, forms::TFrmFareCondDlt, "X"},
    {"NQryFlow", "NQryFareOpr", "员工费用汇总", MenuKind::Query, "FrmFareOpr", "RBrow", forms::TFrmFareOpr, forms::TFrmFareCondDlt, "X"},
    {"NQryFlow", "N21", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryFlow", "NOtherInCome", "其他收支帐", MenuKind::Query, "FrmInComeDlt", "RBrow", forms::TFrmInComeDlt, forms::TFrmInComeCondDlt, "A"},
    {"NQryFlow", "NOtherBankDlt", "银行存取款", MenuKind::Query, "FrmOtherBankDlt", "RBrow", forms::TFrmOtherBankDlt, forms::TFrmBankCond, "A"},
    {"MenuQuery", "N16", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"MenuQuery", "NQryStatAnalysis", "统计报表", MenuKind::Submenu, {}, {}, {}, {}, {}},
    {"NQryStatAnalysis", "NMonSaleStat", "月销售统计报表", MenuKind::Query, {}, {}, forms::TFrmDayStat, {}, "C, modal"},
    {"NQryStatAnalysis", "NYearSaleStat", "年销售统计报表", MenuKind::Query, {}, {}, forms::TFrmMonSaleStat, {}, "C, modal"},
    {"NQryStatAnalysis", "N79", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryStatAnalysis", "NMonGainStat", "经营状况分析(时间段)", MenuKind::Query, "FrmMonGainstat1", "RBrow", forms::TFrmMonGainStat1, {}, "C"},
    {"NQryStatAnalysis", "NMonAcctStat", "资产负债分析(时间段)", MenuKind::Query, "FrmMonAcctStat1", "RBrow", forms::TFrmMonAcctStat1, {}, "C"},
    {"NQryStatAnalysis", "N56", "-", MenuKind::Separator, {}, {}, {}, {}, {}},
    {"NQryStatAnalysis", "N53", "月资产负债统计", MenuKind::Query, "FrmMonAcctStat", "RBrow", forms::TFrmMonAcctStat, {}, "C"},
    {"NQryStatAnalysis", "N50", "月经营状况分析", MenuKind::Query, "FrmMonGainstat", "RBrow", forms::TFrmMonGainStat, {}, "C"},
    {"NQryStatAnalysis", "NQryMonStat", "月业务金额统计", MenuKind::Query, "FrmMonstat", "RBrow", forms::TFrmMonStat, {}, "C, modal"},
};
// clang-format on

struct MainMenuRegistry {
    // Form class name to factory. The text is the same as in a table row's form field and is
    // matched exactly, case included. Rows can share a class, as NOutGoodsList and NOutClientList
    // do with their condition dialog; keyed by class, such a form needs just one entry.
    QHash<QString, FormFactory> forms;
    // Menu item name to command. Neither the module id nor the caption could serve as key:
    // "SysRestore" is the module id of both NRestore and Nupdata, and "-" is the caption of every
    // separator. The key is not checked against the table, so a command under a misspelt name is
    // stored without complaint and not found for its item.
    QHash<QString, MenuCommand> commands;
};

// Filled once at start-up by the subsystems' registration functions.
MainMenuRegistry& menuRegistry() {
    // Built on the first call, so a registration made while other files' static objects are still
    // being set up already finds a usable registry. The language guards that construction against
    // two threads, but the hashes have no lock of their own, so registering or clearing must not
    // overlap with other use on another thread.
    static MainMenuRegistry registry;
    return registry;
}

}  // namespace

// The rows form a tree through their parent field, which holds another row's name and is empty for
// the nine top menus. Each parent stands above its children, so a single pass from the top can
// attach every item to one already seen; a new row has to keep to that. Children need not follow
// their parent directly: the submenus of MenuQuery come after the items of H1.
const QList<MenuItemDef>& MainMenuItems() {
    // The list comes unfiltered: hidden rows (NPayModeSet, N41, N44) and separators are in it, and
    // the caller has to test for them. Module id and right are either both filled or both empty in
    // a row, and a condition dialog appears on Query rows alone. The reference stays good for the
    // life of the program, but the list is built during static initialisation, so another file's
    // static initialiser must not count on it being filled.
    return kMainMenuItems;
}

// Searches by name, the field that tells rows apart; the caption "银行存取款", for one, belongs to both
// NFundBank and NOtherBankDlt. Hidden rows and separators are found as well. Called with an item's
// parent it climbs the menu: N48 leads to NQryBill, that to MenuQuery, and the empty parent of
// MenuQuery gives null, because no row has an empty name. The pointer leads into the fixed table,
// so the caller must not delete it.
const MenuItemDef* FindMenuItem(const QString& name) {
    // The loop variable has to be a reference, since its address is returned; the address of a
    // copy would dangle. Case counts: the row is named "Nin", so "NIn" finds nothing. The scan
    // stops at the first match, so if a new row repeated an existing name, the later of the two
    // could not be reached.
    for (const MenuItemDef& item : kMainMenuItems)
        if (item.name == name) return &item;
    return nullptr;
}

void RegisterForm(const QString& formClass, FormFactory factory) {
    // The factory came by value, so it can be moved into the hash without another copy. Whatever
    // it refers to must stay alive until the entry is replaced or ClearMenuRegistrations drops it.
    menuRegistry().forms.insert(formClass, std::move(factory));
}

// Tells whether there is an entry for the class without building a form. An empty name, which is
// what submenus, separators and items such as NPrint carry in their form field, gives false in any
// case. True is no promise that a form will come: an entry holding an empty factory counts here,
// while CreateForm answers null for it, and a factory may return null itself.
bool IsFormRegistered(const QString& formClass) {
    return !formClass.isEmpty() && menuRegistry().forms.contains(formClass);
}

QStringList RegisteredForms() {
    // This is a copy of the keys, so the caller's list does not change when forms are registered
    // or cleared later.
    QStringList names = menuRegistry().forms.keys();
    // QHash hands out its keys in no fixed order, and that order can differ from run to run;
    // sorted, two lists can be compared. The default sort respects case, so an upper-case letter
    // comes before any lower-case one: "TFrmZ" stands before "TFrma".
    names.sort();
    return names;
}

// Runs the factory again on each call and caches nothing. The caller takes over the form:
// RunFundLookup puts the pointer straight into a unique_ptr, so a factory has to return a new heap
// object and not a shared one. Null stands for three cases that the caller cannot tell apart: no
// entry, an empty factory, or a factory that returned null. An exception thrown by the factory
// passes through to the caller.
TFrmBaseD* CreateForm(const QString& formClass) {
    // constFind leaves the hash alone when the key is missing. The subscript operator would insert
    // an empty factory instead, and IsFormRegistered would from then on report the class as
    // registered.
    auto it = menuRegistry().forms.constFind(formClass);
    // The order of the two tests matters: the end iterator must not be dereferenced, so the
    // factory is looked at only after an entry is known to exist. An empty factory is then treated
    // like a missing one instead of being called.
    if (it == menuRegistry().forms.constEnd() || !*it) return nullptr;
    // The factory runs in place, while `it` still points into the hash. It must not register or
    // clear forms, because an insert can move the entries, and with them the factory that is
    // running. It may call CreateForm for another class, since that only reads the hash.
    TFrmBaseD* form = (*it)();
    // Records the name the form was asked for, so a form can be traced back to its registry key
    // whatever its C++ type is, even when one factory is registered under several names. The
    // property is set after the factory has returned, so code in the form's constructor cannot
    // read it yet. A null form is passed on unmarked.
    if (form) form->setProperty(kFormClassProperty, formClass);
    return form;
}

// Attaches code to a menu item through its name. Items such as NBackup and NExit are of kind
// System and name no form, so there is nothing for CreateForm to build for them; a command can
// stand in its place. The kind is not checked, so an item that does name a form can be given a
// command too. As with forms, a later registration under the same name replaces the earlier one.
void RegisterMenuCommand(const QString& itemName, MenuCommand command) {
    menuRegistry().commands.insert(itemName, std::move(command));
}

// Gives access to the stored command, not a copy. The pointer leads into the hash, so it has to be
// used before the next RegisterMenuCommand or ClearMenuRegistrations, either of which can move or
// destroy what it points to. A command that may itself cause one of these has to be copied before
// it is called. Null means that nothing is registered under the name; a command stored empty still
// gives a pointer, so a result that is not null can lead to nothing callable.
const MenuCommand* FindMenuCommand(const QString& itemName) {
    auto it = menuRegistry().commands.constFind(itemName);
    // Dereferencing a QHash iterator gives the value and not the key, so this is the address of
    // the command inside the hash.
    return it == menuRegistry().commands.constEnd() ? nullptr : &*it;
}

// Destroys the factories and commands together with whatever they captured, so anything their
// destructors touch must still exist at this point. Afterwards CreateForm and FindMenuCommand
// answer null for every name and RegisteredForms is empty, until the registrations are made again.
// Forms already built are not affected, since the registry keeps factories and not forms. It must
// not be called from within a running factory or a command run in place, because that would
// destroy the function while it executes.
void ClearMenuRegistrations() {
    menuRegistry().forms.clear();
    menuRegistry().commands.clear();
}

}  // namespace erp

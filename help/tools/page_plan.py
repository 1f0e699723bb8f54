# -*- coding: utf-8 -*-
# The plan of the help: its pages by menu, the windows on each page, the shared
# pages and the start page.
DOC_KEYS = ('<p>单据窗口的按键见<a href="doc.htm">单据的共同操作</a>：Alt+字母按下带该字母的按钮，'
            '明细表格中 F4 新增明细、F3 删除明细、F5 或小键盘 + 选择商品，Enter 移到下一栏，'
            '在表头各栏中按 Esc 关闭窗口（正在新增或修改时先询问），F1 打开本页。</p>')
QUERY_KEYS = ('<p>查询窗口的按键见<a href="query.htm">查询窗口的共同操作</a>：“ 查询(&amp;F)”重新选择条件，'
              '点击列标题排序，在列表中按 Esc 关闭窗口，F1 打开本页。</p>')
LIST_KEYS = ('<p>资料列表的按键见<a href="list.htm">资料列表的共同操作</a>：新增、修改、删除、查找、打印，'
             '双击一行修改，在列表中按 Esc 关闭窗口，F1 打开本页。</p>')
DLG_KEYS = '<p>Esc 关闭窗口（不保存），F1 打开本页。</p>'
FUND_KEYS = ('<p>资金单据的按键见<a href="doc.htm">单据的共同操作</a>：Alt+字母按下带该字母的按钮，'
             '明细表格中 F3 删除明细，Enter 移到下一栏，在表头各栏中按 Esc 关闭窗口（正在新增或修改时先询问），F1 打开本页。</p>')

# page file, title, toc group, intro, classes
PAGES = [
 # ---- 系统
 ('sys_rightset.htm','操作员及权限','系统','',['TFrmRightSet','TFrmUseradd','TFrmRightSetEdit']),
 ('sys_password.htm','更换口令','系统','',['TFrmChangePassword']),
 ('sys_parameter.htm','帐套参数','系统','',['TFrmParameter']),
 ('sys_log.htm','系统日志','系统','',['TFrmLog']),
 ('sys_cleardata.htm','数据清理','系统','',['TFrmClearData']),
 ('sys_updata.htm','数据升级','系统','',['TFrmUpData']),
 ('sys_monthstat.htm','月结','系统','',['TFrmMonthStat']),
 ('sys_monthstatre.htm','反月结与开帐','系统','',['TFrmMonthStatRe','TFrmStartAcct']),
 ('sys_yearstat.htm','年结','系统','',['TFrmYearStat']),
 ('sys_backup.htm','备份数据','系统','',['TFrmBackupExit']),
 # ---- 资料
 ('spzl.htm','商品资料与物料清单','资料','<p>本页说明商品资料，以及同用本页的物料清单。</p>',['TFrmGoodsData','TFrmGoodsBomData3','TFrmGoodsBom','TFrmBillGoodsBom','TFrmGoodsBomRe']),
 ('khzl.htm','往来单位','资料','',['TFrmClientData','TFrmClientDetail','TFrmClientMemo']),
 ('gyszl.htm','供应商资料','资料','',['TFrmSupplierData','TFrmSupplierDetail','TFrmSupplierMemo']),
 ('ckzl.htm','仓库资料与会员','资料','<p>本页说明仓库资料，以及同用本页的会员级别、会员资料、礼品赠送和会员升级。</p>',['TFrmStorageData','TFrmMbGradeData','TFrmMbData','TFrmMbPresent','TFrmMbUpgrade']),
 ('dept.htm','部门资料','资料','',['TFrmDepartmentData']),
 ('ygzl.htm','员工资料','资料','',['TFrmOperationerData']),
 ('lbxz.htm','类别设置与选择','资料','',['TFrmGoodsSort','TFrmClientSort','TFrmSupplierSort']),
 ('other.htm','其他资料与工资','资料','<p>本页说明同用这一页帮助的窗口：币种、期初现金银行、费用类型、摘要设置、其他收支类型，以及工资和计件工资的列表。</p>',
   ['TFrmPayModeData','TFrmAccountData','TFrmFareData','TFrmBriefSetData','TFrmOtherTypeData',
    'TFrmSalaBasicData','TFrmSalaBasicDataEdit','TFrmSalaTable','TFrmSalaTableEdit','TFrmSelectTableId','TFrmSalaPiece','TFrmSalaPieceEdit','TFrmSalaPieceCond',
    'TFrmWorkGoodsData','TFrmWorkGoodsDataEdit','TFrmWorkSortData','TFrmWorkSortDataEdit','TFrmWorkProcData','TFrmWorkProcDataEdit','TFrmWorkPrice','TFrmWorkPriceEdit','TFrmWorkPriceCond']),
 ('fixmatdata.htm','固定资产资料','资料','',['TFrmFixMatData']),
 ('firstfixmat.htm','期初固定资产','资料','',['TFrmFirstFixMat']),
 ('clientprice.htm','客户价格设置','资料','',['TFrmClientGsPriceData','TFrmClientGsPrice']),
 ('supplierprice.htm','供应商价格设置','资料','',['TFrmSupplierGsPriceData','TFrmSupplierGsPrice']),
 ('qckc.htm','期初库存','资料','',['TFrmFirstStock','TFrmBillFirstStock','TFrmFirstStockEdit','TFrmStockFirstCond','TFrmStockFirstCond1']),
 # ---- 进销存
 ('jhdd.htm','采购报价与采购订单','进销存','',['TFrmBillInbj','TFrmOrderIn','TFrmFindGoodsC']),
 ('jhd.htm','采购入仓单、发票与成品入仓单','进销存','<p>本页说明采购入仓单，以及同用本页的进货发票、销售发票和成品入仓单。</p>',['TFrmBillIn','TFrmSelectInOrder','TFrmPayProc','TFrmBillInpiao','TFrmFindInPiaoBill','TFrmBillOutpiao','TFrmFindOutPiaoBill','TFrmBillProdIn','TFrmSelectProdCheckBill']),
 ('jhthd.htm','进货退货单','进销存','',['TFrmBillInT','TFrmFindInBill']),
 ('salesorder.htm','销售报价与销售订单','进销存','',['TFrmBillOutBj','TFrmOrderOut']),
 ('salesorderd.htm','销售出仓单','进销存','',['TFrmBillOut','TFrmSelectOutOrder','TFrmGetProc','TFrmAboutPrice','TFrmInputCostPrice']),
 ('salesthd.htm','销售退货单','进销存','',['TFrmBillOutT','TFrmFindOutBill']),
 ('dbd.htm','调拨单','进销存','',['TFrmBillMove']),
 ('pdd.htm','盘点单','进销存','',['TFrmBillCheck','TFrmStockCheckCond','TFrmPrintGoods']),
 ('qtrcd.htm','其他入仓单、调价、配料、组拆与生产单据','进销存',
   '<p>本页说明同用这一页帮助的单据：其他入仓单、库存调价(成本)、配料单、组拆单，以及生产计划单、生产任务单、完工验收单和费用分配单。</p>',
   ['TFrmBillOtherIn','TFrmBillChgPrice','TFrmBillMix','TFrmBillComb','TFrmBillProject','TFrmSelectProjBill','TFrmBillProdTask','TFrmSelectMixBill','TFrmBillProdCheck','TFrmSelectTaskBill','TFrmBillProdFare']),
 ('qtccd.htm','其他出仓单、领料与退料','进销存','<p>本页说明其他出仓单，以及同用本页的领料出仓单和退料入仓单。</p>',['TFrmBillOtherOut','TFrmBillMatOut','TFrmBillMatIn','TFrmSelectMatOutBill','TFrmFindMatBill']),
 # ---- 生产
 ('mrp.htm','MRP运算','生产','',['TFrmMRPAlert','TFrmSelectOutOrdermrp','TFrmSelectProjmrp','TFrmSelectProjGoodsBill','TFrmMRPCalcRule','TFrmMRPInOrderPrice','TFrmOutMRPCond']),
 # ---- 财务
 ('xsskd.htm','销售收款','财务','',['TFrmFundGet','TFrmSelectClientBill']),
 ('jhfkd.htm','进货付款','财务','',['TFrmFundPay','TFrmSelectSupplierBill']),
 ('fare.htm','费用单','财务','',['TFrmOtherFare']),
 ('otherincome.htm','其他收入','财务','',['TFrmOtherInCome']),
 ('otheroutcome.htm','其他支出','财务','',['TFrmOtherOutCome']),
 ('bank.htm','银行存取款','财务','',['TFrmOtherBank']),
 # ---- 工固
 ('salastru.htm','工资项目','工固','',['TFrmSetSalaStru']),
 ('salatabledlt.htm','工资表录入','工固','',['TFrmSalaTableDlt']),
 ('salaprint.htm','打印工资表','工固','',['TFrmPrintSalaTable']),
 ('matin.htm','固定资产购入','工固','',['TFrmOtherMatIn','TFrmFindMat']),
 ('matzj.htm','固定资产折旧','工固','',['TFrmOtherMatZj']),
 ('matout.htm','固定资产清理','工固','',['TFrmOtherMatOut']),
 ('fixmat.htm','固定资产统计','工固','',['TFrmFixMat','TFrmFixMatdlt','TFrmFixConddlt']),
 # ---- 查帐
 ('qrybill.htm','业务单据','查帐','',['TFrmQryBill']),
 ('qryfundbill.htm','财务单据','查帐','',['TFrmQryFundBill']),
 ('xshz.htm','销售报表','查帐','<p>本页说明【查帐】→ 销售报表中的查询，以及同用本页的对账、发票统计和任务用料查询。</p>',
   ['TFrmOutGoodsList','TFrmOutClientList','TFrmOutOperationerList','TFrmGoodsStatChart','TFrmOutClientDlt','TFrmOutClient','TFrmOutGoodsDlt','TFrmOutGoods','TFrmOutDept','TFrmOutUnsale',
    'TFrmOutOperationerDlt','TFrmOutOperationer','TFrmOutOperationersa','TFrmOutGainDlt','TFrmOutGain','TFrmOutClientGain','TFrmOutBj','TFrmOutOrder','TFrmOutOrderNot',
    'TFrmOutBack','TFrmClientPiao','TFrmClientPiaoDlt','TFrmOutPiaoDlt','TFrmSupplierPiao','TFrmSupplierPiaoDlt','TFrmInPiaoDlt',
    'TFrmClientAcct','TFrmSupplierAcct','TFrmMarProj','TFrmMarProjDlt','TFrmTaskStock']),
 ('jhhz.htm','进货报表','查帐','<p>本页说明【查帐】→ 进货报表中的查询，以及同用本页的退货统计和会员查询。</p>',
   ['TFrmINSupplierDlt','TFrmINSupplier','TFrmINGoodsDlt','TFrmINGoods','TFrmINDept','TFrmINOperationerDlt','TFrmINOperationer','TFrmINBj','TFrmINOrder','TFrmINOrderNot',
    'TFrmBuyBackGoods','TFrmBuyBackSupplier','TFrmINBack','TFrmSaleBackGoods','TFrmSaleBackClient','TFrmQryMbData']),
 ('jskc.htm','实时库存','查帐','',['TFrmStock','TFrmStockZong','TFrmStockCang','TFrmPriceType','TFrmShowStock','TFrmStockOrder','TFrmStockAdd']),
 ('gdmmx.htm','进销存明细帐','查帐','',['TFrmStockDlt']),
 ('gdmhz.htm','进销存汇总帐','查帐','',['TFrmStockTotal']),
 ('q_movegoods.htm','商品调拨查询','查帐','',['TFrmMoveGoods']),
 ('q_otheroutgoods.htm','其他出库查询','查帐','',['TFrmOtherOutGoods']),
 ('q_otheringoods.htm','其他入库查询','查帐','',['TFrmOtherInGoods']),
 ('q_checkgoods.htm','盘点盈亏查询','查帐','',['TFrmCheckGoods']),
 ('q_chgprice.htm','库存调价查询','查帐','',['TFrmChgPrice']),
 ('q_combgoods.htm','商品组拆查询','查帐','',['TFrmCombGoods']),
 ('q_projtotal.htm','生产计划汇总','查帐','',['TFrmProjTotal']),
 ('q_projdlt.htm','生产计划明细','查帐','',['TFrmProjDlt']),
 ('q_taskprog.htm','任务进度明细','查帐','',['TFrmTaskProg']),
 ('q_matoutdeptz.htm','部门领料汇总','查帐','',['TFrmMatOutDeptZ']),
 ('q_matoutdept.htm','部门领料明细','查帐','',['TFrmMatOutDept']),
 ('q_matoutgoodsz.htm','材料领用汇总','查帐','',['TFrmMatOutGoodsZ','TFrmMarOutTask']),
 ('q_matoutgoods.htm','材料领用明细','查帐','',['TFrmMatOutGoods']),
 ('q_matingoods.htm','材料退料查询','查帐','',['TFrmMatInGoods']),
 ('q_prodcheckgoodsz.htm','完工数量汇总','查帐','',['TFrmProdCheckGoodsZ']),
 ('q_prodcheckgoods.htm','完工数量明细','查帐','',['TFrmProdCheckGoods']),
 ('q_prodfarez.htm','完工成本汇总','查帐','',['TFrmProdFareZ']),
 ('q_prodfare.htm','完工成本明细','查帐','',['TFrmProdFare']),
 ('szmx.htm','现金银行日记帐与余额','查帐','',['TFrmBankDlt','TFrmOtherAccount','TFrmQryAccountEdit']),
 ('skmx.htm','应收应付、收付款与费用帐','查帐','<p>本页说明同用这一页帮助的查询：库存状况分布、应收应付汇总和明细、收付款明细、银行存取款明细、费用帐和其他收支帐。</p>',
   ['TFrmStockfb','TFrmGet','TFrmGetClientDlt','TFrmPay','TFrmPaySupplierDlt','TFrmGetDlt','TFrmPayDlt','TFrmOtherBankDlt',
    'TFrmFareDlt','TFrmFareZong','TFrmFareDept','TFrmFareDw','TFrmFareOpr','TFrmInComeDlt','TFrmOutComeDlt']),
 ('040301.html','应收应付款(对单)','查帐','',['TFrmGetNot','TFrmPayNot']),
 ('khzlfx.htm','帐龄分析','查帐','',['TFrmGetAge','TFrmPayAge']),
 ('tjfxbb.htm','统计报表','查帐','',['TFrmDayStat','TFrmMonSaleStat','TFrmBaseChart','TFrmMonGainStat1','TFrmMonAcctStat1','TFrmMonGainDlt','TFrmMonAcctStat','TFrmMonGainStat','TFrmMonStat']),
 # ---- 辅助与帮助
 ('changeprice.htm','物价调整','辅助','',['TFrmChangePrice','TFrmChangeSingle','TFrmChangeBatch']),
 ('mainalert.htm','启动报警','辅助','',['TFrmMainAlert']),
 ('mainide.htm','快捷导航','辅助','',['TFrmMainIDE']),
]

import glob, html, os, re

ROOT = os.environ['ERP_HELP_ROOT']
SKELETONS = os.environ['ERP_HELP_SKELETONS']
def esc(s): return html.escape(s, quote=True)

# menu table: condition dialog -> the queries that ask it
MENU = open(os.path.join(ROOT, 'frame', 'MainMenu.cpp'), encoding='utf-8').read()
COND_USERS = {}
for m in re.finditer(r'\{"(\w+)", "(\w+)", "([^"]+)", MenuKind::Query, [^,]*, [^,]*, "(\w+)", "(\w+)"', MENU):
    COND_USERS.setdefault(m.group(5), []).append(m.group(3))

SHOTS = ['TFrmMain', 'TFrmBillIn', 'TFrmBillOut', 'TFrmOrderIn', 'TFrmBillCheck', 'TFrmBillMove',
         'TFrmGoodsData', 'TFrmClientData', 'TFrmFirstStock', 'TFrmStock', 'TFrmStockDlt', 'TFrmMonthStat',
         'TFrmSalaTable', 'TFrmSalaTableDlt', 'TFrmFundGet', 'TFrmOtherFare', 'TFrmQryBill', 'TFrmMRPAlert',
         'TFrmMainIDE', 'TFrmINGoodsDlt', 'TFrmInCondDlt', 'TFrmFindGoodsA', 'TFrmRightSet', 'TFrmParameter',
         'TFrmGet', 'TFrmBankDlt', 'TFrmMainAlert']

def cond_body(dump, section, link_to, page_of):
    return ''

COMMON_DOC = '''
<p>所有商品单据（采购入仓单、销售出仓单、订单、退货单、发票、报价单、调拨单、盘点单、其他入出仓单、组拆单、生产单据等）和资金单据（收款、付款、费用、其他收支、银行存取款）用同一套操作。</p>
<h2 id="states">浏览、新增和修改</h2>
<p>窗口打开时处于“(浏览)”状态，显示本业务月份的单据，用“前单”“后单”翻看，“查单(F)”按条件查找单据。
“新增(A)”开始一张新单据，系统按单据种类和日期编出单号；“修改(M)”修改当前单据；“保存(S)”检查并保存；“取消(C)”放弃修改。
新增或修改时关闭窗口，系统先询问是否保存。“复制(Z)”以当前单据为样本新增一张；“删除(D)”删除当前单据及其明细。</p>
<p>保存和删除都在一个事务中完成：库存、成本、往来和现金的变化要么全部记下，要么一点也不记（“存盘失败！”）。</p>
<h2 id="review">审核与月结</h2>
<p>“审核(K)”保存并审核当前单据，审核过的单据不能修改或删除（“单据已经审核,不能修改!”），要改时先“反审核(R)”。
已月结月份的单据不能新增、修改或删除（“此月数据已经月结,请将录单日期修改正确!”），见<a href="sys_monthstat.htm">月结</a>。
录单日期不能早于建帐日期（“录单日期小于建帐日期,请重新输入!”）。</p>
<h2 id="lines">录入明细</h2>
<table class="buttons" border="1" cellspacing="0" cellpadding="3"><tr><th>按键</th><th>作用</th></tr>
<tr><td>Enter</td><td>移到下一栏；在最后一栏移到下一行</td></tr>
<tr><td>F5 或小键盘 +</td><td>在商品编码栏打开“选择商品”，可以一次勾选多种商品</td></tr>
<tr><td>直接输入编码或名称</td><td>Enter 后按编码查找商品，找不到时打开选择窗口</td></tr>
<tr><td>F4</td><td>新增明细（当前行已有商品时）</td></tr>
<tr><td>F3</td><td>删除明细：询问“是否确定删除此记录？”，确定后删除并重新编行号</td></tr>
<tr><td>右键</td><td>明细菜单“新增明细(F4)”“删除明细(F3)”；数量栏显示库存数量</td></tr>
<tr><td>Esc</td><td>在表头各栏中关闭窗口（新增或修改时先询问）；在明细中撤消当前行还未存入的修改，不关闭窗口</td></tr>
<tr><td>F1</td><td>打开本单据的帮助</td></tr>
</table>
<p>表头的供应商、客户、仓库、业务员、部门等栏右边有“…”按钮（提示“点击按钮或按+/F5键选择设定数据”），点击或在栏中按 + 或 F5 打开<a href="lookup.htm">选择窗口</a>。</p>
<h2 id="print">打印与表格列</h2>
<p>“打印(P)”按单据的报表模板打印当前单据；“表格列”修改明细表格的列名、宽度和顺序，每个操作员保存自己的设置。</p>
'''
COMMON_QUERY = '''
<p>【查帐】菜单中的报表和查询窗口用同一套操作。多数查询先打开<a href="cond.htm">查询条件</a>窗口，输入日期段、商品、往来单位、仓库等条件后显示结果。</p>
<table class="buttons" border="1" cellspacing="0" cellpadding="3"><tr><th>按钮或按键</th><th>作用</th></tr>
<tr><td>查询(F)</td><td>重新打开条件窗口，按新的条件查询</td></tr>
<tr><td>打印(P)</td><td>打印报表、打印预览、导出Excel（需要打印权限）</td></tr>
<tr><td>表格列(I)</td><td>修改列的显示、名称、宽度和顺序并保存</td></tr>
<tr><td>查看单据 / 查看明细(L)，或双击一行</td><td>打开该行的单据（只读）或下一级明细</td></tr>
<tr><td>点击列标题</td><td>按该列排序，再点一次反向</td></tr>
<tr><td>Esc（在列表中）</td><td>关闭窗口</td></tr>
<tr><td>F1、帮助(H)</td><td>打开本查询的帮助</td></tr>
</table>
<p>数量和金额列在表格底部显示合计。打开和关闭查询都记入系统日志。</p>
<p>打印预览窗口中，Tab 在工具栏按钮之间移动（有键盘的按钮带蓝框），空格或回车按下该按钮；Ctrl+P 打印，Ctrl+F 查找，Ctrl+S 保存，Ctrl+O 打开；PageUp、PageDown 前后翻页，Home、End 到首页、末页，方向键滚动页面，Esc 退出。打印时每行按其中折行的文字加高，较长的规格等文字完整打印在本行内。</p>
'''
COMMON_LIST = '''
<p>【资料】菜单中的资料列表（商品、往来单位、仓库、部门、员工、费用类型等）用同一套操作。</p>
<table class="buttons" border="1" cellspacing="0" cellpadding="3"><tr><th>按钮或按键</th><th>作用</th></tr>
<tr><td>新增(A)</td><td>打开编辑窗口录入一条新资料（需要新增权限）</td></tr>
<tr><td>修改(M)，或双击一行</td><td>修改当前资料</td></tr>
<tr><td>删除(D)</td><td>询问“是否删除此记录？”后删除；已被单据使用的资料不能删除</td></tr>
<tr><td>查找(F)</td><td>按编码或名称查找</td></tr>
<tr><td>打印(P)</td><td>打印列表或导出Excel</td></tr>
<tr><td>表格列(I)</td><td>修改列的显示和宽度</td></tr>
<tr><td>点击列标题</td><td>排序，标题上显示 ▲ 或 ▼</td></tr>
<tr><td>Esc（在列表中）、关闭(E)</td><td>关闭窗口</td></tr>
</table>
<p>编辑窗口中 Enter 移到下一栏，“确定”保存，“取消”或 Esc 放弃。编码和名称必须填写。</p>
'''
HELP_USE = '''
<p>帮助窗口是独立的窗口，与系统同时打开。左边有三页：</p>
<ul>
<li><b>目录</b>：按菜单排列的全部帮助页。</li>
<li><b>索引</b>：按窗口名称排列的全部窗口，输入名称中的文字即可过滤，Enter 或双击打开。</li>
<li><b>搜索</b>：输入要查找的文字（例如“月结”），按 Enter 或“搜索”列出含有这些文字的页，标题中含有的排在前面；多个词用空格分开时，页中必须都有。点击结果打开该页并选中第一处。</li>
</ul>
<p>在任何窗口中按 F1 或点“帮助(H)”，打开该窗口的帮助页；菜单【帮助】→“帮助主题”打开本帮助的首页。工具栏的“后退”“前进”“首页”在看过的页之间移动，Esc 关闭帮助窗口。</p>
<p>帮助随程序一起安装在程序文件夹的 help 子文件夹中（lantuo.qch 和 lantuo.qhc），不需要另外的浏览程序。</p>
'''

def list_body(classes_fn):
    return classes_fn

def simple(text):
    return lambda dump, section, link_to, page_of: text

def sections_body(classes, intro_fn=None):
    def f(dump, section, link_to, page_of):
        return '\n'.join(section(c) for c in classes)
    return f

ALL = sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(SKELETONS, '*.txt')))
def _placed():
    s = set()
    for p in PAGES: s.update(p[4])
    return s
PLACED = _placed()
COND = [c for c in ALL if c not in PLACED and ('Cond' in c or c == 'TFrmInBillCondDlt')]
FIND = [c for c in ALL if c not in PLACED and c.startswith('TFrmFind')]

def cond_sections(dump, section, link_to, page_of):
    out = []
    for c in COND:
        d = dump(c)
        users = COND_USERS.get(c, [])
        out.append(f'<h2 id="{c}">{esc(d["caption"])}：' + ('、'.join(esc(u) for u in users) if users else '查询') + '</h2>')
        labels = [l.strip().rstrip(':：') for l in d['labels'] if l.strip() and len(l) < 20 and not re.search(r'\d{4}-\d{2}-\d{2}', l)]
        if d['groups'] or labels:
            out.append('<p class="fields"><b>栏目：</b>' + '、'.join(esc(x) for x in d['groups'] + labels) + '</p>')
    return '\n'.join(out)

def find_sections(dump, section, link_to, page_of):
    return '\n'.join(section(c) for c in FIND)

EXTRA_PAGES = [
 ('help.htm', '如何使用帮助', '入门', HELP_USE, [], simple('')),
 ('doc.htm', '单据的共同操作', '入门', COMMON_DOC, [], simple('')),
 ('query.htm', '查询窗口的共同操作', '入门', COMMON_QUERY, [], simple('')),
 ('list.htm', '资料列表的共同操作', '入门', COMMON_LIST, [], simple('')),
 ('cond.htm', '查询条件窗口', '入门',
  '<p>查询前打开的条件窗口：输入日期段（日期从……到……）以及商品、商品类别、往来单位、仓库、业务员、部门、单号等条件，空着的条件不限制。'
  '各栏右边的“…”按钮或 + / F5 打开<a href="lookup.htm">选择窗口</a>。“确定(C)”按条件查询，“取消(E)”或 Esc 不查询。下面列出每个条件窗口和使用它的查询。</p>',
  COND, cond_sections),
 ('lookup.htm', '选择窗口', '入门',
  '<p>单据表头、明细、资料编辑窗口和查询条件中的“…”按钮（或在栏中按 + / F5）打开选择窗口：在上方输入编码、名称或拼音码中的文字过滤，'
  '双击一行或“确定(C)”选定并返回，“取消(E)”或 Esc 不选；“增加(A)”新增一条资料后选定它。往来单位的选择窗口左边还有类别树。</p>',
  FIND, find_sections),
]

def START_PAGE(link_to, page_of, allpages):
    L = link_to
    return f'''
<p>岚拓生产企业管理系统是面向中小型生产和贸易企业的管理系统：管理商品、往来单位、仓库和员工资料；
采购、销售、库存、生产和资金单据按移动加权平均成本记入库存；应收、应付和现金银行；各种查询和报表；权限、月结和年结；工资和计件工资。</p>
<p class="shot"><img src="images/TFrmMain.png" alt="主窗口" width="640"/></p>
<h2 id="firstday">第一天的顺序</h2>
<ol>
<li><b>帐套</b>：第一次启动时在“连接服务器”中选择本机数据库（默认）或数据库服务器，然后在帐套选择中新建或选择帐套。新建帐套时勾选“创建例子帐套”可以建立一个有示例资料的例子帐套，先用它熟悉系统。</li>
<li id="login"><b>登录</b>：选择操作员、输入密码，再确认业务日期（业务日期不能早于建帐日期）。系统管理员 Admin 在
{L('TFrmRightSet')}中建立其他操作员并设置权限；{L('TFrmParameter')}设定公司资料和小数位数。</li>
<li><b>基本资料</b>：{L('TFrmGoodsSort')}、{L('TFrmGoodsData')}、{L('TFrmClientData')}、{L('TFrmStorageData')}、
{L('TFrmDepartmentData')}、{L('TFrmOperationerData')}，以及{L('TFrmFareData')}等（菜单【资料】）。</li>
<li><b>期初数据</b>：{L('TFrmFirstStock')}、{L('TFrmAccountData')}、{L('TFrmFirstFixMat')}。</li>
<li><b>日常单据</b>：{L('TFrmOrderIn')}、{L('TFrmBillIn')}、{L('TFrmBillOut')}、{L('TFrmBillInT')}、{L('TFrmBillMove')}、{L('TFrmBillCheck')}（菜单【进销存】），
生产单据（【生产】），{L('TFrmFundGet')}、{L('TFrmFundPay')}、{L('TFrmOtherFare')}（【财务】）。单据的操作见<a href="doc.htm">单据的共同操作</a>。</li>
<li><b>查询</b>：{L('TFrmStock')}、{L('TFrmStockDlt')}、<a href="jhhz.htm">进货报表</a>、<a href="xshz.htm">销售报表</a>、{L('TFrmGet')}、{L('TFrmBankDlt')}（菜单【查帐】）。</li>
<li><b>月结</b>：月底录完本月所有单据后做{L('TFrmMonthStat')}；月结后本月单据不能再改。年底12月月结后做{L('TFrmYearStat')}。</li>
</ol>
<h2 id="main">主窗口</h2>
<p>主窗口的菜单：【系统】操作员、参数、日志、备份与恢复、月结和年结；【资料】基本资料和期初；【进销存】采购、销售和库存单据；【生产】物料清单、MRP和生产单据；
【财务】收付款和费用；【工固】工资、计件和固定资产；【查帐】全部报表；【辅助】物价调整和启动报警；【帮助】系统挂起、帮助主题、快捷导航和关于本软件。
没有权限的菜单项在点击时提示。{L('TFrmMainIDE')}按业务流程排列常用窗口。</p>
<p>【系统】中还有：“重新登录”换一个操作员或帐套；“打印设置”；“修复数据”按进出明细和资金明细重算库存和现金银行余额；“数据备份”“数据恢复”；“打开输入法”。“系统挂起”锁住屏幕，输入当前操作员的密码才能继续。“退出”先询问“确定退出岚拓生产企业管理系统？”。</p>
<p>在主窗口中按 F1 或点菜单【帮助】→“帮助主题”打开本页；在任何窗口中按 F1 打开该窗口的帮助。帮助的用法见<a href="help.htm">如何使用帮助</a>。</p>
<h2 id="contents">帮助的内容</h2>
''' + ''.join(f'<p><b>{esc(g)}</b>：' + '、'.join(f'<a href="{p[0]}">{esc(p[1])}</a>' for p in allpages if p[2] == g) + '</p>'
              for g in ['入门', '系统', '资料', '进销存', '生产', '财务', '工固', '查帐', '辅助'])
for c, users in {'TFrmOutCondOper': ['业务员业绩分析'], 'TFrmInBillCondDlt': ['供应商往来对账'],
                 'TFrmInPiaoDltCond': ['进货发票明细'], 'TFrmOutPiaoDltCond': ['销售发票明细'],
                 'TFrmMarCondOutDlt': ['任务领料汇总'], 'TFrmOutUnsaleCond': ['滞销商品查询']}.items():
    COND_USERS.setdefault(c, users)
for c in COND:
    if c.endswith('1') and c not in COND_USERS:
        COND_USERS[c] = ['财务单据' if c in ('TFrmGetCondDlt1', 'TFrmPayCondDlt1', 'TFrmFareCondDlt1', 'TFrmInComeCondDlt1') else '业务单据']

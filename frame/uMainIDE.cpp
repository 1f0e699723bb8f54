/*
 * Builds a navigation window from two static tables: sections(), with a row per business area
 * naming its tab and panels, and NavigatorButtons(), with a row per button naming the menu item it
 * stands for. The constructor creates all panels and buttons once and files them by name in
 * panels_ and buttons_; later code finds the panels by those names. ShowSection then only switches
 * visibility and has centrePanels place the document panels inside PanelDown. A button click
 * travels through ClickButton to the main window's ClickMenuItem, so no business window is opened
 * from here.
 */
#include "frame/uMainIDE.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "frame/MainMenu.h"
#include "frame/uMain.h"
#include "zdlib/uZdGifButton.h"

namespace erp {

namespace {

// The panel and button strings become object names and keys of the hashes, so they must match
// letter for letter, case included: "Panelk1" and "PanelSc1" are spelled this way in
// NavigatorButtons() too.
struct Section {
    const char* key;      // "X"
    const char* caption;  // the tab's text
    const char* tab;      // the tab's panel and button
    const char* button;
    const char* documents;  // the document panel
    const char* reports;    // the report panel (empty: none)
};

// Row order is the order of the tabs from top to bottom. Each row needs a documents panel, because
// the looked-up pointer is used directly, while an empty reports, as in "S", is tested for and
// skipped.
const QList<Section>& sections() {
    static const QList<Section> s = {
        {"X", "销售管理", "PanelX", "tZdGifButton1", "PanelX1", "PanelX2"},
        {"J", "采购管理", "PanelJ", "tZdGifButton2", "PanelJ1", "PanelJ2"},
        {"K", "库存管理", "PanelK", "tZdGifButton3", "Panelk1", "Panelk2"},
        {"C", "财务管理", "PanelC", "tZdGifButton4", "PanelC1", "PanelC2"},
        {"S", "系统管理", "PanelS", "tZdGifButton5", "PanelS1", ""},
        {"G", "工资管理", "PanelG", "tZdGifButton8", "PanelG1", "PanelG2"},
        {"Z", "固定资产", "PanelZ", "tZdGifButton11", "PanelZ1", "PanelZ2"},
        {"SC", "生产管理", "PanelSC", "tZdGifButton12", "PanelSc1", "PanelSc2"},
    };
    return s;
}

const QSize kButtonSize(120, 46);
const QSize kTabSize(110, 42);

// Half of a difference, rounded toward minus infinity.
int floorHalf(int difference) {
    // C++ division truncates toward zero, which would round a negative odd difference up. For -5
    // this gives -((1 + 5) / 2) = -3, where -5 / 2 is -2; for -4 it gives -(5 / 2) = -2, the exact
    // half.
    return difference >= 0 ? difference / 2 : -((1 - difference) / 2);
}

}  // namespace

// Rows of one panel fill its grid in table order, so moving a row moves its button. Button names
// must be unique, since ClickButton stops at the first match and buttons_ is keyed by them. Menu
// items may repeat: NQryStockQuick is reached from four buttons.
const QList<NavigatorButton>& NavigatorButtons() {
    static const QList<NavigatorButton> b = {
        {"PanelTop", "SBtStorage", "NStorageSet"},
        {"PanelTop", "SBtOperationer", "NOperationerSet"},
        {"PanelTop", "SBtClient", "NClientSet"},
        {"PanelTop", "SBtGoods", "NGoodsSet"},
        {"PanelX1", "SBtOut", "NOut"},
        {"PanelX1", "SBtOutBack", "NOutT"},
        {"PanelX1", "SBtOutGet", "NFundGet"},
        {"PanelX1", "SbtOrderOut", "NOutOrder"},
        {"PanelX1", "tZdGifButton10", "NQryStockQuick"},
        {"PanelX2", "SbtOutClientList", "NOutClientList"},
        {"PanelX2", "SBtOutClient", "NQryOutClient"},
        {"PanelX2", "SbtOutGoodsList", "NOutGoodsList"},
        {"PanelX2", "SBtOutGoods", "NQryOutGoods"},
        {"PanelX2", "SbtOutOperationerList", "NOutOperationerList"},
        {"PanelX2", "SbtOutClientGain", "NQryOutGain"},
        {"PanelJ1", "SBtIn", "Nin"},
        {"PanelJ1", "SBtInBack", "NInT"},
        {"PanelJ1", "SBtInPay", "NFundPay"},
        {"PanelJ1", "SbtOrderIn", "NInOrder"},
        {"PanelJ1", "tZdGifButton9", "NQryStockQuick"},
        {"PanelJ2", "SBtInSupplierDlt", "NQryInSupplierDlt"},
        {"PanelJ2", "SBtInSupplier", "NQryInSupplier"},
        {"PanelJ2", "SBtInGoodsDlt", "NQryInGoodsDlt"},
        {"PanelJ2", "SBtInGoods", "NQryInGoods"},
        {"PanelJ2", "SBtInOptDlt", "NQryInOperationerDlt"},
        {"PanelJ2", "SBtInOpt", "NQryInOperationer"},
        {"Panelk1", "SBtMove", "NMove"},
        {"Panelk1", "SBtCheck", "NCheck"},
        {"Panelk1", "SbtOtherIn", "NOtherIn"},
        {"Panelk1", "SbtOtherOut", "NOtherOut"},
        {"Panelk1", "tZdGifButton13", "NQryStockQuick"},
        {"Panelk2", "SBtStockQuick", "NQryStockQuick"},
        {"Panelk2", "SBtStockZong", "NQryStockZong"},
        {"Panelk2", "SBtStockDlt", "NQryStockDlt"},
        {"Panelk2", "SBtStockTotal", "NQryStockTotal"},
        {"Panelk2", "SBtGoodsMove", "NQryMoveGoods"},
        {"Panelk2", "SbtQryStockfb", "NQryStockfb"},
        {"PanelC1", "SBtOtherInCome", "NFundOtherIn"},
        {"PanelC1", "SBtBank", "NFundBank"},
        {"PanelC1", "SBtOtherFare", "NFundFare"},
        {"PanelC1", "tZdGifButton6", "NFundPay"},
        {"PanelC1", "tZdGifButton7", "NFundGet"},
        {"PanelC1", "SBtOtherOutCome", "NFundOtherOut"},
        {"PanelC2", "SBtGetTotal", "NQryGetTotal"},
        {"PanelC2", "SbtQryFare", "NOtherFareZ"},
        {"PanelC2", "SBtPayTotal", "NQryPayTotal"},
        {"PanelC2", "SbtQryMonGainStat", "NMonGainStat"},
        {"PanelC2", "SBtQryBank", "NOtherBankTotal"},
        {"PanelC2", "SbtMonAcctStat", "NMonAcctStat"},
        {"PanelS1", "SBtChgAcct", "NChangeAccount"},
        {"PanelS1", "SBtRestore", "NRestore"},
        {"PanelS1", "SBtBackup", "NBackup"},
        {"PanelG1", "SbtSalaBasic", "NSalaBasic"},
        {"PanelG1", "SbtSalaTable", "NSalaTable"},
        {"PanelG1", "SbtSalaTabledlt", "NSalaTableDlt"},
        {"PanelG1", "SbtSalaPiece", "NSalaPiece"},
        {"PanelG1", "SbtSalaPrint1", "NSalaPrint"},
        {"PanelG2", "SbtSalaPrint", "NSalaPrint"},
        {"PanelZ1", "SbtMarIn", "NMatIn"},
        {"PanelZ1", "SbtMarZj", "NMatZj"},
        {"PanelZ1", "SbtMarOut", "NMatOut"},
        {"PanelZ2", "SbtMatPrint", "NMatPrint"},
        {"PanelSc1", "SbtProject", "NProj"},
        {"PanelSc1", "SBtProdTask", "NTask"},
        {"PanelSc1", "SbtBom", "NGoodsbom"},
        {"PanelSc1", "SBtMatOut", "NMarout"},
        {"PanelSc1", "SbtMatIn", "NMarIn"},
        {"PanelSc1", "SbtProdIn", "NProdCheck"},
        {"PanelSc1", "SbtGoodsMrp", "NMRP"},
        {"PanelSc1", "SbtProdFare", "NProdFare"},
        {"PanelSc2", "SbtQryProjTotal", "NQryProjTotal"},
        {"PanelSc2", "SbtQryMatOutZ", "NQryMatOutZ"},
        {"PanelSc2", "SbtQryProdCheck", "NQryProdCheck"},
        {"PanelSc2", "SbtQryTaskProg", "NQryTaskProg"},
        {"PanelSc2", "SbtQryMarProj", "NQryMarProj"},
        {"PanelSc2", "SbtQryProdFare", "NQryProdFare"},
    };
    return b;
}

TFrmMainIDE::TFrmMainIDE(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmMainIDE"));
    setWindowTitle(QStringLiteral("导航图"));
    // Registers each panel under its object name as it is made. Without autoFillBackground the
    // palette colours set later would not be painted on these child frames.
    const auto frame = [this](const QString& name, QWidget* parent) {
        auto* f = new QFrame(parent);
        f->setObjectName(name);
        f->setAutoFillBackground(true);
        panels_.insert(name, f);
        return f;
    };
    // setPalette takes a whole palette, so the current one is copied and only its Window colour is
    // replaced.
    const auto colour = [](QWidget* w, const QColor& c) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, c);
        w->setPalette(pal);
    };
    // Draws two pictures from the same caption and plate colour, one for the up and one for the
    // active state, both in the button's fixed size. OnClick is left to the caller, because tabs
    // show a section while the other buttons click a menu item.
    const auto makeButton = [this](const QString& name, const QString& caption, const QSize& size,
                                   QWidget* parent, const QColor& plate) {
        auto* b = new tZdGifButton(parent);
        b->setObjectName(name);
        b->setFixedSize(size);
        b->SetInterval(1);
        b->SetTransparent(true);
        b->caption = caption;
        b->setToolTip(caption);
        b->SetUpGlyph(CaptionGlyph(caption, size, false, plate));
        b->SetActiveGlyph(CaptionGlyph(caption, size, true, plate));
        buttons_.insert(name, b);
        return b;
    };

    // The section tabs.
    PanelLeft = frame(QStringLiteral("PanelLeft"), this);
    // The tab width plus the 8-pixel layout margin on either side: 110 + 16 = 126.
    PanelLeft->setFixedWidth(kTabSize.width() + 16);
    auto* left = new QVBoxLayout(PanelLeft);
    left->setContentsMargins(8, 12, 8, 12);
    left->setSpacing(6);
    for (const Section& s : sections()) {
        QFrame* tab = frame(QLatin1String(s.tab), PanelLeft);
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        tZdGifButton* b = makeButton(QLatin1String(s.button), QString::fromUtf8(s.caption),
                                     kTabSize, tab, QColor(54, 120, 80));
        l->addWidget(b);
        const QString key = QLatin1String(s.key);
        b->OnClick = [this, key] { ShowSection(key); };
        // The frame has no click handler of its own, so eventFilter picks up the mouse releases on
        // it.
        tab->installEventFilter(this);
        left->addWidget(tab);
    }
    // Takes the spare height, which keeps the tabs together at the top.
    left->addStretch();

    PanelRight = frame(QStringLiteral("PanelRight"), this);
    auto* right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    PanelTop1 = frame(QStringLiteral("PanelTop1"), PanelRight);
    auto* header = new QHBoxLayout(PanelTop1);
    Image2 = new QLabel(QStringLiteral("岚拓生产企业管理系统"), PanelTop1);
    Image2->setObjectName(QStringLiteral("Image2"));
    QFont big = Image2->font();
    big.setPixelSize(20);
    big.setBold(true);
    Image2->setFont(big);
    Image3 = new QLabel(PanelTop1);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image4 = new QLabel(QStringLiteral("快捷导航"), PanelTop1);
    Image4->setObjectName(QStringLiteral("Image4"));
    header->addWidget(Image2);
    header->addStretch();
    header->addWidget(Image3);
    header->addWidget(Image4);
    PanelTop = frame(QStringLiteral("PanelTop"), PanelRight);
    auto* top = new QHBoxLayout(PanelTop);
    top->addStretch();
    PanelDown = frame(QStringLiteral("PanelDown"), PanelRight);
    // PanelDown has no layout: the document panels are free children that centrePanels sizes and
    // places. No layout reports a minimum for it either, so a height is set by hand.
    PanelDown->setMinimumHeight(200);
    // Lets eventFilter centre the document panels again when this area changes size.
    PanelDown->installEventFilter(this);
    PanelDown1 = frame(QStringLiteral("PanelDown1"), PanelRight);
    auto* reports = new QHBoxLayout(PanelDown1);
    reports->setContentsMargins(6, 6, 6, 6);
    right->addWidget(PanelTop1);
    right->addWidget(PanelTop);
    // The stretch factor gives all extra height to the document area; the rows around it keep to
    // their own size.
    right->addWidget(PanelDown, 1);
    right->addWidget(PanelDown1);

    // The document and report panels and their buttons.
    QHash<QString, QGridLayout*> grids;
    for (const Section& s : sections()) {
        // Document panels share PanelDown and lie over one another, while report panels sit side
        // by side in the layout of PanelDown1, where a hidden panel takes no room.
        for (const char* p : {s.documents, s.reports}) {
            if (!*p) continue;
            // Compares pointers, not text, which is enough because p was copied from one of these
            // two fields.
            const bool documents = p == s.documents;
            QFrame* panel = frame(QLatin1String(p), documents ? PanelDown : PanelDown1);
            grids.insert(QLatin1String(p), new QGridLayout(panel));
            if (!documents) reports->addWidget(panel);
        }
    }
    reports->addStretch();
    for (const NavigatorButton& nb : NavigatorButtons()) {
        // A menu item that is not found still gets its button, captioned with the raw item name.
        const MenuItemDef* item = FindMenuItem(QLatin1String(nb.menuItem));
        const QString caption = item ? item->caption : QLatin1String(nb.menuItem);
        const QString panel = QLatin1String(nb.panel);
        const bool master = panel == QLatin1String("PanelTop");
        // The last character tells report panels from document panels: "PanelSc2" is a report
        // panel, "PanelSc1" is not. A new panel must keep to this naming to get the right size,
        // colour and number of columns.
        const bool report = panel.endsWith(QLatin1Char('2'));
        QWidget* parent = master ? PanelTop : panels_.value(panel);
        tZdGifButton* b = makeButton(QLatin1String(nb.button), caption,
                                     report ? QSize(128, 34) : kButtonSize, parent,
                                     master   ? QColor(170, 110, 40)
                                     : report ? QColor(90, 90, 150)
                                              : QColor(66, 110, 170));
        const QString name = QLatin1String(nb.button);
        b->OnClick = [this, name] { ClickButton(name); };
        if (master) {
            // count() - 1 is the index of the stretch added when the layout was made, so each
            // button goes in front of it and the row fills from the left in table order.
            top->insertWidget(top->count() - 1, b);
        } else {
            QGridLayout* g = grids.value(panel);
            // The number of buttons already in the grid is the next free cell. The fifth button (n
            // = 4) lands in row 1, column 1 of a three-column document grid, but in row 2, column
            // 0 of a two-column report grid.
            const int n = g->count();
            const int columns = report ? 2 : 3;
            g->addWidget(b, n / columns, n % columns);
        }
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelLeft);
    layout->addWidget(PanelRight, 1);
    colour(PanelLeft, QColor(209, 222, 203));
    // One section at a time from the start, so that the window's size is
    // that of one section.
    ShowSection(QStringLiteral("X"));
    resize(760, 500);
}

// Goes back to section "X" whenever it runs, so a section picked earlier does not carry over.
void TFrmMainIDE::InitForm() {
    TFrmBaseD::InitForm();
    ShowSection(QStringLiteral("X"));
}

void TFrmMainIDE::showEvent(QShowEvent* event) {
    TFrmBaseD::showEvent(event);
    // Restored from minimised or maximised, the window is shown again by its
    // frame: it keeps the section it showed.
    if (opened_) return;
    // FormClose clears this flag, so the steps below run once per opening.
    opened_ = true;
    const auto white = [](QWidget* w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Qt::white);
        w->setPalette(pal);
    };
    // PanelLeft is not in this list and keeps the colour given to it in the constructor.
    for (QWidget* w : {PanelRight, PanelDown, PanelDown1, PanelTop, PanelTop1}) white(w);
    for (const Section& s : sections()) {
        white(panels_.value(QLatin1String(s.documents)));
        if (*s.reports) white(panels_.value(QLatin1String(s.reports)));
    }
    panels_.value(QStringLiteral("PanelZ1"))->hide();
    panels_.value(QStringLiteral("PanelZ2"))->hide();
    // Places the document panels against the size PanelDown has now that the window is being
    // shown.
    centrePanels();
}

// Visits every section and sets its panels to shown or hidden, so one area is left visible
// whatever was showing before. A key that matches no row hides them all.
void TFrmMainIDE::ShowSection(const QString& section) {
    for (const Section& s : sections()) {
        const bool shown = section == QLatin1String(s.key);
        panels_.value(QLatin1String(s.documents))->setVisible(shown);
        if (*s.reports) panels_.value(QLatin1String(s.reports))->setVisible(shown);
    }
    // The report area takes the size of the one section shown (sizes taken
    // while other sections showed are stale).
    for (QWidget* w = PanelDown1; w && w != this; w = w->parentWidget()) w->updateGeometry();
    centrePanels();
}

// Looks the name up in the table. An unknown name does nothing, and neither does a click while
// there is no main window.
void TFrmMainIDE::ClickButton(const QString& name) {
    for (const NavigatorButton& nb : NavigatorButtons())
        if (name == QLatin1String(nb.button)) {
            if (TFrmMain* main = FrmMain()) main->ClickMenuItem(QLatin1String(nb.menuItem));
            return;
        }
}

// Gives each document panel its size hint and moves it by hand, hidden ones included. A panel 380
// wide in an area 600 wide starts at x = 110; in an area 375 wide it starts at floorHalf(-5) = -3.
void TFrmMainIDE::centrePanels() {
    for (const Section& s : sections()) {
        QFrame* p = panels_.value(QLatin1String(s.documents));
        const QSize size = p->sizeHint();
        p->resize(size);
        // Centred, also when the panel is larger than the area: then it
        // overhangs on both sides by the same amount (rounded down).
        p->move(floorHalf(PanelDown->width() - size.width()),
                floorHalf(PanelDown->height() - size.height()));
    }
}

void TFrmMainIDE::resizeEvent(QResizeEvent* event) {
    TFrmBaseD::resizeEvent(event);
    // Image4 gives way when the header gets too narrow: it stays only while Image3 starts at or
    // beyond the right end of the title. With a title at x = 10 that is 220 wide, Image3 at 230
    // keeps it and at 229 hides it.
    Image4->setVisible(Image3->x() >= Image2->x() + Image2->width());
}

// Only observes: after acting on a resize or a click it hands the event on to the base class and
// does not swallow it.
bool TFrmMainIDE::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PanelDown && event->type() == QEvent::Resize) centrePanels();
    // A click on a tab's panel shows its section, as its button does.
    if (event->type() == QEvent::MouseButtonRelease)
        for (const Section& s : sections())
            if (watched == panels_.value(QLatin1String(s.tab))) ShowSection(QLatin1String(s.key));
    return TFrmBaseD::eventFilter(watched, event);
}

bool TFrmMainIDE::FormClose() {
    // Makes the next show count as a new opening, with colours and placement done again.
    opened_ = false;
    if (TFrmMain* main = FrmMain()) main->NavigatorState = 2;
    return true;
}

}  // namespace erp

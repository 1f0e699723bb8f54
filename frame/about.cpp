/*
 * Builds and shows the modal about box: icon, product, version, company name, and a web and a mail
 * address read from the Maker section of ConSQL.ini. The labels handle no clicks themselves, so
 * the dialog filters the events of the icon and the two addresses. A press on an address opens it
 * and leaves the box up, while a press on the icon or elsewhere in the box closes it.
 */
#include "frame/about.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "frame/Paths.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"

namespace erp {

QString MakerAddress(const QString& key) {
    ini::IniFile file;
    // A file that cannot be loaded gives an empty text, which later hides the address label
    // instead of raising an error.
    if (!file.load(Paths::conSqlIni())) return {};
    return file.value(QStringLiteral("Maker"), key);
}

Taboutform::Taboutform(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutform"));
    setWindowTitle(QStringLiteral("关于本软件"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(AppIcon().pixmap(64, 64));
    Image1->setAlignment(Qt::AlignCenter);
    auto* product = new QLabel(QStringLiteral("岚拓生产企业管理系统"), this);
    product->setAlignment(Qt::AlignCenter);
    product->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    LbVersion = new QLabel(QStringLiteral("版本 ") + QApplication::applicationVersion(), this);
    LbVersion->setObjectName(QStringLiteral("LbVersion"));
    LbName = new QLabel(Rt().CorpName, this);
    LbName->setObjectName(QStringLiteral("LbName"));
    const QString green = QStringLiteral("color: rgb(51, 119, 64);");
    LbVersion->setStyleSheet(green);
    LbName->setStyleSheet(green);
    LbWeb = new QLabel(MakerAddress(QStringLiteral("Web")), this);
    LbWeb->setObjectName(QStringLiteral("LbWeb"));
    LbMail = new QLabel(MakerAddress(QStringLiteral("Mail")), this);
    LbMail->setObjectName(QStringLiteral("LbMail"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    // The order of this list is the order from top to bottom. The icon is skipped because it was
    // centred above.
    for (QLabel* label : {Image1, product, LbVersion, LbName, LbWeb, LbMail}) {
        if (label != Image1) label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    for (QLabel* link : {LbWeb, LbMail}) {
        // Needed for hover and press alike: eventFilter gets to see a label's events only once
        // this is installed.
        link->installEventFilter(this);
        link->setVisible(!link->text().isEmpty());
    }
    Image1->installEventFilter(this);
}

// Gets the presses that no label's filter has consumed, including those a plain label passes up to
// its parent, so a click on the product name closes the box too.
void Taboutform::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

bool Taboutform::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    // False lets an event go on to its target; true stops it there.
    if (!label) return false;
    if (label == Image1 && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    if (label != LbWeb && label != LbMail) return false;
    switch (event->type()) {
        case QEvent::Enter:
            label->setStyleSheet(QStringLiteral("color: navy;"));
            label->setCursor(Qt::PointingHandCursor);
            break;
        case QEvent::Leave:
            // An empty style sheet takes the navy off again, back to the inherited colour.
            label->setStyleSheet(QString());
            label->unsetCursor();
            break;
        case QEvent::MouseButtonPress:
            if (label == LbWeb)
                QDesktopServices::openUrl(QUrl(label->text()));
            else
                QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + label->text()));
            // Consuming the press keeps it from travelling up to mousePressEvent, which would
            // close the box as the address opens.
            return true;
        default:
            break;
    }
    return false;
}

void ShowAbout(QWidget* parent) {
    // Lives on the stack: ExecModal returns once the box is closed, and the form with its child
    // labels is destroyed here.
    Taboutform form(parent);
    ui::ExecModal(&form);
}

}  // namespace erp

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("岚拓生产企业管理系统"));
    QLabel label(QStringLiteral("岚拓生产企业管理系统"));
    label.setMinimumSize(480, 200);
    label.setAlignment(Qt::AlignCenter);
    label.show();
    return QApplication::exec();
}

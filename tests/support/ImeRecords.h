#pragma once

// Records of the mnemonic dictionary Ime.DCT as the reader expects them: one
// line per character in GBK, the character in bytes 1-2, its wubi letter at
// byte 7, its second wubi letter at byte 13 and its pinyin initial at byte 37.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <initializer_list>

namespace erp::test {

struct ImeRecord {
    const char* character;  // UTF-8
    char wb, wbh, py;       // ' ' for none
};

inline QByteArray ImeDictionaryBytes(std::initializer_list<ImeRecord> records) {
    QStringEncoder gbk("GB18030");
    QByteArray out;
    for (const ImeRecord& r : records) {
        QByteArray line(37, ' ');
        const QByteArray ch = gbk.encode(QString::fromUtf8(r.character));
        line.replace(0, 2, ch.left(2));
        line[6] = r.wb;
        line[12] = r.wbh;
        line[36] = r.py;
        out += line + '\n';
    }
    return out;
}

}  // namespace erp::test

#include "zdlib/core/uZdGB2BIG.h"

#include <opencc.h>

#include <QByteArray>
#include <mutex>

namespace {

// One converter for the process, opened on first use; OpenCC's handle is not safe for
// concurrent use, so conversions take turns.
struct ZdOpenCC {
    opencc_t handle = reinterpret_cast<opencc_t>(-1);
    std::mutex lock;

    ZdOpenCC() { handle = opencc_open(OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD); }
    ~ZdOpenCC() {
        if (ok()) opencc_close(handle);
    }
    bool ok() const { return handle != reinterpret_cast<opencc_t>(-1); }
};

ZdOpenCC& zdOpenCC() {
    static ZdOpenCC converter;
    return converter;
}

bool zdAllAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7f) return false;
    return true;
}

}  // namespace

bool TZdGB2BIG::Available() {
    return zdOpenCC().ok();
}

QString TZdGB2BIG::ConvertGBToBig5(const QString& text) {
    if (text.isEmpty() || zdAllAscii(text)) return text;
    ZdOpenCC& cc = zdOpenCC();
    if (!cc.ok()) return text;
    const QByteArray utf8 = text.toUtf8();
    std::lock_guard<std::mutex> guard(cc.lock);
    char* converted = opencc_convert_utf8(cc.handle, utf8.constData(), size_t(utf8.size()));
    if (!converted) return text;
    const QString result = QString::fromUtf8(converted);
    opencc_convert_utf8_free(converted);
    return result;
}

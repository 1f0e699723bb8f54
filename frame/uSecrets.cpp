/*
 * Encrypts short texts under a key file of the user and makes and checks password hashes, both
 * through libsodium. A protected text is the mark followed by Base64 of nonce and box; protecting
 * may create the key, while unprotecting works with an existing one or gives up. New hashes take
 * their cost from one setting shared by the whole process. The lock credential is folded first and
 * then passes through the same hash and verify functions as a login password. Failures come back
 * as empty text or false.
 */
#include "frame/uSecrets.h"

#include <sodium.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include "frame/Paths.h"

namespace erp {

namespace {
const QString kSecretMark = QStringLiteral("enc1:");

// The static local runs sodium_init once and keeps its answer. The call gives 0 the first time, 1
// when the library was already initialised and -1 on failure, hence the test for >= 0.
bool sodiumReady() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The user's key: created on first use with mode 0600.
QByteArray secretKey(bool create) {
    const QString path = Paths::keyFile();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        // A file of another length counts as no key. With `create` it is replaced, and texts
        // encrypted under an earlier key then no longer open.
        if (key.size() == crypto_secretbox_KEYBYTES) return key;
        if (!create) return {};
    }
    if (!create) return {};
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // QSaveFile fills a temporary file and renames it on commit, so an interrupted write leaves no
    // partial key under the real name. The permissions are narrowed before the key bytes are
    // written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    if (!out.commit()) return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return key;
}
}  // namespace

bool IsProtectedSecret(const QString& stored) {
    return stored.startsWith(kSecretMark);
}

QString ProtectSecret(const QString& plain) {
    if (plain.isEmpty() || !sodiumReady()) return {};
    const QByteArray key = secretKey(true);
    if (key.isEmpty()) return {};
    const QByteArray message = plain.toUtf8();
    QByteArray nonce(crypto_secretbox_NONCEBYTES, Qt::Uninitialized);
    // A fresh nonce makes the same text encrypt differently each time. It need not be secret and
    // is stored in front of the box, where UnprotectSecret cuts it off again. An 8-byte password
    // gives a 24-byte box, 48 bytes with the nonce, 64 characters of Base64 and 69 with the mark.
    randombytes_buf(nonce.data(), nonce.size());
    QByteArray box(message.size() + crypto_secretbox_MACBYTES, Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(box.data()),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          message.size(), reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kSecretMark + QString::fromLatin1((nonce + box).toBase64());
}

QString UnprotectSecret(const QString& stored, bool* wasClear, bool* undecryptable) {
    if (wasClear) *wasClear = false;
    if (undecryptable) *undecryptable = false;
    if (!IsProtectedSecret(stored)) {
        // An empty stored value is not reported as clear text, since it holds nothing to protect.
        if (wasClear) *wasClear = !stored.isEmpty();
        return stored;
    }
    const auto fail = [&] {
        if (undecryptable) *undecryptable = true;
        return QString();
    };
    if (!sodiumReady()) return fail();
    const QByteArray key = secretKey(false);
    if (key.isEmpty()) return fail();
    const QByteArray data = QByteArray::fromBase64(stored.mid(kSecretMark.size()).toLatin1());
    // Below 40 bytes (24 of nonce, 16 of authentication tag) the message size computed further
    // down would be negative.
    if (data.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return fail();
    const QByteArray nonce = data.left(crypto_secretbox_NONCEBYTES);
    const QByteArray box = data.mid(crypto_secretbox_NONCEBYTES);
    QByteArray message(box.size() - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // The tag is checked as part of opening, so a wrong key or one changed byte gives a non-zero
    // result instead of garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   reinterpret_cast<const unsigned char*>(box.constData()),
                                   box.size(),
                                   reinterpret_cast<const unsigned char*>(nonce.constData()),
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return fail();
    return QString::fromUtf8(message);
}

namespace {
PasswordHashCost g_hashCost = {crypto_pwhash_OPSLIMIT_INTERACTIVE,
                               crypto_pwhash_MEMLIMIT_INTERACTIVE};
}  // namespace

PasswordHashCost InteractivePasswordHashCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost CurrentPasswordHashCost() {
    return g_hashCost;
}

void SetPasswordHashCost(const PasswordHashCost& cost) {
    g_hashCost = cost;
}

QString HashPassword(const QString& plain) {
    const QByteArray pw = plain.trimmed().toUtf8();
    if (pw.isEmpty() || !sodiumReady()) return {};
    // The buffer size includes the closing zero, which ends the text for fromLatin1. The string is
    // plain ASCII and carries the salt and cost along with the hash.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), pw.size(), g_hashCost.passes, g_hashCost.memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) ||
           stored.startsWith(QLatin1String("$argon2i$"));
}

// Both sides must be trimmed and folded alike, because a hash can't be compared loosely
// afterwards: " AbC " here and "abc" typed later both become "abc".
QString LockCredential(const QString& plain) {
    return HashPassword(plain.trimmed().toCaseFolded());
}

bool VerifyLockCredential(const QString& credential, const QString& typed) {
    return VerifyPassword(credential, typed.trimmed().toCaseFolded());
}

bool VerifyPassword(const QString& stored, const QString& typed) {
    const QString s = stored.trimmed();
    const QString t = typed.trimmed();
    // The empty case comes first: a stored value of blanks counts as empty too, and is matched by
    // typed text that is empty or blank.
    if (s.isEmpty()) return t.isEmpty();
    if (!IsPasswordHash(s)) return s == t;
    if (!sodiumReady()) return false;
    const QByteArray hash = s.toLatin1();
    const QByteArray pw = t.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), pw.size()) == 0;
}

}  // namespace erp

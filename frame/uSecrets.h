#pragma once

#include <QString>
#include <cstddef>

namespace erp {

// Protection of the server password in ConSQL.ini: encrypted (libsodium
// secretbox) with a key kept in the user's own configuration folder, readable
// by that user only. The stored text starts with "enc1:".
QString ProtectSecret(const QString& plain);
// The clear text of a stored value. A value without the "enc1:" mark is an old
// clear-text entry and comes back as it is (`wasClear` set). A value that
// cannot be decrypted (other user's key, damaged) gives the empty text and
// sets `undecryptable`.
QString UnprotectSecret(const QString& stored, bool* wasClear = nullptr,
                        bool* undecryptable = nullptr);
bool IsProtectedSecret(const QString& stored);

// User passwords of SystemUser: salted hashes (argon2id). The empty password is
// stored as the empty text, so that "an empty password matches an empty or
// null Passwords" keeps holding.
QString HashPassword(const QString& plain);
// What making one hash costs: argon2id's passes over `memory` bytes. The
// system hashes at libsodium's interactive level (2 passes over 64 MiB);
// verifying takes the cost a hash was made with from the hash itself, so that
// a change of the level never locks anybody out.
struct PasswordHashCost {
    unsigned long long passes = 0;
    size_t memory = 0;
};
PasswordHashCost InteractivePasswordHashCost();
// The cost of the hashes made from now on (the interactive level unless set).
// The test programs lower it: they make and check a hash in many cases, each
// a quarter of a second at the interactive level.
PasswordHashCost CurrentPasswordHashCost();
void SetPasswordHashCost(const PasswordHashCost& cost);
// True when the typed password matches the stored value: a hash is verified;
// an empty or null stored value matches only the empty password; any other
// stored value (an old clear-text password) is compared as it is.
// Surrounding blanks of both are ignored, as the login always did.
bool VerifyPassword(const QString& stored, const QString& typed);
// True for a stored value that is a hash (and not an old clear-text password).
bool IsPasswordHash(const QString& stored);
// The screen lock's credential of a session: a hash of the password as the
// user typed it at the login (or his last change), blanks around it dropped
// and letters folded, since the lock compares letters without regard to case.
// Kept in memory only; empty for an empty password.
QString LockCredential(const QString& plain);
// True when `typed` unlocks a session whose lock credential is `credential`.
bool VerifyLockCredential(const QString& credential, const QString& typed);

}  // namespace erp

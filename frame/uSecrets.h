#pragma once

#include <QString>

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
// True when the typed password matches the stored value: a hash is verified;
// an empty or null stored value matches only the empty password; any other
// stored value (an old clear-text password) is compared as it is.
// Surrounding blanks of both are ignored, as the login always did.
bool VerifyPassword(const QString& stored, const QString& typed);
// True for a stored value that is a hash (and not an old clear-text password).
bool IsPasswordHash(const QString& stored);

}  // namespace erp

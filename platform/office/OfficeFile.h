#pragma once

#include <QByteArray>
#include <QString>

#include "platform/Refusal.h"

// Shared pieces of the office file layer: its error, the code pages it writes
// and reads, and how a finished file reaches its place.
namespace erp::office {

// A file could not be written or read: a refusal whose message is meant for
// the user.
using OfficeError = erp::Refusal;

// The code pages files are written in: UTF-8, or the Chinese code page (GBK,
// Windows 936) that older programs of the trade expect.
enum class TextEncoding { Utf8, Gbk };

// Encodes text; a character the code page cannot hold becomes "?". GBK is
// written as a strict reader of it takes it: the euro sign, which one
// vendor's code page puts at the single byte 0x80, has no place in it.
QByteArray encodeText(const QString& text, TextEncoding encoding);
// The same, with the characters that became "?" (each once, in the order
// they first occur) in `replaced`.
QByteArray encodeText(const QString& text, TextEncoding encoding, QString* replaced);
// What a written file tells its user of those characters; empty for none.
QString replacedCharactersNotice(const QString& replaced);
// Decodes bytes; GBK bytes are read as GB18030 (its superset); a broken
// sequence becomes U+FFFD.
QString decodeText(const QByteArray& bytes, TextEncoding encoding);
// Cuts encoded bytes to at most maxBytes without splitting a character.
QByteArray truncateEncoded(const QByteArray& bytes, int maxBytes, TextEncoding encoding);

// The path as the C libraries want it (the file system's encoding).
QByteArray nativePath(const QString& path);

// Writes the whole file or nothing: the bytes go to a temporary file next to
// the target, which then replaces the target. Throws OfficeError.
void saveBytes(const QString& path, const QByteArray& bytes);

// A temporary path next to the target for writers that open files
// themselves; commitTemporary() moves it over the target (or throws),
// discardTemporary() removes it.
QString temporaryPathFor(const QString& path);
void commitTemporary(const QString& temporaryPath, const QString& path);
void discardTemporary(const QString& temporaryPath);

}  // namespace erp::office

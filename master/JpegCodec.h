#pragma once

// Goods pictures are JPEG data, decoded and encoded through libjpeg.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace erp::master {

// True when `data` starts like a JPEG stream (SOI marker).
bool LooksLikeJpeg(const QByteArray& data);
// The largest picture decoded, in pixels: a small file may claim any size.
inline constexpr qint64 kMaxJpegPixels = 25'000'000;
// Decodes JPEG data; a null image (and `error` set) when the data is not a
// JPEG stream libjpeg can read, or claims more than kMaxJpegPixels pixels
// (`tooLarge` then set).
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr, bool* tooLarge = nullptr);
// Encodes an image as JPEG at `quality` (1-100).
QByteArray EncodeJpeg(const QImage& image, int quality = 90);

}  // namespace erp::master

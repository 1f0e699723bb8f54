#pragma once

// Goods pictures are JPEG data, decoded and encoded through libjpeg.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace erp::master {

// True when `data` starts like a JPEG stream (SOI marker).
bool LooksLikeJpeg(const QByteArray& data);
// Decodes JPEG data; a null image (and `error` set) when the data is not a
// JPEG stream libjpeg can read.
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);
// Encodes an image as JPEG at `quality` (1-100).
QByteArray EncodeJpeg(const QImage& image, int quality = 90);

}  // namespace erp::master

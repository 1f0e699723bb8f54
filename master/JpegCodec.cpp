/*
 * Converts between JPEG bytes and QImage entirely in memory, one RGB row at a time. libjpeg
 * reports a fatal error through a callback that must not return, so the callback jumps back into
 * the decoder or encoder, which destroys the codec object and returns an empty result.
 */
#include "master/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace erp::master {

namespace {

// mgr must stay the first member: libjpeg keeps only a pointer to it, and jpegErrorExit casts that
// pointer back to the whole struct.
struct JpegErrorTrap {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The message is formatted before the jump, into the trap, which lives in the caller's frame and
// so survives it.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

// Swallows warnings and trace messages, which libjpeg would otherwise print to stderr.
void jpegQuiet(j_common_ptr, int) {}

}  // namespace

bool LooksLikeJpeg(const QByteArray& data) {
    // The casts matter where char is signed: there the byte 0xFF reads as -1 and would never equal
    // 0xFF.
    return data.size() > 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 &&
           uchar(data[2]) == 0xFF;
}

QImage DecodeJpeg(const QByteArray& data, QString* error, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (!LooksLikeJpeg(data)) {
        if (error) *error = QStringLiteral("not a JPEG stream");
        return {};
    }
    jpeg_decompress_struct cinfo{};
    JpegErrorTrap trap{};
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = jpegErrorExit;
    trap.mgr.emit_message = jpegQuiet;
    // Held through a volatile pointer: a longjmp leaves no half-built local behind.
    QImage* volatile decoded = nullptr;
    // setjmp returns 0 at first and 1 after an error. It must come before the first libjpeg call
    // that can fail; cinfo starts zeroed, so destroying it is valid even if creation failed.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete decoded;
        if (error) *error = QString::fromLocal8Bit(trap.message);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    // The library's own buffers stay bounded too (a progressive picture keeps
    // all its coefficients).
    cinfo.mem->max_memory_to_use = 256L << 20;
    jpeg_read_header(&cinfo, TRUE);
    // The header is enough to judge the size, before any pixel memory is taken. 5000×5000 is
    // exactly 25,000,000 and passes; 5001×5000 is refused. The 64-bit product cannot overflow.
    if (qint64(cinfo.image_width) * qint64(cinfo.image_height) > kMaxJpegPixels) {
        if (error)
            *error = QStringLiteral("图片太大（%1×%2像素），不能超过%3万像素")
                         .arg(cinfo.image_width)
                         .arg(cinfo.image_height)
                         .arg(kMaxJpegPixels / 10000);
        if (tooLarge) *tooLarge = true;
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    decoded = new QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (decoded->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        delete decoded;
        if (error) *error = QStringLiteral("内存不足，不能显示图片");
        return {};
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // QImage pads rows to 4 bytes (5 pixels are 15 bytes in a 16-byte row), so each row's
        // address is asked for.
        JSAMPROW row = decoded->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    QImage image = *decoded;
    delete decoded;
    return image;
}

QByteArray EncodeJpeg(const QImage& source, int quality) {
    if (source.isNull()) return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    JpegErrorTrap trap{};
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = jpegErrorExit;
    unsigned char* volatile buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Address and size are final only after jpeg_finish_compress, since the buffer may move as it
    // grows.
    buffer = out;
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), int(size));
    std::free(buffer);
    return bytes;
}

}  // namespace erp::master

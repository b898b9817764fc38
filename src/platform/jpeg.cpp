/*
 * Turns JPEG bytes into 32-bit images through libjpeg, with its fatal errors coming back as a
 * failed decode. A load by name first asks for a picture decoded ahead, and only without one
 * decodes the embedded resource itself. The caller's picture is replaced only by a non-null image.
 */
#include "platform/jpeg.h"

#include <QResource>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/picturesahead.h"

namespace cantrix {

namespace {

// `base` must stay first: libjpeg holds a pointer to it, which onError casts back to the whole
// struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's default handler exits the process, and a replacement must not return to libjpeg.
[[noreturn]] void onError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr) {}

// Kept apart from DecodeJpeg so that no object with a destructor lives in
// the frame that longjmp returns to.
bool decodeInto(const unsigned char* data, unsigned long size, QImage& out) {
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.output_message = onMessage;
    // Zero on the direct call; after onError's jump, execution resumes here with 1.
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set after the header, which resets it to a default, and before the start, which uses it. On
    // little-endian machines these four bytes per pixel match Format_RGB32, so rows decode
    // straight into the image.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 QImage::Format_RGB32);
    if (out.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

QImage DecodeJpeg(QByteArrayView bytes) {
    QImage image;
    if (bytes.isEmpty() || !decodeInto(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned long>(bytes.size()), image)) {
        // A late error can leave `image` allocated but partly filled, so a fresh null one is
        // returned.
        return QImage();
    }
    return image;
}

QByteArray JpegResourceBytes(const QString& name) {
    const QResource resource(QStringLiteral(":/jpeg/%1.jpg").arg(name));
    // Pictures are stored uncompressed, and the data of such a resource is
    // handed out where it lies, not copied.
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

bool LoadJpegResource(const QString& name, QImage& picture) {
    if (QImage ahead = TakePictureDecodedAhead(QStringLiteral("jpeg/") + name); !ahead.isNull()) {
        picture = std::move(ahead);
        return true;
    }
    const QByteArray bytes = JpegResourceBytes(name);
    if (bytes.isEmpty()) {
        return false;
    }
    QImage image = DecodeJpeg(bytes);
    if (image.isNull()) {
        return false;
    }
    picture = std::move(image);
    return true;
}

}  // namespace cantrix

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace cantrix {

// Decodes JPEG bytes with libjpeg. A corrupt or truncated picture gives a
// null image.
QImage DecodeJpeg(QByteArrayView bytes);

// The bytes of the program's own JPEG resource `name` (":/jpeg/<name>.jpg");
// empty when there is none.
QByteArray JpegResourceBytes(const QString& name);

// Replaces `picture` with the program's own JPEG resource `name` (":/jpeg/<name>.jpg").
// False, leaving `picture` alone, when the resource is missing or does not decode.
bool LoadJpegResource(const QString& name, QImage& picture);

}  // namespace cantrix

/*
 * Turns a built-in picture into a path on disk: the resource's bytes are the reference, a file
 * that already matches them is reused, and a failure gives an empty path.
 */
#include "platform/covercache.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/jpeg.h"

namespace cantrix {

QString CantrixCacheFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Appending to an empty base would give "/cantrix", a folder at the file system's root.
    return base.isEmpty() ? QString() : base + QStringLiteral("/cantrix");
}

QString CachedCoverFile(const QString& picture) {
    const QByteArray bytes = JpegResourceBytes(picture);
    const QString folder = CantrixCacheFolder();
    if (bytes.isEmpty() || folder.isEmpty()) {
        return QString();
    }
    const QString path = folder + QLatin1Char('/') + picture + QStringLiteral(".jpg");
    QFile existing(path);
    // A missing file has size 0, which cannot equal the non-empty bytes, so it falls through to
    // the write.
    if (existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly) &&
        existing.readAll() == bytes) {
        return path;
    }
    existing.close();
    if (!QDir().mkpath(folder)) {
        return QString();
    }
    // Written whole or not at all: a reader never sees half a picture.
    QSaveFile out(path);
    // Until commit() renames the finished temporary file, an older one at this path stays
    // untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        return QString();
    }
    return path;
}

}  // namespace cantrix

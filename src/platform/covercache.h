#pragma once

#include <QString>

namespace cantrix {

// The folder the program keeps files for other programs to read in:
// $XDG_CACHE_HOME/cantrix (~/.cache/cantrix); empty when the user has no
// cache folder.
QString CantrixCacheFolder();

// The program's album cover `picture` ("PIC01") as a JPEG file in the cache
// folder, for a desktop to show: "PIC01.jpg", written the first time it is
// asked for (and again when it no longer holds the program's picture, so a
// new version's picture replaces an old one). The file's path, or empty when
// the program has no such picture or the file cannot be written.
QString CachedCoverFile(const QString& picture);

}  // namespace cantrix

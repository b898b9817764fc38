#pragma once

#include <QImage>
#include <QString>

namespace cantrix {

// The pictures that start-up shows (the program's icon, the splash picture,
// the window background, the About picture), decoded on a thread of their
// own while the windows are built.
//
// Start it once the application object exists; the thread reads no
// environment. `LoadJpegResource` and `ProgramIcon` take a picture decoded
// ahead, once, waiting until the thread has decoded it if it has not yet;
// without a start, or the second time, they decode it themselves.
void DecodePicturesAhead();

// The picture decoded ahead under `key` ("jpeg/<name>", or "icon"), taken
// out; a null image when there is none.
QImage TakePictureDecodedAhead(const QString& key);

// Waits for the thread; the pictures it decoded stay to be taken.
void FinishPicturesAhead();

}  // namespace cantrix

#pragma once

#include <QString>
#include <QStringList>

namespace cantrix {

// The messages the program shows, composed of the 14 message texts of the
// language file (entry i is text 90 + i). A CR breaks a line. Missing
// entries count as empty texts.
class Messages {
public:
    explicit Messages(const QStringList& texts) : texts_(texts) {}

    QString entry(int i) const { return texts_.value(i); }

    // The melody index cannot be opened.
    QString melodyIndexMissing() const { return entry(0); }
    // A melody file cannot be opened, while playing or while saving it.
    QString cannotOpenMelody(const QString& path, bool playing) const {
        return entry(1) + QLatin1Char(' ') + path + QLatin1Char(' ') + entry(playing ? 2 : 4);
    }
    // The song has no melody, while playing or while saving it.
    QString noMelody(bool playing) const { return entry(playing ? 3 : 5); }
    QString melodyCopyFailed() const { return entry(6); }
    // Nothing was found for the search words.
    QString nothingFound(const QString& words) const { return entry(7) + words + entry(8); }
    QString cannotBookmarkAlbum() const { return entry(9); }
    QString noMoreBookmarks() const { return entry(10); }
    // Whether to overwrite an existing file: two lines.
    QString overwriteQuestion(const QString& fileName) const {
        return entry(11) + QLatin1Char(' ') + fileName + QLatin1Char(' ') + entry(12) +
               QLatin1Char('\r') + entry(13);
    }

private:
    const QStringList& texts_;
};

}  // namespace cantrix

#pragma once

#include <QString>
#include <QStringList>

namespace cantrix {

// What a melody is looked up for: the messages that say why there is none
// differ.
enum class MelodyUse { Play, Save };

// The messages the program shows, composed of the 14 message texts of the
// language file (entry i is text 90 + i). A CR breaks a line. Missing
// entries count as empty texts.
class Messages {
public:
    explicit Messages(const QStringList& texts) : texts_(texts) {}

    QString entry(int i) const { return texts_.value(i); }

    // The positions of the entries, which the compositions below join.
    enum Entry {
        kMelodyIndexMissing = 0,
        kCannotOpenMelody = 1,
        kCannotOpenMelodyToPlay = 2,
        kNoMelodyToPlay = 3,
        kCannotOpenMelodyToSave = 4,
        kNoMelodyToSave = 5,
        kMelodyCopyFailed = 6,
        kNothingFoundBefore = 7,
        kNothingFoundAfter = 8,
        kCannotBookmarkAlbum = 9,
        kNoMoreBookmarks = 10,
        kOverwriteFile = 11,
        kOverwriteExists = 12,
        kOverwriteQuestion = 13,
    };

    // The melody index cannot be opened.
    QString melodyIndexMissing() const { return entry(kMelodyIndexMissing); }
    // A melody file cannot be opened, while playing or while saving it.
    QString cannotOpenMelody(const QString& path, MelodyUse use) const {
        return entry(kCannotOpenMelody) + QLatin1Char(' ') + path + QLatin1Char(' ') +
               entry(use == MelodyUse::Play ? kCannotOpenMelodyToPlay : kCannotOpenMelodyToSave);
    }
    // The song has no melody, while playing or while saving it.
    QString noMelody(MelodyUse use) const {
        return entry(use == MelodyUse::Play ? kNoMelodyToPlay : kNoMelodyToSave);
    }
    QString melodyCopyFailed() const { return entry(kMelodyCopyFailed); }
    // Nothing was found for the search words.
    QString nothingFound(const QString& words) const {
        return entry(kNothingFoundBefore) + words + entry(kNothingFoundAfter);
    }
    QString cannotBookmarkAlbum() const { return entry(kCannotBookmarkAlbum); }
    QString noMoreBookmarks() const { return entry(kNoMoreBookmarks); }
    // Whether to overwrite an existing file: two lines.
    QString overwriteQuestion(const QString& fileName) const {
        return entry(kOverwriteFile) + QLatin1Char(' ') + fileName + QLatin1Char(' ') +
               entry(kOverwriteExists) + QLatin1Char('\r') + entry(kOverwriteQuestion);
    }

private:
    const QStringList& texts_;
};

}  // namespace cantrix

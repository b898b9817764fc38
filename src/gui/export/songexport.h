#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "core/export/rtfwriter.h"
#include "core/library/songpage.h"

class QAction;
class QMimeData;
class QTextDocument;
class QWidget;

namespace cantrix {

class SettingsStore;
class SongBrowser;

// The print job's title: the program and its maker's web site.
QString PrintJobTitle();

// Saving, printing and copying the song page as it is shown: a song page or
// an album page. Everything is read from the page value that was drawn, with
// the fonts it was built with; the selection is the page's selection.
class SongExport : public QObject {
    Q_OBJECT
public:
    // `messageTexts` are the language file's message texts, read when a
    // message is shown.
    SongExport(SongBrowser& browser, const SettingsStore& store, const QStringList& messageTexts,
               QWidget* dialogParent);

    // Asks for a file name and saves the page in the form its extension
    // names: plain text, RTF or the HTML template.
    void SaveSongAs();
    void SavesongasClick() { SaveSongAs(); }
    void SaveSongAs1Click() { SaveSongAs(); }
    // Writes the HTML form of the page; the page ends scrolled to its start
    // with no selection.
    void WriteSongHtml(const std::string& fileName);

    // Prints the whole page through the print dialog.
    void Print1Click() { printPage(); }
    void Printsongtext1Click() { printPage(); }

    void Copy1Click();
    void CopyAllSongTextToBuffer1Click();
    // The page's pop-up menu opens: copying the selection is offered only
    // while there is one.
    void PopupMenu1Popup(QAction* Copy1);

    // The page range [from, to) as an RTF document, and as plain text for
    // display (lines broken by LF).
    RtfDocument rtfOfRange(int from, int to) const;
    QString plainTextOfRange(int from, int to) const;
    // The clipboard data of a range: RTF under its usual names, and text.
    QMimeData* mimeDataOfRange(int from, int to) const;
    // The document that printing prints: `page` drawn as the view draws it.
    // Made on any thread.
    static std::unique_ptr<QTextDocument> printDocument(const SongPage& page,
                                                        const QPalette& palette);

private:
    void printPage();
    // Writes the file that `makeBytes` gives, both off the GUI thread; a
    // failure is shown in a box.
    bool writeFile(const std::string& fileName, const std::function<std::string()>& makeBytes);

    const SongPage& page() const;

    SongBrowser& browser_;
    const SettingsStore& store_;
    const QStringList& messageTexts_;
    QWidget* dialogParent_;
};

}  // namespace cantrix

/*
 * Shows a modal window with the details of the entry selected in the main song list, worked out
 * anew whenever the program opens it. The show event runs FormShow, which hands a copy of the
 * entry's text to ComputeSongInfo and puts the resulting title and record lines into labels. If
 * the result names an album line, ShowAlbumInfo turns it into a cover picture and a release text.
 * Database bytes pass through decode before they reach a label.
 */
#include "gui/companions/songinfowin.h"

#include <QShowEvent>
#include <optional>

#include "core/companions/albumtable.h"
#include "core/companions/songinfo.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/densepictures.h"
#include "gui/widgets/messagebox.h"
#include "platform/codepage.h"
#include "platform/jpeg.h"
#include "platform/qtfont.h"

namespace cantrix {

namespace {

// The callers here pass negative heights, which by the Windows font convention measure the
// characters and not the whole line cell.
WinFont boldFont(int height, WinColor color) {
    WinFont f;
    f.height = height;
    f.bold = true;
    f.color = color;
    return f;
}

// A transparent label of fixed size in the given font.
QLabel* label(QWidget* parent, const char* name, QRect place, const WinFont& font) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setFont(ToQFont(font));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font.color, palette));
    l->setPalette(palette);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps a title holding "<" or "&" as typed; by default QLabel guesses whether its text is
    // rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

TCantrixSongInfo::TCantrixSongInfo(QWidget* owner, const SongBrowser& browser)
    : ModalWindow(owner, QSize(528, 245), Border::FixedMinimizeOnly), browser_(browser) {
    setWindowTitle(captionOf(QStringLiteral("Song Info")));
    client()->setTileResource(QStringLiteral("INFOBACK"));
    QWidget* c = client();
    Label1 = label(c, "Label1", QRect(1, 2, 522, 23), boldFont(-13, RgbColor(255, 0, 0)));
    // Replaces the left alignment that label() has just set.
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2 = label(c, "Label2", QRect(1, 27, 526, 97), boldFont(-13, kWindowTextColor));
    Label2->setWordWrap(true);
    Image1 = new QLabel(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(1, 123, 120, 120);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3 = label(c, "Label3", QRect(125, 122, 402, 90), boldFont(-11, RgbColor(128, 0, 0)));
    SpeedButton1 = new SpeedButton(c, QStringLiteral("Close This Window"), true);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(124, 215, 401, 29);
    SpeedButton1->setFont(ToQFont(boldFont(-13, kWindowTextColor)));
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TCantrixSongInfo::setInterfaceText(int position, const QString& text) {
    if (position == kSongInfoCaptionText) {
        setWindowTitle(captionOf(text));
    } else if (position == kSongInfoCloseText) {
        SpeedButton1->setText(text);
    }
}

void TCantrixSongInfo::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; the contents are then still in place and are not computed again.
    if (!event->spontaneous()) {
        FormShow();
    }
}

QString TCantrixSongInfo::decode(std::string_view bytes) const {
    // Lines are separated by CRs in the program's texts; a label breaks at LF.
    QString text = CodePage::ansi().decode(bytes);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void TCantrixSongInfo::FormShow() {
    Label2->clear();
    const int row = browser_.selectedRow();
    std::optional<std::string_view> entry;
    // Declared outside the block because `entry` is a view into this string and must stay valid
    // until ComputeSongInfo has returned. With no row selected, `entry` stays empty.
    std::string entryText;
    if (row >= 0 && row < browser_.count()) {
        entryText = browser_.entryText(row);
        entry = entryText;
    }
    const std::string textsPath = browser_.programDir() + std::string(kTextsFileName);
    const SongInfoView view = ComputeSongInfo(entry, browser_.TitleIndex(), textsPath);
    Label1->setText(decode(view.title));
    Label2->setText(decode(view.lines));
    if (view.result == ReadResult::ReadError) {
        ShowReadError(this, view.error);
    }
    if (view.albumLine) {
        ShowAlbumInfo(*view.albumLine);
    }
}

void TCantrixSongInfo::ShowAlbumInfo(std::string_view albumLine) {
    const int row = FindAlbumRow(albumLine);
    if (row < 0) {
        LoadJpegResource(kNoCoverPicture);
        ShowReleaseInfo({});
        return;
    }
    const AlbumRow& album = AlbumTable[static_cast<std::size_t>(row)];
    LoadJpegResource(album.picture);
    ShowReleaseInfo(album.name);
}

void TCantrixSongInfo::ShowReleaseInfo(std::string_view name) {
    Label3->setText(decode(ReleaseInfo(name)));
}

void TCantrixSongInfo::LoadJpegResource(std::string_view name) {
    QImage picture;
    // The qualified name reaches the free function; without it the call would find this method. If
    // loading fails, Image1 keeps the picture it had.
    if (cantrix::LoadJpegResource(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), picture)) {
        Image1->setPixmap(PictureFor(Image1, picture));
    }
}

}  // namespace cantrix

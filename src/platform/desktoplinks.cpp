#include "platform/desktoplinks.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace cantrix {

void OpenAddress(std::string_view address) {
    // The addresses are ASCII; a blank in a mail link's subject is encoded.
    const QString text =
        QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size()));
    QDesktopServices::openUrl(QUrl(text, QUrl::TolerantMode));
}

}  // namespace cantrix

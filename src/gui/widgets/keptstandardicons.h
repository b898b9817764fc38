#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <utility>

namespace cantrix {

// The desktop's style with its standard icons kept once made. Qt's styles
// make each standard icon afresh at every call, decoding its pictures in
// every size, and a file or print dialog asks for some twenty of them as it
// opens. An icon asked for with style options is made afresh as before.
class KeptStandardIconsStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // By icon and layout direction (the arrows turn round right to left).
    mutable QHash<std::pair<int, int>, QIcon> kept_;
};

// Asks the application's style for the standard icons the file and print
// dialogs show, one in each turn of the event loop, so that the first
// dialog finds them made.
void AskAheadForDialogIcons();

}  // namespace cantrix

/*
 * Keeps a JSON picture of the visible top-level windows in a file. One event filter on the
 * application object sees the windows' events, so no window has to announce itself. Shows and
 * hides write the file straight away and once more after a delay, while moves, resizes and title
 * changes only start the delay. Each write gathers everything afresh, so nothing is carried over
 * from the write before.
 */
#include "gui/app/controlmap.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

namespace cantrix {

namespace {

QJsonArray Rect(const QRect& r) {
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

class ControlMap : public QObject {
public:
    explicit ControlMap(QString path) : path_(std::move(path)) {
        // Shortly after a change: a window that opens is shown, moved and
        // laid out in a few steps.
        writeSoon_.setSingleShot(true);
        // Each start() begins the wait anew, so a burst ends in one delayed write: changes at 0,
        // 20 and 60 ms lead to one at about 210 ms.
        writeSoon_.setInterval(150);
        connect(&writeSoon_, &QTimer::timeout, this, &ControlMap::write);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The application's filter also sees events of child widgets and of plain objects such as
        // timers, so the type is checked before the cast.
        const bool window = watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
                // At once as well: the start-up splash is shown while the
                // program loads, with no events handled until it closes.
                if (window) {
                    write();
                    writeSoon_.start();
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowTitleChange:
                if (window) {
                    writeSoon_.start();
                }
                break;
            default:
                break;
        }
        // False lets the event go on to its receiver; the map only watches.
        return false;
    }

private:
    void write() {
        QJsonArray windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) {
                continue;
            }
            QJsonArray controls;
            for (QWidget* control : window->findChildren<QWidget*>()) {
                const QString name = control->objectName();
                // Names that begin with qt_ are those Qt gives its own inner widgets.
                if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
                    !control->isVisibleTo(window)) {
                    continue;
                }
                const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
                controls.append(QJsonArray{name, r.x(), r.y(), r.width(), r.height()});
            }
            windows.append(QJsonObject{
                {QStringLiteral("title"), window->windowTitle()},
                {QStringLiteral("name"), window->objectName()},
                {QStringLiteral("dpr"), window->devicePixelRatioF()},
                {QStringLiteral("geometry"), Rect(window->geometry())},
                {QStringLiteral("frame"), Rect(window->frameGeometry())},
                {QStringLiteral("controls"), controls},
            });
        }
        const QJsonObject map{{QStringLiteral("platform"), QApplication::platformName()},
                              {QStringLiteral("windows"), windows}};
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a reader finds
        // the old map or the new one, not half of one. If the file can't be opened, the old map
        // stays.
        QSaveFile file(path_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QJsonDocument(map).toJson(QJsonDocument::Compact));
            file.commit();
        }
    }

    QString path_;
    QTimer writeSoon_;
};

}  // namespace

void MapControlsIfAsked() {
    const QString path = qEnvironmentVariable("CANTRIX_CONTROL_MAP");
    if (path.isEmpty()) {
        return;
    }
    auto* map = new ControlMap(path);
    // The application object owns the map, which so lasts as long as the events it watches.
    map->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(map);
}

}  // namespace cantrix

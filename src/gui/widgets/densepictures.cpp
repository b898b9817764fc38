#include "gui/widgets/densepictures.h"

#include <QWidget>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "gui/widgets/deferredicon.h"

namespace cantrix {

QPixmap PictureFor(const QWidget* on, const QImage& picture) {
    const qreal ratio = on != nullptr ? on->devicePixelRatioF() : 1.0;
    if (picture.isNull() || ratio <= 1.0) {
        return QPixmap::fromImage(picture);
    }
    // Rounded up so that a part pixel gets a whole one: a width of 33 at ratio 1.5 gives 49.5 and
    // becomes 50.
    const QSize pixels(static_cast<int>(std::ceil(picture.width() * ratio)),
                       static_cast<int>(std::ceil(picture.height() * ratio)));
    QPixmap scaled =
        QPixmap::fromImage(picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

namespace {

// The glyph with its smooth forms for screens of two and three times the
// density.
QIcon DenseForms(const QPixmap& glyph) {
    QIcon icon(glyph);
    for (const int ratio : {2, 3}) {
        QPixmap scaled =
            glyph.scaled(glyph.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        icon.addPixmap(scaled);
    }
    return icon;
}

// A glyph icon whose dense forms are scaled only once a denser screen asks
// for one: at 96 dots per inch the program's twenty-odd glyph icons are
// shown as they are, and scaling each of them twice held start-up back.
class DenseGlyphEngine : public DeferredIconEngine {
public:
    struct Forms {
        QPixmap glyph;
        QIcon plain;
        std::optional<QIcon> dense;
        const QIcon& forRatio(qreal ratio) {
            if (ratio <= 1.0) {
                return plain;
            }
            if (!dense) {
                dense = DenseForms(glyph);
            }
            return *dense;
        }
    };

    explicit DenseGlyphEngine(std::shared_ptr<Forms> forms) : forms_(std::move(forms)) {}

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // `size` is in device pixels.
        if (scale <= 1.0) {
            return forms_->plain.pixmap(size, 1.0, mode, state);
        }
        const QSize logical(qMax(1, qRound(size.width() / scale)),
                            qMax(1, qRound(size.height() / scale)));
        return forms_->forRatio(scale).pixmap(logical, scale, mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DenseGlyph"); }
    QIconEngine* clone() const override { return new DenseGlyphEngine(forms_); }

protected:
    const QIcon& iconFor(qreal ratio) override { return forms_->forRatio(ratio); }

private:
    std::shared_ptr<Forms> forms_;
};

}  // namespace

QIcon DenseIcon(const QPixmap& glyph) {
    if (glyph.isNull()) {
        return QIcon();
    }
    auto forms = std::make_shared<DenseGlyphEngine::Forms>();
    forms->glyph = glyph;
    forms->plain = QIcon(glyph);
    return QIcon(new DenseGlyphEngine(std::move(forms)));
}

}  // namespace cantrix

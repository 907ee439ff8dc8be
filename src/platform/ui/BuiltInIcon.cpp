#include "platform/ui/BuiltInIcon.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>

namespace {

const QString kRoot = QStringLiteral(":/icons/");

// QResource lists a folder's entries to its subclasses only.
class ResourceFolder : public QResource {
public:
    using QResource::children;
    using QResource::QResource;
};

// Serves the bitmap of the nearest size at or above the one asked for (the
// largest when none is), scaled down when it is not exact. Pixmaps are kept in
// the application's pixmap cache rather than in the engine, so a copy of an
// icon costs nothing and no pixmap outlives the application.
class BuiltInIconEngine : public QIconEngine {
public:
    explicit BuiltInIconEngine(const QString& name) : name_(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        const QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        painter->drawPixmap(rect, pm);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = SideFor(size);
        if (side == 0) return QSize();
        QSize actual(side, side);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty()) return QPixmap();
        // A greyed or selected form is drawn with the palette's colours, so it is
        // kept per palette.
        const qint64 palette = mode == QIcon::Normal ? 0 : QGuiApplication::palette().cacheKey();
        const QString key = QStringLiteral("velmora-icon/%1/%2x%3/%4/%5")
                                .arg(name_)
                                .arg(actual.width())
                                .arg(actual.height())
                                .arg(static_cast<int>(mode))
                                .arg(palette);
        QPixmap pm;
        if (QPixmapCache::find(key, &pm)) return pm;
        const int side = SideFor(size);
        // Named as PNG, so that the reader asks no image-format plugin whether
        // it knows the file (that would load every one of them).
        QImageReader reader(
            kRoot + name_ + QLatin1Char('/') + QString::number(side) + QStringLiteral(".png"),
            "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull()) return QPixmap();
        if (image.size() != actual)
            image = image.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pm = QPixmap::fromImage(std::move(image));
        if (mode != QIcon::Normal) {
            // Greyed and selected forms as the style draws them for any icon.
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
            if (!generated.isNull()) pm = generated;
        }
        QPixmapCache::insert(key, pm);
        return pm;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : Sides()) sizes << QSize(side, side);
        return sizes;
    }

    bool isNull() override { return Sides().empty(); }

    QString key() const override { return QStringLiteral("velmora-builtin"); }

    QIconEngine* clone() const override { return new BuiltInIconEngine(*this); }

private:
    BuiltInIconEngine(const BuiltInIconEngine&) = default;

    // The rendered sizes, ascending; read from the resources when first needed.
    const std::vector<int>& Sides() {
        if (!sidesKnown_) {
            sidesKnown_ = true;
            const ResourceFolder folder(kRoot + name_);
            for (const QString& entry : folder.children()) {
                if (!entry.endsWith(QStringLiteral(".png"))) continue;
                bool ok = false;
                const int side = entry.chopped(4).toInt(&ok);
                if (ok && side > 0) sides_.push_back(side);
            }
            std::sort(sides_.begin(), sides_.end());
        }
        return sides_;
    }

    int SideFor(const QSize& size) {
        const std::vector<int>& sides = Sides();
        if (sides.empty() || size.isEmpty()) return 0;
        const int wanted = std::max(size.width(), size.height());
        const auto at = std::lower_bound(sides.begin(), sides.end(), wanted);
        return at != sides.end() ? *at : sides.back();
    }

    QString name_;
    bool sidesKnown_ = false;
    std::vector<int> sides_;
};

}  // namespace

QIcon BuiltInIcon(const QString& name) { return QIcon(new BuiltInIconEngine(name)); }

#include "platform/ui/BuiltInIcon.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>

namespace {

const QString kRoot = QStringLiteral(":/icons/");
const QString kExtension = QStringLiteral(".argb");

constexpr char kMagic[4] = {'V', 'R', 'A', 'W'};
constexpr qint64 kHeaderSize = sizeof kMagic + 2 * sizeof(quint32);
// Far above any icon, and small enough that no size computed from it overflows.
constexpr quint32 kMaxSide = 4096;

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
        QImage image = Bitmap(SideFor(size));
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

    // The rendering of the given size, over the resource's own bytes when they
    // are stored as they are (the build stores them so).
    QImage Bitmap(int side) const {
        const QResource resource(kRoot + name_ + QLatin1Char('/') + QString::number(side) +
                                 kExtension);
        if (resource.compressionAlgorithm() == QResource::NoCompression)
            return RawIconImage(resource.data(), resource.size());
        const QByteArray bytes = resource.uncompressedData();
        // The inflated bytes go away here, so the image must hold its own.
        return RawIconImage(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()).copy();
    }

    // The rendered sizes, ascending; read from the resources when first needed.
    const std::vector<int>& Sides() {
        if (!sidesKnown_) {
            sidesKnown_ = true;
            const ResourceFolder folder(kRoot + name_);
            for (const QString& entry : folder.children()) {
                if (!entry.endsWith(kExtension)) continue;
                bool ok = false;
                const int side = entry.chopped(kExtension.size()).toInt(&ok);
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

QImage RawIconImage(const uchar* data, qint64 size) {
    if (data == nullptr || size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return QImage();
    quint32 width = 0;
    quint32 height = 0;
    std::memcpy(&width, data + sizeof kMagic, sizeof width);
    std::memcpy(&height, data + sizeof kMagic + sizeof width, sizeof height);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return QImage();
    const qint64 row = static_cast<qint64>(width) * 4;
    if (size - kHeaderSize != row * height) return QImage();
    const uchar* pixels = data + kHeaderSize;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0)
        return QImage(pixels, w, h, row, QImage::Format_ARGB32_Premultiplied);
    // QImage reads its pixels as 32-bit words, which must be aligned.
    QImage copy(w, h, QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull()) return QImage();
    for (int y = 0; y < h; ++y) std::memcpy(copy.scanLine(y), pixels + y * row, row);
    return copy;
}

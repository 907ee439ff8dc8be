// The program's own icons: each screen scale gets a bitmap rendered for it,
// other sizes are scaled from the nearest larger one, and a greyed icon
// differs from the normal one. The bitmaps are the build's renderings, kept
// as raw pixels that are shown without being decoded or copied.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>

#include "platform/ui/BuiltInIcon.h"

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

// The PNG the build rendered from the icon's drawing.
QImage RenderedPng(const QString& name, int side) {
    return QImage(Q(VELMORA_BINARY_DIR "/icons/%1x%1/%2.png").arg(side).arg(name));
}

class ResourceFolder : public QResource {
public:
    using QResource::children;
    using QResource::QResource;
};

QImage Premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int OpaquePixels(const QImage& image) {
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += image.pixelColor(x, y).alpha() >= 128;
    return opaque;
}

struct ScaleCase {
    const char* name;
    int logical;   // the size the icon is shown at
    double ratio;  // the screen's device pixel ratio
    int rendered;  // the rendering that must be used, unscaled
};

TEST(BuiltInIconTest, EachScreenScaleGetsTheRenderingMadeForIt) {
    const ScaleCase cases[] = {
        {"make", 16, 1.0, 16},          {"make", 16, 1.5, 24},
        {"make", 16, 2.0, 32},          {"project-open", 16, 1.5, 24},
        {"message-error", 16, 1.0, 16}, {"message-warning", 16, 2.0, 32},
        {"message-info", 16, 1.5, 24},  {"unit-modified", 12, 1.0, 12},
        {"unit-modified", 12, 1.5, 18}, {"unit-modified", 12, 2.0, 24},
        {"velmora", 16, 1.0, 16},       {"velmora", 32, 2.0, 64},
        {"velmora", 64, 2.0, 128},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.logical << " x" << c.ratio);
        const QIcon icon = BuiltInIcon(Q(c.name));
        ASSERT_FALSE(icon.isNull());
        const QPixmap pm = icon.pixmap(QSize(c.logical, c.logical), c.ratio);
        EXPECT_EQ(pm.size(), QSize(c.rendered, c.rendered));
        EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), c.ratio);
        const QImage file = RenderedPng(Q(c.name), c.rendered);
        ASSERT_EQ(file.size(), QSize(c.rendered, c.rendered));
        // The very pixels of the rendering: nothing was scaled on the way.
        EXPECT_EQ(Premultiplied(pm.toImage()), Premultiplied(file));
        EXPECT_GT(OpaquePixels(file), c.rendered * c.rendered / 8);
    }
}

TEST(BuiltInIconTest, EverySizeShowsThePixelsOfItsRenderedPng) {
    const struct {
        const char* name;
        QList<int> sides;
    } icons[] = {
        {"velmora", {16, 24, 32, 48, 64, 128}},
        {"unit-modified", {12, 18, 24}},
        {"message-error", {16, 24, 32}},
    };
    for (const auto& icon : icons) {
        const QIcon built = BuiltInIcon(Q(icon.name));
        QList<QSize> sizes;
        for (int side : icon.sides) sizes << QSize(side, side);
        EXPECT_EQ(built.availableSizes(), sizes) << icon.name;
        for (int side : icon.sides) {
            SCOPED_TRACE(testing::Message() << icon.name << " at " << side);
            const QImage png = RenderedPng(Q(icon.name), side);
            ASSERT_EQ(png.size(), QSize(side, side));
            const QImage shown = built.pixmap(QSize(side, side)).toImage();
            EXPECT_EQ(shown.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(Premultiplied(shown), Premultiplied(png));
        }
    }
}

// Compressed or misaligned, the pixels would have to be inflated or copied at
// the first paint; every raw entry is laid out to be used where it lies.
TEST(BuiltInIconTest, RawEntriesAreStoredAsTheyAreAndUsedInPlace) {
    const ResourceFolder root(Q(":/icons"));
    ASSERT_GE(root.children().size(), 10);
    int entries = 0;
    for (const QString& name : root.children()) {
        const ResourceFolder folder(Q(":/icons/") + name);
        ASSERT_FALSE(folder.children().isEmpty()) << qPrintable(name);
        for (const QString& entry : folder.children()) {
            SCOPED_TRACE(qPrintable(name + Q("/") + entry));
            ASSERT_TRUE(entry.endsWith(Q(".argb")));
            const int side = entry.chopped(5).toInt();
            const QResource resource(Q(":/icons/%1/%2").arg(name, entry));
            ASSERT_TRUE(resource.isValid());
            EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
            EXPECT_EQ(resource.size(), 12 + qint64(side) * side * 4);
            const QImage image = RawIconImage(resource.data(), resource.size());
            EXPECT_EQ(image.size(), QSize(side, side));
            EXPECT_EQ(image.constBits(), resource.data() + 12);
            ++entries;
        }
    }
    EXPECT_GE(entries, 30);
}

// The pixels lie in the program's read-only resources; drawing on a pixmap the
// icon handed out must draw on a copy.
TEST(BuiltInIconTest, DrawingOnAnIconsPixmapLeavesTheIconAlone) {
    const QIcon icon = BuiltInIcon(Q("make"));
    QPixmapCache::clear();
    // Shown as it lies: the pixmap's pixels are the resource's bytes.
    const QResource resource(Q(":/icons/make/24.argb"));
    EXPECT_EQ(icon.pixmap(24).toImage().constBits(), resource.data() + 12);
    const QImage before = icon.pixmap(24).toImage().copy();
    QPixmap pm = icon.pixmap(24);
    {
        QPainter painter(&pm);
        painter.fillRect(pm.rect(), Qt::red);
    }
    EXPECT_EQ(pm.toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(24).toImage(), before);
    QPixmapCache::clear();
    EXPECT_EQ(icon.pixmap(24).toImage(), before);
    EXPECT_EQ(Premultiplied(before), Premultiplied(RenderedPng(Q("make"), 24)));
}

// Builds the bytes of a raw icon: the magic, the width and height, the pixels.
QByteArray RawBytes(const char* magic, quint32 width, quint32 height, qsizetype pixelBytes) {
    QByteArray bytes(magic, 4);
    bytes.append(reinterpret_cast<const char*>(&width), sizeof width);
    bytes.append(reinterpret_cast<const char*>(&height), sizeof height);
    for (qsizetype i = 0; i < pixelBytes; ++i) bytes.append(static_cast<char>(i * 37 + 1));
    return bytes;
}

TEST(BuiltInIconTest, DamagedRawBytesGiveANullImage) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header cut short", RawBytes("VRAW", 2, 3, 0).left(10)},
        {"header only", RawBytes("VRAW", 2, 3, 0)},
        {"one pixel byte short", RawBytes("VRAW", 2, 3, 23)},
        {"one byte too many", RawBytes("VRAW", 2, 3, 25)},
        {"other magic", RawBytes("VRAX", 2, 3, 24)},
        {"no width", RawBytes("VRAW", 0, 3, 0)},
        {"no height", RawBytes("VRAW", 2, 0, 0)},
        // Sizes whose pixel count wraps around in 32 bits must not match a short file.
        {"huge sides", RawBytes("VRAW", 0x80000000u, 0x80000000u, 0)},
        {"huge width", RawBytes("VRAW", 0x40000001u, 1, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(
            RawIconImage(reinterpret_cast<const uchar*>(c.bytes.constData()), c.bytes.size())
                .isNull());
    }
    EXPECT_TRUE(RawIconImage(nullptr, 0).isNull());
    EXPECT_TRUE(RawIconImage(nullptr, 40).isNull());
}

TEST(BuiltInIconTest, RawPixelsAreUsedInPlaceWhenAlignedAndCopiedWhenNot) {
    const QByteArray bytes = RawBytes("VRAW", 2, 3, 24);
    // Two word-aligned buffers, the second holding the bytes one past a word.
    std::vector<quint32> aligned(16), unaligned(16);
    uchar* at = reinterpret_cast<uchar*>(aligned.data());
    uchar* off = reinterpret_cast<uchar*>(unaligned.data()) + 1;
    std::memcpy(at, bytes.constData(), bytes.size());
    std::memcpy(off, bytes.constData(), bytes.size());

    const QImage inPlace = RawIconImage(at, bytes.size());
    ASSERT_EQ(inPlace.size(), QSize(2, 3));
    EXPECT_EQ(inPlace.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(inPlace.constBits(), at + 12);
    const QImage copied = RawIconImage(off, bytes.size());
    ASSERT_EQ(copied.size(), QSize(2, 3));
    EXPECT_NE(copied.constBits(), off + 12);
    EXPECT_EQ(reinterpret_cast<quintptr>(copied.constBits()) % alignof(quint32), 0u);
    EXPECT_EQ(copied, inPlace);
    // Row by row, the pixels are the bytes after the header.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(copied.constScanLine(y), bytes.constData() + 12 + y * 8, 8), 0);
}

TEST(BuiltInIconTest, OtherSizesComeFromTheNearestLargerRendering) {
    const QIcon icon = BuiltInIcon(Q("run"));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(24, 24), QSize(32, 32)}));
    // Between two renderings: the larger one, scaled down.
    const QPixmap between = icon.pixmap(QSize(20, 20));
    EXPECT_EQ(between.size(), QSize(20, 20));
    EXPECT_GT(OpaquePixels(between.toImage()), 20 * 20 / 8);
    // Above the largest: the largest, never blown up.
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).size(), QSize(32, 32));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
    EXPECT_EQ(icon.actualSize(QSize(10, 10)), QSize(10, 10));
}

TEST(BuiltInIconTest, GreyedIconDiffersFromTheNormalOne) {
    const QIcon icon = BuiltInIcon(Q("debug"));
    const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(16, QIcon::Disabled).toImage();
    ASSERT_EQ(disabled.size(), QSize(16, 16));
    EXPECT_NE(Premultiplied(disabled), Premultiplied(normal));
    // Asked for again, the same pictures.
    EXPECT_EQ(Premultiplied(icon.pixmap(16, QIcon::Disabled).toImage()), Premultiplied(disabled));
    EXPECT_EQ(Premultiplied(icon.pixmap(16).toImage()), Premultiplied(normal));
    // The greyed form follows a new palette; the normal one stays.
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    QApplication::setPalette(dark);
    EXPECT_NE(Premultiplied(icon.pixmap(16, QIcon::Disabled).toImage()), Premultiplied(disabled));
    EXPECT_EQ(Premultiplied(icon.pixmap(16).toImage()), Premultiplied(normal));
    QApplication::setPalette(original);
}

TEST(BuiltInIconTest, UnknownNameIsANullIcon) {
    const QIcon icon = BuiltInIcon(Q("no-such-icon"));
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(icon.pixmap(16).isNull());
    EXPECT_TRUE(icon.availableSizes().isEmpty());
}

}  // namespace

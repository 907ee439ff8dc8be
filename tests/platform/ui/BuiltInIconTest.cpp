// The program's own icons: each screen scale gets a bitmap rendered for it,
// other sizes are scaled from the nearest larger one, and a greyed icon
// differs from the normal one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include "platform/ui/BuiltInIcon.h"

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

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
        const QImage file(Q(":/icons/%1/%2.png").arg(Q(c.name)).arg(c.rendered));
        ASSERT_EQ(file.size(), QSize(c.rendered, c.rendered));
        // The very pixels of the rendering: nothing was scaled on the way.
        EXPECT_EQ(Premultiplied(pm.toImage()), Premultiplied(file));
        EXPECT_GT(OpaquePixels(file), c.rendered * c.rendered / 8);
    }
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

// Turns a rendered icon into the raw form the program carries in its resources:
//   velmora_rawicon <icon.png> <icon.argb>
// The program builds its icons straight over these bytes, so that showing one
// decodes no image at all. The layout is the one BuiltInIcon.h describes.
#include <cstdio>
#include <cstring>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QString>

namespace {

void AppendNumber(QByteArray& out, quint32 value) {
    // The pixels are written in the build machine's byte order, which is the
    // program's, so the header's numbers are too.
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_rawicon <icon.png> <icon.argb>\n");
        return 2;
    }
    const QString in = QFile::decodeName(argv[1]);
    const QString out = QFile::decodeName(argv[2]);
    QImageReader reader(in, "png");
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "velmora_rawicon: %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QByteArray bytes("VRAW", 4);
    AppendNumber(bytes, static_cast<quint32>(image.width()));
    AppendNumber(bytes, static_cast<quint32>(image.height()));
    const qsizetype row = static_cast<qsizetype>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), row);

    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "velmora_rawicon: %s: %s\n", argv[2], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

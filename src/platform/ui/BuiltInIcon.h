#pragma once
// The program's own icons. They are drawn as SVG and rendered to bitmaps at
// build time, in the sizes they are shown at on 1x, 1.5x and 2x screens, and
// kept uncompressed in the resources as :/icons/<name>/<size>.argb: the bytes
// "VRAW", the width and the height (32-bit numbers), then the rows of
// premultiplied ARGB32 pixels, all in the machine's byte order. An icon reads
// nothing when it is made; the first paint wraps the one bitmap it needs,
// without decoding or copying it.
#include <QIcon>
#include <QImage>
#include <QString>

// The icon `name` (the file name of its drawing, without ".svg").
QIcon BuiltInIcon(const QString& name);

// The picture held by the `size` bytes of a raw icon at `data`, or a null image
// when they are not one. The image uses the bytes in place when their pixels
// are aligned for it, so they must outlive it; otherwise it holds a copy.
QImage RawIconImage(const uchar* data, qint64 size);

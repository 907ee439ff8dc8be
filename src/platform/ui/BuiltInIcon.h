#pragma once
// The program's own icons. They are drawn as SVG and rendered to bitmaps at
// build time, in the sizes they are shown at on 1x, 1.5x and 2x screens, and
// kept in the resources as :/icons/<name>/<size>.png. An icon reads nothing
// when it is made; the first paint reads the one bitmap it needs.
#include <QIcon>
#include <QString>

// The icon `name` (the file name of its drawing, without ".svg").
QIcon BuiltInIcon(const QString& name);

#pragma once
// Where the main window opens, and what of it Velmora.ini keeps between runs:
// its place and size, the message list's height and the last projects.
#include <optional>

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QStringList>

namespace WindowState {

inline constexpr int kRecentProjectCount = 8;

// The store's keys; the store keeps keys it does not know, so older and newer
// runs read each other's files.
QString PlacementKey();       // "x,y,width,height,maximized"
QString MessageHeightKey();   // the message list's height in pixels
QString RecentProjectsKey();  // the last project files, newest first, one a line

// `wanted` (the window without its frame) moved and shrunk so that, with
// `frame` around it, it lies inside `available`.
QRect FitToArea(const QRect& wanted, const QRect& available, const QMargins& frame);

struct Placement {
    QRect geometry;
    bool maximized = false;
    friend bool operator==(const Placement&, const Placement&) = default;
};
QByteArray FormatPlacement(const Placement& placement);
// None for a value that is not four whole numbers and a flag, or an empty size.
std::optional<Placement> ParsePlacement(const QByteArray& value);

QByteArray FormatHeight(int height);
std::optional<int> ParseHeight(const QByteArray& value);

// `path` first, without duplicates, at most kRecentProjectCount entries.
QStringList AddRecent(const QStringList& recent, const QString& path);
// The paths as the file system's bytes, one a line.
QByteArray FormatRecent(const QStringList& recent);
QStringList ParseRecent(const QByteArray& value);

}  // namespace WindowState

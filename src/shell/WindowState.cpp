/*
 * Helpers for the main window's stored state: the store's key names, a fit of a window rectangle
 * into a screen area, and text formats. Each Format function has a matching Parse, which returns
 * nothing for a value it cannot read or skips the parts it cannot use.
 */
#include "shell/WindowState.h"

#include <QList>

#include "platform/Paths.h"

namespace WindowState {

QString PlacementKey() { return QStringLiteral("MainWindowPlacement"); }
QString MessageHeightKey() { return QStringLiteral("MessageListHeight"); }
QString RecentProjectsKey() { return QStringLiteral("RecentProjects"); }

QRect FitToArea(const QRect& wanted, const QRect& available, const QMargins& frame) {
    const QRect inner = available.marginsRemoved(frame);
    QRect fitted = wanted;
    // Width and height are clamped to between 1 and the inner area's size, so a 2000-wide window
    // on a 1900-wide area becomes 1900 wide.
    fitted.setWidth(qMax(1, qMin(wanted.width(), inner.width())));
    fitted.setHeight(qMax(1, qMin(wanted.height(), inner.height())));
    // Pushed back from the right and bottom edges first, then from the left
    // and top, so the title bar always stays reachable.
    if (fitted.right() > inner.right()) fitted.moveRight(inner.right());
    if (fitted.bottom() > inner.bottom()) fitted.moveBottom(inner.bottom());
    if (fitted.left() < inner.left()) fitted.moveLeft(inner.left());
    if (fitted.top() < inner.top()) fitted.moveTop(inner.top());
    return fitted;
}

QByteArray FormatPlacement(const Placement& p) {
    // A window at (10,20), 800x600 and maximized gives "10,20,800,600,1".
    return QByteArray::number(p.geometry.x()) + ',' + QByteArray::number(p.geometry.y()) + ',' +
           QByteArray::number(p.geometry.width()) + ',' + QByteArray::number(p.geometry.height()) +
           ',' + (p.maximized ? '1' : '0');
}

std::optional<Placement> ParsePlacement(const QByteArray& value) {
    const QList<QByteArray> parts = value.split(',');
    if (parts.size() != 5) return std::nullopt;
    int n[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // Zero or negative sizes and any flag but 0 or 1 are refused, as is any part that is not a
    // number. The trim above lets spaces stand around each part.
    if (n[2] <= 0 || n[3] <= 0 || (n[4] != 0 && n[4] != 1)) return std::nullopt;
    return Placement{QRect(n[0], n[1], n[2], n[3]), n[4] == 1};
}

QByteArray FormatHeight(int height) { return QByteArray::number(height); }

std::optional<int> ParseHeight(const QByteArray& value) {
    bool ok = false;
    const int height = value.trimmed().toInt(&ok);
    if (!ok || height <= 0) return std::nullopt;
    return height;
}

QStringList AddRecent(const QStringList& recent, const QString& path) {
    // The new path leads and its older copy is skipped, so [a, b, c] with b gives [b, a, c].
    QStringList out{path};
    for (const QString& p : recent) {
        if (p != path && out.size() < kRecentProjectCount) out << p;
    }
    return out;
}

QByteArray FormatRecent(const QStringList& recent) {
    QByteArray out;
    for (const QString& path : recent) out += Paths::LocalBytes(path) + '\n';
    return out;
}

QStringList ParseRecent(const QByteArray& value) {
    QStringList recent;
    for (const QByteArray& line : value.split('\n')) {
        // The trailing newline that FormatRecent writes leaves an empty last line, which is
        // skipped here along with any other empty one.
        if (!line.isEmpty() && recent.size() < kRecentProjectCount)
            recent << Paths::FromStoredBytes(line);
    }
    return recent;
}

}  // namespace WindowState

/*
 * Splits and joins paths by two rules: local paths split at '/' only, while texts from DOS or
 * Windows split at '/', '\', and ':' through one backward scan shared by the two Dos helpers.
 * RelativePath is built on the local splitters. ResolvePath and the byte conversions hand their
 * work to QDir, QFile and Ansi.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/Ansi.h"

namespace Paths {
namespace {

// Scanning from the end makes the last separator win. For example, "C:\a\b.txt" gives 4, so the
// file part is "b.txt" and the directory part is "C:\a\".
qsizetype LastDosSeparator(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) return i;
    }
    // The -1 plus the callers' +1 gives 0, so a text without separators is all file name, with an
    // empty directory part.
    return -1;
}

}  // namespace

// With no '/', lastIndexOf gives -1 and +1 makes 0, so the whole text is the name.
QString LocalFileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString LocalDirectoryPart(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString DosFileNamePart(const QString& text) { return text.mid(LastDosSeparator(text) + 1); }

QString DosDirectoryPart(const QString& text) { return text.left(LastDosSeparator(text) + 1); }

QString WithTrailingSeparator(const QString& dir) {
    // No directory at all stays so; it must not turn into the root.
    if (dir.isEmpty()) return dir;
    QString out = dir;
    while (out.size() > 1 && out.endsWith(QLatin1Char('/'))) out.chop(1);
    if (!out.endsWith(QLatin1Char('/'))) out += QLatin1Char('/');
    return out;
}

QString RelativePath(const QString& path, const QString& directory) {
    // Both must be absolute to share a root; otherwise keep the path as it is.
    if (!path.startsWith(QLatin1Char('/')) || !directory.startsWith(QLatin1Char('/'))) return path;
    // Anything after the directory's last '/' is dropped, hence its trailing '/' is required. For
    // example, path "/a/b/c.txt" with directory "/a/d/" shares one name and gives "../b/c.txt".
    QStringList from = LocalDirectoryPart(directory).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList to = LocalDirectoryPart(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    qsizetype common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    QString result;
    for (qsizetype i = common; i < from.size(); ++i) result += QStringLiteral("../");
    for (qsizetype i = common; i < to.size(); ++i) result += to[i] + QLatin1Char('/');
    return result + LocalFileNamePart(path);
}

QString ResolvePath(const QString& text, const QString& base) {
    QString local = text;
    if (!local.contains(QLatin1Char('/'))) local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An absolute text ignores `base`, because absoluteFilePath returns it unchanged.
    return QDir::cleanPath(QDir(base).absoluteFilePath(local));
}

QByteArray LocalBytes(const QString& path) { return QFile::encodeName(path); }

QString FromStoredBytes(const QByteArray& bytes) { return Ansi::Utf8OrToString(bytes); }

QString ToolText(const QString& path) { return Ansi::ToString(LocalBytes(path)); }

}  // namespace Paths

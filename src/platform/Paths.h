#pragma once
// Path helpers with the Linux rules. A local path splits at '/' only: ':' and
// '\' are ordinary characters in a Linux file name. Texts that come from DOS or
// Windows (tool messages, project records written there) split at '/', '\' and ':'.
// Paths that Velmora stores or hands to a tool are the bytes of the local file
// name encoding, so every Linux file name round-trips.
#include <QByteArray>
#include <QString>

namespace Paths {

// The text after the last '/'.
QString LocalFileNamePart(const QString& path);
// Everything up to and including the last '/'; empty when there is none.
QString LocalDirectoryPart(const QString& path);
// The text after the last '/', '\' or ':'.
QString DosFileNamePart(const QString& text);
// Everything up to and including the last '/', '\' or ':'; empty when there is none.
QString DosDirectoryPart(const QString& text);
// The directory with exactly one trailing '/'; the empty text stays empty.
QString WithTrailingSeparator(const QString& dir);
// `path` written relative to `directory` (which ends in '/'); directory names
// compare with letter case, as the file system does.
QString RelativePath(const QString& path, const QString& directory);
// `text` made absolute against `base` and cleaned of '.' and '..'. A text
// without '/' may have been written on Windows: its '\' are read as '/'.
QString ResolvePath(const QString& text, const QString& base);

// The bytes the file system knows the path by.
QByteArray LocalBytes(const QString& path);
// A stored path: the local encoding (UTF-8) when the bytes are valid in it,
// else windows-1252, the encoding of a name stored on Windows.
QString FromStoredBytes(const QByteArray& bytes);
// The path as the 8-bit text a tool reads: one character per byte of its
// local name, so writing the text out as windows-1252 gives the name's bytes.
QString ToolText(const QString& path);

}  // namespace Paths

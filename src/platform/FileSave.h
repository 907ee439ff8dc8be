#pragma once
// Saving a file so that it stays what it was. Where it is safe, the new bytes
// go to a temporary file in the same folder that then replaces the old one in
// one step, so a crash or kill never leaves a torn file. Where replacing would
// change what the file is (a hard link would keep the old text, a folder takes
// no new file, the owner could not be kept), the file is written in place.
#include <QByteArray>
#include <QString>

namespace FileSave {

// Writes `bytes` to `path` (through a symbolic link, to its target); false
// when the file could not be written, with the system's reason in `reason`.
bool Write(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

}  // namespace FileSave

#include "store/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QHash>
#include <QtEndian>

#include "platform/Ansi.h"
#include "platform/Dialogs.h"
#include "platform/FileSave.h"
#include "platform/Paths.h"
#include "store/CheckList.h"

bool RecordReader::Take(qsizetype n, QByteArray& out) {
    if (!ok_ || n < 0 || n > data_.size() - pos_) {
        ok_ = false;
        return false;
    }
    out = data_.mid(pos_, n);
    pos_ += n;
    return true;
}

void WriteRecordInteger(RecordWriter& f, qint32 value) {
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    f.Append(QByteArray(bytes, 4));
}

qint32 ReadRecordInteger(RecordReader& f) {
    QByteArray bytes;
    if (!f.Take(4, bytes)) return 0;
    return qFromLittleEndian<qint32>(bytes.constData());
}

void WriteRecordByte(RecordWriter& f, quint8 value) {
    f.Append(QByteArray(1, static_cast<char>(value)));
}

quint8 ReadRecordByte(RecordReader& f) {
    QByteArray bytes;
    if (!f.Take(1, bytes)) return 0;
    return static_cast<quint8>(bytes[0]);
}

namespace {

void WriteRecordBytes(RecordWriter& f, const QByteArray& bytes) {
    WriteRecordInteger(f, static_cast<qint32>(bytes.size() + 1));
    f.Append(bytes);
    f.Append(QByteArray(1, '\0'));
}

QByteArray ReadRecordBytes(RecordReader& f) {
    const qint32 length = ReadRecordInteger(f);
    // A string always holds at least its terminating zero.
    if (!f.ok() || length < 1) {
        f.Fail();
        return QByteArray();
    }
    QByteArray bytes;
    if (!f.Take(length, bytes)) return QByteArray();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    return bytes;
}

}  // namespace

void WriteRecordString(RecordWriter& f, const QString& text) {
    WriteRecordBytes(f, Ansi::FromString(text));
}

QString ReadRecordString(RecordReader& f) { return Ansi::ToString(ReadRecordBytes(f)); }

void WriteRecordPath(RecordWriter& f, const QString& path) {
    WriteRecordBytes(f, Paths::LocalBytes(path));
}

QString ReadRecordPath(RecordReader& f) { return Paths::FromStoredBytes(ReadRecordBytes(f)); }

void WriteRecordStrings(RecordWriter& f, const QStringList& texts) {
    WriteRecordInteger(f, static_cast<qint32>(texts.size()));
    for (const QString& t : texts) WriteRecordString(f, t);
}

namespace {
// A negative count is damage. A count larger than the file can hold is not
// checked up front: the loops stop at the first string that does not fit, each
// string taking at least five bytes, so the file bounds them and the strings
// complete before the damage are kept.
bool ValidCount(RecordReader& f, qint32 count) {
    if (f.ok() && count < 0) f.Fail();
    return f.ok();
}
}  // namespace

void ReadRecordStrings(RecordReader& f, QStringList& texts) {
    const qint32 count = ReadRecordInteger(f);
    if (!ValidCount(f, count)) return;
    for (qint32 i = 0; i < count; ++i) {
        QString t = ReadRecordString(f);
        if (!f.ok()) return;
        texts << t;
    }
}

void WriteCheckedNames(RecordWriter& f, const CheckList& list) {
    const QStringList checked = list.CheckedTexts();
    WriteRecordInteger(f, static_cast<qint32>(checked.size()));
    for (const QString& t : checked) WriteRecordPath(f, Ansi::LowerCase(t));
}

void ReadCheckedNames(RecordReader& f, CheckList& list, const QString& suffix, Dialogs& dialogs) {
    const qint32 count = ReadRecordInteger(f);
    if (!ValidCount(f, count)) return;
    // The entries by their lower-cased text, so each stored name is one look-up.
    QMultiHash<QString, int> entries;
    if (count > 0) {
        entries.reserve(list.Count());
        for (int i = list.Count() - 1; i >= 0; --i)
            entries.insert(Ansi::LowerCase(list.At(i).text), i);
    }
    for (qint32 n = 0; n < count; ++n) {
        const QString name = ReadRecordPath(f);
        if (!f.ok()) return;
        bool matched = false;
        for (auto it = entries.constFind(name); it != entries.cend() && it.key() == name; ++it) {
            list.SetChecked(it.value(), true);
            matched = true;
        }
        if (!matched)
            dialogs.MessageBox(name + suffix, QStringLiteral("Error"), MsgButtons::OkCancel);
    }
}

QString StripExtension(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

bool ReadWholeFile(const QString& path, QByteArray& out, QString* reason) {
    out.clear();
    const auto fail = [reason](const QString& why) {
        if (reason != nullptr) *reason = why;
        return false;
    };
    // Opening without waiting: a FIFO would otherwise hold the open until a
    // writer comes, and the check below refuses it anyway.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("it is not a regular file"));
    }
    if (st.st_size > kMaxReadBytes) {
        ::close(fd);
        return fail(QStringLiteral("it is larger than %1 MB").arg(kMaxReadBytes >> 20));
    }
    out.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            out.clear();
            return fail(QString::fromLocal8Bit(std::strerror(error)));
        }
        if (n == 0) break;
        // A file that grows while it is read stops at the limit all the same.
        if (out.size() + n > kMaxReadBytes) {
            ::close(fd);
            out.clear();
            return fail(QStringLiteral("it is larger than %1 MB").arg(kMaxReadBytes >> 20));
        }
        out.append(buffer, n);
    }
    ::close(fd);
    return true;
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* reason) {
    return FileSave::Write(path, bytes, reason);
}

#include "platform/FileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <QFile>

namespace FileSave {
namespace {

// The batch open on this thread, if any.
thread_local Batch* openBatch = nullptr;

bool Fail(QString* reason, int error) {
    if (reason != nullptr) *reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// The old text is overwritten from the start and only then cut to the new length.
bool WriteInPlace(const QByteArray& target, const QByteArray& bytes, QString* reason) {
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(reason, errno);
    bool ok = WriteAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
              ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 && ok) return Fail(reason, errno);
    return ok ? true : Fail(reason, error);
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QByteArray DirectoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

// A new name must reach the disk too, or a crash could bring back the old file.
void SyncFolder(const QByteArray& folder) {
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

bool Write(const QString& path, const QByteArray& bytes, QString* reason) {
    QByteArray target = QFile::encodeName(path);
    // A symbolic link stays a link: its target takes the new text.
    char resolved[PATH_MAX];
    if (::realpath(target.constData(), resolved) != nullptr) target = QByteArray(resolved);

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1))
        return WriteInPlace(target, bytes, reason);
    if (exists) {
        // A file the user may not write stays as it is, even where its folder
        // would let a new file take its place.
        const int probe = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
        if (probe < 0) return Fail(reason, errno);
        ::close(probe);
    }

    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary = DirectoryOf(target) + "/." + target.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    // A folder that takes no new file can still hold a writable file.
    if (fd < 0) return WriteInPlace(target, bytes, reason);

    bool keepsWhatItWas = true;
    struct stat made {};
    const bool madeKnown = ::fstat(fd, &made) == 0;
    if (exists) {
        if (!madeKnown ||
            ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
             ::fchown(fd, old.st_uid, old.st_gid) != 0) ||
            ::fchmod(fd, old.st_mode & 07777) != 0)
            keepsWhatItWas = false;
    } else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
        keepsWhatItWas = false;
    }
    if (!keepsWhatItWas) {
        ::close(fd);
        ::unlink(temporary.constData());
        return WriteInPlace(target, bytes, reason);
    }

    Batch* const batch = madeKnown ? openBatch : nullptr;
    if (batch != nullptr) batch->Watch(made.st_dev, fd);
    // In a batch, the data reaches the disk for all files at once in Commit.
    const bool written = WriteAll(fd, bytes) && (batch != nullptr || ::fsync(fd) == 0);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // The old file is untouched; a disk that took no new text would not take it in place
        // either.
        ::unlink(temporary.constData());
        return Fail(reason, written ? errno : writeError);
    }
    if (batch != nullptr) {
        batch->Add({temporary, target, bytes, exists});
        return true;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.constData());
        if (exists) return WriteInPlace(target, bytes, reason);
        return Fail(reason, renameError);
    }
    SyncFolder(DirectoryOf(target));
    return true;
}

Batch::Batch() : previous_(openBatch) { openBatch = this; }

Batch::~Batch() {
    if (open_) Discard(0);
    Close();
}

void Batch::Close() {
    open_ = false;
    if (openBatch == this) openBatch = previous_;
    for (const auto& device : devices_) ::close(device.second);
    devices_.clear();
}

void Batch::Watch(dev_t device, int file) {
    if (devices_.count(device) != 0) return;
    // Any open file of the file system serves, and a copy of this one needs
    // no right to read its folder.
    devices_[device] = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
}

void Batch::Add(File file) { files_.push_back(std::move(file)); }

void Batch::Discard(qsizetype from) {
    for (auto i = static_cast<std::size_t>(from); i < files_.size(); ++i)
        ::unlink(files_[i].temporary.constData());
}

bool Batch::Commit(QString* reason) {
    open_ = false;
    if (openBatch == this) openBatch = previous_;
    committed_ = 0;
    // Every temporary file's data is on the disk before any of them takes
    // its name: a crash never leaves a renamed file without its text.
    for (const auto& device : devices_) {
        if (device.second < 0 || ::syncfs(device.second) != 0) {
            const int error = device.second < 0 ? EIO : errno;
            Discard(0);
            Close();
            return Fail(reason, error);
        }
    }
    std::vector<QByteArray> folders;
    for (const File& file : files_) {
        if (::rename(file.temporary.constData(), file.target.constData()) != 0) {
            const int renameError = errno;
            ::unlink(file.temporary.constData());
            QString inPlaceReason;
            if (!file.exists || !WriteInPlace(file.target, file.bytes, &inPlaceReason)) {
                Discard(committed_ + 1);
                Close();
                if (reason != nullptr) *reason = inPlaceReason;
                return file.exists ? false : Fail(reason, renameError);
            }
        } else {
            QByteArray folder = DirectoryOf(file.target);
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(std::move(folder));
        }
        ++committed_;
    }
    for (const QByteArray& folder : folders) SyncFolder(folder);
    Close();
    return true;
}

}  // namespace FileSave

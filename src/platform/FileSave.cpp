#include "platform/FileSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

qsizetype killAfter = -1;

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        size_t chunk = static_cast<size_t>(bytes.size() - done);
        if (killAfter >= 0) {
            if (killAfter == 0) ::raise(SIGKILL);
            chunk = std::min(chunk, static_cast<size_t>(killAfter));
            killAfter -= static_cast<qsizetype>(chunk);
        }
        const ssize_t n = ::write(fd, bytes.constData() + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QByteArray DirectoryOf(const QByteArray& path);
void SyncFolder(const QByteArray& folder);

QByteArray NamePart(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Velmora's own files beside a file it saves carry its name, a mark and the
// process that made them, so a later save can tell a stale one from one that
// another Velmora is still writing.
QByteArray OwnFilePrefix(const QByteArray& target, const char* kind) {
    // Cut so that the mark, the process and the random tail still fit in a
    // file name of 255 bytes, however long the saved file's own name is.
    return "." + NamePart(target).left(215) + ".velmora-" + kind + "-";
}

bool OwnerIsGone(const QByteArray& name, const QByteArray& prefix) {
    if (!name.startsWith(prefix)) return false;
    QByteArray rest = name.mid(prefix.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash >= 0) rest.truncate(dash);
    bool ok = false;
    const qlonglong pid = rest.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > INT_MAX) return false;
    // This process writes one file at a time: a copy of its own that is
    // still there was left by a save that failed.
    if (pid == ::getpid()) return prefix.contains(".velmora-copy-");
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The names in `folder` that start with `prefix` and whose maker has ended.
std::vector<QByteArray> LeftBehind(const QByteArray& folder, const QByteArray& prefix) {
    std::vector<QByteArray> found;
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (OwnerIsGone(name, prefix)) found.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    return found;
}

bool ReadAll(int fd, QByteArray& out) {
    out.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, n);
    }
}

// Writes `bytes` to a new file and brings it and its name to the disk.
bool WriteWholeFile(const QByteArray& path, const QByteArray& bytes, int* error) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    *error = errno;
    if (::close(fd) != 0 && ok) {
        *error = errno;
        ::unlink(path.constData());
        return false;
    }
    if (!ok) {
        ::unlink(path.constData());
        return false;
    }
    SyncFolder(DirectoryOf(path));
    return true;
}

// The old text is overwritten from the start and only then cut to the new
// length. A regular file first gets a whole copy of its old text beside it,
// which goes only once the new text is on the disk: a kill in between leaves
// the copy for the next open to point out.
bool WriteInPlace(const QByteArray& target, const QByteArray& bytes, QString* reason) {
    const int fd = ::open(target.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int fdError = errno;
    // A file the user may write but not read is written without a copy.
    const int wfd = fd >= 0 ? fd : ::open(target.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (wfd < 0) return Fail(reason, fd < 0 ? fdError : errno);
    QByteArray copy;
    QByteArray old;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (!ReadAll(fd, old) || ::lseek(fd, 0, SEEK_SET) != 0) {
            const int error = errno;
            ::close(wfd);
            return Fail(reason, error);
        }
        copy = DirectoryOf(target) + "/" + OwnFilePrefix(target, "copy") +
               QByteArray::number(::getpid());
        int error = 0;
        if (!WriteWholeFile(copy, old, &error)) {
            copy.clear();
            // A folder that takes no new file has no room for a copy either;
            // anything else that stops the copy stops the save.
            if (error != EACCES && error != EPERM && error != EROFS) {
                ::close(wfd);
                return Fail(reason, error);
            }
        }
    }
    bool ok = WriteAll(wfd, bytes) && ::ftruncate(wfd, static_cast<off_t>(bytes.size())) == 0 &&
              ::fsync(wfd) == 0;
    int error = errno;
    if (::close(wfd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok && !copy.isEmpty()) {
        // The old text goes back where it was (its blocks are still the
        // file's); only when that fails too does the copy stay for the next open.
        const int back = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
        const bool restored = back >= 0 && WriteAll(back, old) &&
                              ::ftruncate(back, static_cast<off_t>(old.size())) == 0 &&
                              ::fsync(back) == 0;
        if (back >= 0) ::close(back);
        if (restored) ::unlink(copy.constData());
    }
    if (!ok) return Fail(reason, error);
    if (!copy.isEmpty()) ::unlink(copy.constData());
    return true;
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

    // A temporary file a killed save left of this file goes now.
    const QByteArray prefix = OwnFilePrefix(target, "save");
    for (const QByteArray& stale : LeftBehind(DirectoryOf(target), prefix))
        ::unlink(stale.constData());
    QByteArray temporary =
        DirectoryOf(target) + "/" + prefix + QByteArray::number(::getpid()) + "-XXXXXX";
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

QString LeftCopy(const QString& path) {
    QByteArray target = QFile::encodeName(path);
    char resolved[PATH_MAX];
    if (::realpath(target.constData(), resolved) != nullptr) target = QByteArray(resolved);
    const std::vector<QByteArray> copies =
        LeftBehind(DirectoryOf(target), OwnFilePrefix(target, "copy"));
    return copies.empty() ? QString() : QFile::decodeName(copies.front());
}

namespace testing {
void KillDuringNextWriteAfter(qsizetype bytes) { killAfter = bytes; }
}  // namespace testing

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

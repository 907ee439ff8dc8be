// Saves keep a file what it was: mode, owner, hard links and symbolic links,
// and a writable file in a folder that takes no new file can still be saved.
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <QDir>
#include <QFile>

#include "platform/FileSave.h"
#include "support/TempDir.h"

namespace {

struct stat StatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Root passes every permission check; for as long as it lives, this makes the
// thread's file accesses those of an ordinary user, so a read-only folder is one.
class OrdinaryUser {
public:
    explicit OrdinaryUser(uid_t uid) : root_(::geteuid() == 0) {
        if (root_) ::setfsuid(uid);
    }
    ~OrdinaryUser() {
        if (root_) ::setfsuid(0);
    }

private:
    bool root_;
};

constexpr uid_t kNobody = 65534;

TEST(FileSave, ANewFileGetsTheBytesAndTheUsualModeAndNoTemporaryIsLeft) {
    TempDir dir;
    const QString path = dir.File(QStringLiteral("new.asm"));
    ASSERT_TRUE(FileSave::Write(path, QByteArray("mov ax, 1\r\n")));
    EXPECT_EQ(TempDir::Read(path), QByteArray("mov ax, 1\r\n"));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0666 & ~mask);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("new.asm")});
}

TEST(FileSave, AFileOfOneLinkIsReplacedAtOnceKeepingItsMode) {
    TempDir dir;
    const QString path =
        dir.Write(QStringLiteral("a.asm"), QByteArray("old text, longer than new"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const ino_t before = StatOf(path).st_ino;
    ASSERT_TRUE(FileSave::Write(path, QByteArray("new")));
    EXPECT_EQ(TempDir::Read(path), QByteArray("new"));
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    // A new file took the old one's place: a kill during the write never tears it.
    EXPECT_NE(StatOf(path).st_ino, before);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("a.asm")});
}

TEST(FileSave, AHardLinkedFileIsWrittenInPlaceSoEveryNameSeesTheNewText) {
    TempDir dir;
    const QString path = dir.Write(QStringLiteral("unit.asm"), QByteArray("old old old"));
    const QString other = dir.File(QStringLiteral("linked.asm"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    ASSERT_TRUE(FileSave::Write(path, QByteArray("new")));
    EXPECT_EQ(TempDir::Read(path), QByteArray("new"));
    EXPECT_EQ(TempDir::Read(other), QByteArray("new"));
    EXPECT_EQ(StatOf(path).st_ino, StatOf(other).st_ino);
    EXPECT_EQ(StatOf(path).st_nlink, 2u);
}

TEST(FileSave, ASymbolicLinkStaysALinkAndItsTargetTakesTheText) {
    TempDir dir;
    const QString target = dir.Write(QStringLiteral("real/unit.asm"), QByteArray("old"));
    const QString link = dir.File(QStringLiteral("unit.asm"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
    ASSERT_TRUE(FileSave::Write(link, QByteArray("new")));
    EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
    EXPECT_EQ(TempDir::Read(target), QByteArray("new"));
}

TEST(FileSave, AWritableFileInAReadOnlyFolderIsSaved) {
    TempDir dir;
    const QString folder = dir.MakeDir(QStringLiteral("locked"));
    const QString path =
        dir.Write(QStringLiteral("locked/Velmora.ini"), QByteArray("old contents"));
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray fileName = QFile::encodeName(path);
    if (::geteuid() == 0) {
        // The file belongs to the ordinary user who runs the save, the folder to
        // root; the temporary directory above must let that user pass.
        ASSERT_EQ(::chown(fileName.constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    }
    ASSERT_EQ(::chmod(fileName.constData(), 0644), 0);
    ASSERT_EQ(::chmod(folderName.constData(), 0555), 0);
    bool saved = false;
    bool folderTakesFiles = true;
    {
        OrdinaryUser user(kNobody);
        const QByteArray probe = folderName + "/probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        folderTakesFiles = fd >= 0;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
        }
        saved = FileSave::Write(path, QByteArray("new"));
    }
    ::chmod(folderName.constData(), 0755);
    ASSERT_FALSE(folderTakesFiles) << "the folder must refuse new files for this test";
    EXPECT_TRUE(saved);
    EXPECT_EQ(TempDir::Read(path), QByteArray("new"));
    EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("Velmora.ini")});
}

TEST(FileSave, AReadOnlyFileIsNotReplacedEvenInAWritableFolder) {
    TempDir dir;
    const QString folder = dir.MakeDir(QStringLiteral("mine"));
    const QString path = dir.Write(QStringLiteral("mine/locked.asm"), QByteArray("old"));
    const QByteArray fileName = QFile::encodeName(path);
    if (::geteuid() == 0) {
        // File and folder belong to the ordinary user who runs the save.
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, 0), 0);
        ASSERT_EQ(::chown(fileName.constData(), kNobody, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    }
    ASSERT_EQ(::chmod(fileName.constData(), 0444), 0);
    bool saved = true;
    QString reason;
    {
        OrdinaryUser user(kNobody);
        saved = FileSave::Write(path, QByteArray("new"), &reason);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(TempDir::Read(path), QByteArray("old"));
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("locked.asm")});
}

TEST(FileSave, AFileOfAnotherOwnerKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    TempDir dir;
    const QString path = dir.Write(QStringLiteral("theirs.asm"), QByteArray("old"));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    ASSERT_TRUE(FileSave::Write(path, QByteArray("new")));
    EXPECT_EQ(StatOf(path).st_uid, kNobody);
    EXPECT_EQ(StatOf(path).st_gid, kNobody);
    EXPECT_EQ(TempDir::Read(path), QByteArray("new"));
}

TEST(FileSave, AFileThatCannotBeWrittenIsAFailureWithAReason) {
    TempDir dir;
    QString reason;
    EXPECT_FALSE(FileSave::Write(dir.File(QStringLiteral("missing/dir/a.asm")), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(FileSave::Write(dir.MakeDir(QStringLiteral("folder")), "x", &reason));
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("folder")});
}

// In a batch the old files stay as they were until Commit, which puts every
// new text in place at once and leaves no temporary file.
TEST(FileSaveBatch, FilesTakeTheirNewTextOnlyAtCommit) {
    TempDir dir;
    const QString a = dir.Write(QStringLiteral("a.asm"), QByteArray("old a"));
    const QString b = dir.Write(QStringLiteral("sub/b.asm"), QByteArray("old b"));
    ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0640), 0);
    const QString c = dir.File(QStringLiteral("c.asm"));
    FileSave::Batch batch;
    ASSERT_TRUE(FileSave::Write(a, "new a"));
    ASSERT_TRUE(FileSave::Write(b, "new b"));
    ASSERT_TRUE(FileSave::Write(c, "new c"));
    EXPECT_EQ(batch.Pending(), 3);
    EXPECT_EQ(TempDir::Read(a), QByteArray("old a"));
    EXPECT_EQ(TempDir::Read(b), QByteArray("old b"));
    EXPECT_FALSE(QFile::exists(c));
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(batch.Committed(), 3);
    EXPECT_EQ(TempDir::Read(a), QByteArray("new a"));
    EXPECT_EQ(TempDir::Read(b), QByteArray("new b"));
    EXPECT_EQ(TempDir::Read(c), QByteArray("new c"));
    EXPECT_EQ(StatOf(a).st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.path()), QStringList({QStringLiteral("a.asm"), QStringLiteral("c.asm"),
                                                QStringLiteral("sub")}));
    EXPECT_EQ(Entries(dir.File(QStringLiteral("sub"))), QStringList{QStringLiteral("b.asm")});
    // The batch is over: a later save is done at once.
    ASSERT_TRUE(FileSave::Write(a, "newer a"));
    EXPECT_EQ(TempDir::Read(a), QByteArray("newer a"));
}

TEST(FileSaveBatch, WithoutCommitNothingChangesButWritesInPlace) {
    TempDir dir;
    const QString a = dir.Write(QStringLiteral("a.asm"), QByteArray("old a"));
    const QString linked = dir.Write(QStringLiteral("l.asm"), QByteArray("old l"));
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                     QFile::encodeName(dir.File(QStringLiteral("l2.asm"))).constData()),
              0);
    {
        FileSave::Batch batch;
        ASSERT_TRUE(FileSave::Write(a, "new a"));
        ASSERT_TRUE(FileSave::Write(dir.File(QStringLiteral("b.asm")), "new b"));
        // A hard-linked file is written in place, at once.
        ASSERT_TRUE(FileSave::Write(linked, "new l"));
        EXPECT_EQ(batch.Pending(), 2);
        EXPECT_EQ(TempDir::Read(linked), QByteArray("new l"));
    }
    EXPECT_EQ(TempDir::Read(a), QByteArray("old a"));
    EXPECT_EQ(Entries(dir.path()), QStringList({QStringLiteral("a.asm"), QStringLiteral("l.asm"),
                                                QStringLiteral("l2.asm")}));
}

// A file that cannot take its place at Commit stops it there: the files
// before it are in place, it and the later ones are as they were.
TEST(FileSaveBatch, AFailureAtCommitStopsAtThatFile) {
    TempDir dir;
    const QString a = dir.Write(QStringLiteral("a.asm"), QByteArray("old a"));
    const QString b = dir.Write(QStringLiteral("gone/b.asm"), QByteArray("old b"));
    const QString c = dir.Write(QStringLiteral("c.asm"), QByteArray("old c"));
    FileSave::Batch batch;
    ASSERT_TRUE(FileSave::Write(a, "new a"));
    ASSERT_TRUE(FileSave::Write(b, "new b"));
    ASSERT_TRUE(FileSave::Write(c, "new c"));
    ASSERT_TRUE(QDir(dir.File(QStringLiteral("gone"))).removeRecursively());
    QString reason;
    EXPECT_FALSE(batch.Commit(&reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(batch.Committed(), 1);
    EXPECT_EQ(TempDir::Read(a), QByteArray("new a"));
    EXPECT_EQ(TempDir::Read(c), QByteArray("old c"));
    EXPECT_EQ(Entries(dir.path()), QStringList({QStringLiteral("a.asm"), QStringLiteral("c.asm")}));
}

// A folder the user may write but not read still takes a batch of new files.
TEST(FileSaveBatch, AFolderThatCannotBeListedStillTakesItsFiles) {
    TempDir dir;
    const QString folder = dir.MakeDir(QStringLiteral("drop"));
    const QByteArray folderName = QFile::encodeName(folder);
    if (::geteuid() == 0) {
        // The temporary directory above must let the ordinary user pass.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    }
    ASSERT_EQ(::chmod(folderName.constData(), 0333), 0);
    bool written = false;
    bool committed = false;
    bool folderOpens = false;
    {
        OrdinaryUser user(kNobody);
        const int probe = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY);
        folderOpens = probe >= 0;
        if (probe >= 0) ::close(probe);
        FileSave::Batch batch;
        written = FileSave::Write(folder + QStringLiteral("/a.asm"), "new a");
        committed = batch.Commit();
    }
    ::chmod(folderName.constData(), 0755);
    ASSERT_FALSE(folderOpens) << "the folder must refuse to be read for this test";
    EXPECT_TRUE(written);
    EXPECT_TRUE(committed);
    EXPECT_EQ(TempDir::Read(folder + QStringLiteral("/a.asm")), QByteArray("new a"));
    EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("a.asm")});
}

}  // namespace

namespace {

// The id of a process that has ended: no live process owns its files.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Runs `save` in a child process and reports how that process ended.
int StatusOfChildThat(const std::function<void()>& save) {
    const pid_t child = ::fork();
    if (child == 0) {
        save();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

}  // namespace

// A save killed halfway leaves its temporary file under a name that says
// whose it is; the next save of that file removes it, and no file of a live
// process or of another name.
TEST(FileSave, ASaveRemovesTheTemporaryFileAKilledSaveLeft) {
    TempDir dir;
    const QString path = dir.Write(QStringLiteral("a.asm"), QByteArray("old whole text"));
    const int status = StatusOfChildThat([&] {
        FileSave::testing::KillDuringNextWriteAfter(3);
        FileSave::Write(path, QByteArray("new text, never finished"));
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(TempDir::Read(path), QByteArray("old whole text"));
    const QStringList left = Entries(dir.path());
    ASSERT_EQ(left.size(), 2);
    EXPECT_TRUE(left[0].startsWith(QStringLiteral(".a.asm.velmora-save-")))
        << left[0].toStdString();

    const QString live = QStringLiteral(".a.asm.velmora-save-%1-ABCDEF").arg(::getpid());
    const QString ended = QStringLiteral(".a.asm.velmora-save-%1-ABCDEF").arg(EndedProcess());
    const QString other = QStringLiteral(".b.asm.velmora-save-%1-ABCDEF").arg(EndedProcess());
    for (const QString& name : {live, ended, other, QStringLiteral(".a.asm.user-file")})
        dir.Write(name, "x");
    ASSERT_TRUE(FileSave::Write(path, QByteArray("new")));
    EXPECT_EQ(TempDir::Read(path), QByteArray("new"));
    QStringList expected{QStringLiteral(".a.asm.user-file"), live, other, QStringLiteral("a.asm")};
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
}

// A hard-linked file is written in place; a kill in the middle leaves a whole
// copy of the old text beside it, which LeftCopy finds for the next open.
TEST(FileSave, AKillDuringAnInPlaceWriteLeavesAWholeCopyOfTheOldText) {
    TempDir dir;
    const QByteArray oldText(4000, 'o');
    const QByteArray newText(4000, 'n');
    const QString path = dir.Write(QStringLiteral("unit.asm"), oldText);
    const QString other = dir.File(QStringLiteral("linked.asm"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    EXPECT_EQ(FileSave::LeftCopy(path), QString());

    const int status = StatusOfChildThat([&] {
        // The copy is written first, then half the new text.
        FileSave::testing::KillDuringNextWriteAfter(oldText.size() + newText.size() / 2);
        FileSave::Write(path, newText);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const QByteArray torn = TempDir::Read(path);
    EXPECT_NE(torn, oldText);
    EXPECT_NE(torn, newText);
    const QString copy = FileSave::LeftCopy(path);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(copy.startsWith(dir.File(QStringLiteral(".unit.asm.velmora-copy-"))));
    EXPECT_EQ(TempDir::Read(copy), oldText);

    // A save that ends leaves no copy of its own behind.
    ::unlink(QFile::encodeName(copy).constData());
    ASSERT_TRUE(FileSave::Write(path, newText));
    EXPECT_EQ(TempDir::Read(other), newText);
    EXPECT_EQ(FileSave::LeftCopy(path), QString());
    EXPECT_EQ(Entries(dir.path()),
              (QStringList{QStringLiteral("linked.asm"), QStringLiteral("unit.asm")}));
}

// A file system that is full: every way of saving reports the failure with
// the system's reason, and the old text stays.
TEST(FileSave, AFullDiskIsAFailureWithItsReasonAndTheOldTextStays) {
    TempDir dir;
    const QString mountPoint = dir.MakeDir(QStringLiteral("full"));
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small tmpfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint)};
    const QString single = dir.Write(QStringLiteral("full/a.asm"), QByteArray("old a"));
    const QString linked = dir.Write(QStringLiteral("full/b.asm"), QByteArray(20000, 'b'));
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                     QFile::encodeName(mountPoint + QStringLiteral("/c.asm")).constData()),
              0);
    const QByteArray big(200 * 1024, 'x');
    QString reason;
    EXPECT_FALSE(FileSave::Write(single, big, &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(TempDir::Read(single), QByteArray("old a"));
    reason.clear();
    EXPECT_FALSE(FileSave::Write(mountPoint + QStringLiteral("/new.asm"), big, &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    reason.clear();
    EXPECT_FALSE(FileSave::Write(linked, big, &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(TempDir::Read(linked), QByteArray(20000, 'b'));
    EXPECT_EQ(FileSave::LeftCopy(linked), QString());
    EXPECT_EQ(Entries(mountPoint), (QStringList{QStringLiteral("a.asm"), QStringLiteral("b.asm"),
                                                QStringLiteral("c.asm")}));
}

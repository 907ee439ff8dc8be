#pragma once
// Saving a file so that it stays what it was. Where it is safe, the new bytes
// go to a temporary file in the same folder that then replaces the old one in
// one step, so a crash or kill never leaves a torn file. Where replacing would
// change what the file is (a hard link would keep the old text, a folder takes
// no new file, the owner could not be kept), the file is written in place.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <map>
#include <vector>

namespace FileSave {

// Writes `bytes` to `path` (through a symbolic link, to its target); false
// when the file could not be written, with the system's reason in `reason`.
bool Write(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// A temporary file of a save is named ".NAME.velmora-save-PID-XXXXXX"; one
// whose process has ended is removed by the next save of NAME. A file written
// in place (one with more hard links) keeps a whole copy of its old text in
// ".NAME.velmora-copy-PID" until the new text is on the disk.

// The copy of the file at `path` that a save which never finished left
// behind (its process has ended), or the empty text.
QString LeftCopy(const QString& path);

namespace testing {
// The next write of file data stops its process with SIGKILL once this many
// more bytes have been written: a kill in the middle of a save, for real.
void KillDuringNextWriteAfter(qsizetype bytes);
}  // namespace testing

// Many saves in one go. While a Batch is open on this thread, a replacing
// Write only writes its temporary file; Commit then brings all their data to
// the disk at once, renames them into place in the order they were written
// and records the new names, so that thousands of files cost one wait for the
// disk instead of one each. A crash before Commit leaves every old file as it
// was. Writes in place are done at once, as without a Batch.
class Batch {
public:
    Batch();
    // Without Commit, the temporary files go and the old files stay.
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // The replacements waiting for Commit.
    qsizetype Pending() const { return static_cast<qsizetype>(files_.size()); }
    // Puts the waiting files in place and ends the batch. On a failure the
    // files from the first that failed on are left as they were; Committed()
    // says how many were put in place.
    bool Commit(QString* reason = nullptr);
    qsizetype Committed() const { return committed_; }

    // Used by Write.
    struct File {
        QByteArray temporary;
        QByteArray target;
        QByteArray bytes;
        bool exists;
    };
    // Called with each new temporary file before its first byte is written.
    void Watch(dev_t device, int file);
    void Add(File file);

private:
    void Discard(qsizetype from);
    void Close();

    std::vector<File> files_;
    // One open file per file system, opened before its first file was
    // written, so that syncing it reports any failure to write those files.
    std::map<dev_t, int> devices_;
    qsizetype committed_ = 0;
    bool open_ = true;
    // A batch opened while another was open takes the writes until it ends.
    Batch* previous_;
};

}  // namespace FileSave

#pragma once
// How files on Linux look to a DOS tool running in DOSBox: a few folders
// become drives, and a file whose name DOS cannot spell is shown under an 8.3
// alias of Velmora's own, through a staging folder of symbolic links.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/System.h"

// True for a name DOS can open as it stands: a base of 1 to 8 characters, an
// optional extension of 1 to 3, ASCII letters, digits and DOS's punctuation,
// and not a device name such as CON or NUL.
bool IsDos83Name(const QString& name);
// The Windows-style alias of `name` with the counter `n` (1 gives
// "HELLO_~1.ASM" for "hello_world.asm"); empty when no alias can be made
// (nothing of the base survives the cleaning, or `n` is out of range).
QString DosAlias(const QString& name, int n);

// The drive letters of a DOS run, named here and nowhere else: the tools, the
// executable's folder, the project's folder (the current drive), the staging
// folder of aliases, the debugger's folder, and the spare letters other unit
// folders take in turn.
inline constexpr QChar kToolsDrive = u'T';
inline constexpr QChar kExecutableDrive = u'E';
inline constexpr QChar kProjectDrive = u'P';
inline constexpr QChar kStagingDrive = u'S';
inline constexpr QChar kDebuggerDrive = u'U';
inline constexpr char16_t kSpareDrives[] = u"DFGHIJKLMNOQRVWXY";

struct DosDrive {
    QChar letter;
    QString hostDir;  // ends in '/'
};

// The drives and aliases of one DOSBox run, and the translation of local paths
// into DOS paths under them.
class DosDriveMap {
public:
    void AddDrive(QChar letter, const QString& hostDir);
    // `hostFile` shows as `alias` on the staging drive.
    void AddAlias(const QString& hostFile, const QString& alias);
    void SetStagingDrive(QChar letter) { staging_ = letter; }
    QChar StagingDrive() const { return staging_; }

    const std::vector<DosDrive>& Drives() const { return drives_; }
    // Alias (upper case) -> local file.
    const std::map<QString, QString>& Aliases() const { return aliases_; }
    // The drive letter of a folder that is a drive root, or none.
    std::optional<QChar> DriveOf(const QString& hostDir) const;
    // The DOS path of a local file or folder ("P:\HELLO.ASM", "E:\"), or the
    // empty text when it lies on no drive, needs an alias it does not have, or
    // would be longer than DOS allows. The file need not exist.
    QString DosPath(const QString& hostPath) const;

private:
    std::vector<DosDrive> drives_;
    std::map<QString, QString> aliases_;  // alias -> host file
    std::map<QString, QString> aliasOf_;  // cleaned host file -> alias
    QChar staging_ = kStagingDrive;
};

// The names in a folder, as a directory listing gives them.
using FolderNames = std::function<QStringList(const QString& dir)>;
// The name DOS sees for each of `names` (one folder's entries): an 8.3 name
// in upper case, a longer name under the alias Windows would give it (the
// first counter no 8.3 name and no earlier long name of the folder holds).
std::map<QString, QString> NamesDosSees(const QStringList& names);

// The drive mapping of a build: the tools folder, the executable's folder,
// the project folder, the staging folder, and one more drive for every other
// folder holding a unit. A unit is opened where it lies when its 8.3
// name is plainly its own; any other unit (a long name, a name another file of
// its folder shares in another letter case, a name shaped like an alias, a
// name whose object another unit writes) is shown on the staging drive under
// an alias no name DOS sees in its folder holds, so no two units share a DOS
// name or an object. Aliases are chosen in the order of the paths so the same
// files always get the same aliases. `unmappable` names the first file that
// can get neither. `namesIn` lists a folder; by default the disk is read.
struct DosDrivePlan {
    DosDriveMap map;
    QString unmappable;
};
DosDrivePlan PlanDosDrives(const QString& toolsDir, const QString& exeDir,
                           const QString& projectDir, const QString& stagingDir,
                           const QStringList& files, const FolderNames& namesIn = {});

// Passes every service to the system it wraps; the tool hosts override the
// short form only.
class ForwardingSystem : public System {
public:
    explicit ForwardingSystem(System& base) : base_(base) {}
    QString ExecutableDirectory() const override { return base_.ExecutableDirectory(); }
    QString HelpDirectory() const override { return base_.HelpDirectory(); }
    QString CurrentDirectory() const override { return base_.CurrentDirectory(); }
    bool SetCurrentDirectory(const QString& dir) override { return base_.SetCurrentDirectory(dir); }
    QStringList FindFiles(const QString& mask) const override { return base_.FindFiles(mask); }
    QString ShortPath(const QString& path) const override { return base_.ShortPath(path); }
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        return base_.StartDetached(program, arguments);
    }
    bool OpenDocument(const QString& document, const QString& workingDir) override {
        return base_.OpenDocument(document, workingDir);
    }

protected:
    System& base_;
};

// A System whose short form of a path is its DOS path under a drive map, so
// that the response files and command lines name what a DOS tool can open.
class DosSystem : public ForwardingSystem {
public:
    DosSystem(System& base, const DosDriveMap& map) : ForwardingSystem(base), map_(map) {}
    // The DOS path of an existing file or folder, else "".
    QString ShortPath(const QString& path) const override;

private:
    const DosDriveMap& map_;
};

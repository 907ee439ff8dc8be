/*
 * Chooses and prepares the folder Velmora writes to. ChooseWorkspace checks for the installed data
 * folder relative to the program folder. Without it, a writable program folder serves as both
 * workspace and shared folder. Otherwise the workspace is "velmora" under UserDataHome, reading
 * shared data from the installed folder or, for a read-only copy, the program folder.
 * PrepareWorkspace fills a separate workspace once, and ThisProgramsWorkspace runs both steps for
 * the running program.
 */
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Paths.h"

#ifndef VELMORA_DATA_FROM_BIN
// Resolved from the program folder: "/usr/bin/" plus this path cleans to "/usr/share/velmora/".
#define VELMORA_DATA_FROM_BIN "../share/velmora"
#endif

QString UserDataHome(const QProcessEnvironment& environment) {
    const QString xdg = environment.value(QStringLiteral("XDG_DATA_HOME"));
    // Relative values are invalid for XDG base directories and must be ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty()) home = QDir::homePath();
    // WithTrailingSeparator keeps "/home/u" from running into the suffix: the result is
    // "/home/u/.local/share".
    return Paths::WithTrailingSeparator(home) + QStringLiteral(".local/share");
}

namespace {

// Copies `name` from one folder to another unless the target already has it.
void CopyIfMissing(const QString& fromDir, const QString& toDir, const QString& name) {
    const QString target = toDir + name;
    // exists follows links, so a dangling link reads as missing. The isSymLink test keeps such a
    // user link from being replaced.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) return;
    QFile::copy(fromDir + name, target);
}

}  // namespace

QString InstalledDataDirectory(const QString& programDirectory) {
    return Paths::WithTrailingSeparator(QDir::cleanPath(
        Paths::WithTrailingSeparator(programDirectory) + QStringLiteral(VELMORA_DATA_FROM_BIN)));
}

Workspace ChooseWorkspace(const QString& programDirectory, bool programDirectoryWritable,
                          const QProcessEnvironment& environment) {
    const QString program = Paths::WithTrailingSeparator(programDirectory);
    const QString installedData = InstalledDataDirectory(program);
    // Whether the program is installed is judged only by the data folder existing, not by who may
    // write where.
    const bool installed = QFileInfo(installedData).isDir();
    if (!installed && programDirectoryWritable) return {program, program, false};
    Workspace w;
    // cleanPath drops a trailing '/', so a value like "/x/" becomes "/x/velmora/" with no doubled
    // separator.
    w.directory = Paths::WithTrailingSeparator(QDir::cleanPath(UserDataHome(environment)) +
                                               QStringLiteral("/velmora"));
    w.sharedDirectory = installed ? installedData : program;
    w.separate = true;
    return w;
}

bool PrepareWorkspace(const Workspace& workspace) {
    if (!workspace.separate) return true;
    const QString dir = workspace.directory;
    if (!QDir().mkpath(dir)) return false;
    // Velmora.ini marks a workspace already used, so nothing is copied again.
    if (QFileInfo::exists(dir + QStringLiteral("Velmora.ini"))) return true;

    const QDir root(dir);
    // Failures here are not checked; they show only as copies that fail.
    root.mkpath(QStringLiteral("Wizards"));
    root.mkpath(QStringLiteral("Lib"));
    root.mkpath(QStringLiteral("Projects"));
    const QString samples = workspace.sharedDirectory + QStringLiteral("Wizards/");
    const QStringList wizards =
        QDir(samples).entryList({QStringLiteral("*.vwz")}, QDir::Files, QDir::Name);
    for (const QString& name : wizards)
        CopyIfMissing(samples, dir + QStringLiteral("Wizards/"), name);
    CopyIfMissing(workspace.sharedDirectory + QStringLiteral("Lib/"), dir + QStringLiteral("Lib/"),
                  QStringLiteral("README.txt"));
    return true;
}

Workspace ThisProgramsWorkspace() {
    const QString program = QCoreApplication::applicationDirPath();
    const Workspace workspace = ChooseWorkspace(program, QFileInfo(program).isWritable(),
                                                QProcessEnvironment::systemEnvironment());
    // The result of PrepareWorkspace is not checked; the workspace is returned even when its
    // folder could not be made.
    PrepareWorkspace(workspace);
    return workspace;
}

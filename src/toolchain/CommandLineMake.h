#pragma once
// Make from the command line: each project is read and built as the window's
// Make builds it, with no window and no display. Boxes go to standard error;
// the kept lines, one "path:line: error: text" line per message and a last
// line per project go to standard output.
#include <cstdio>
#include <map>

#include <QString>
#include <QStringList>

// Exit codes of `velmora --make`.
constexpr int kMakeClean = 0;      // every project built with no error
constexpr int kMakeFailed = 1;     // an error, or a tool that failed or did not start
constexpr int kMakeFileError = 2;  // a project file that could not be read

struct CommandLineMakeSetup {
    // Velmora's own folder: its settings (Velmora.ini) and its Lib folder.
    QString executableDirectory;
    // The tools folder when the settings name none, as the Settings dialog does.
    QString startDirectory;
};

// Builds each project in turn, every one in a run folder of its own for its
// response and message files, so builds at the same time never share them.
// Returns the highest exit code of the projects.
int MakeProjects(const QStringList& projectFiles, const CommandLineMakeSetup& setup, std::FILE* out,
                 std::FILE* err);

// The line editors and CI read for a kept line: "path:line: error: text" or
// "warning:", with `path` the real file of the unit the tool named, whether by
// its DOS alias (`aliases`: alias -> file) or by its own name; a name that is
// no unit's stays as printed. A line that names no position is told against
// the project, "project: error: text"; a line that is neither an error nor a
// warning gives nothing.
QString EditorMessageLine(const QString& keptLine, const QStringList& unitFiles,
                          const std::map<QString, QString>& aliases, const QString& projectFile);

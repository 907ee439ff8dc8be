#pragma once
// Command lines of Run and Debug: the built program, and Turbo Debugger from
// the stored tools directory.
#include <optional>

#include <QString>

#include "toolchain/ToolRunner.h"

class TConfigDataList;
class TProjectOptions;

// ".exe", ".dll" or ".com" by the image type of the linker in use; empty for
// an index without an extension.
QString BuiltProgramExtension(const TProjectOptions& options);
// The built program's path without its extension, as the linker names it:
// the project's directory and the bare name of "Executable Name" up to its
// first "." when that is set, else the project file's path up to its first ".".
QString BuiltProgramBase(const QString& projectFileName, const TProjectOptions& options);
// BuiltProgramBase, then the built program's extension; not quoted.
QString RunCommandLine(const QString& projectFileName, const TProjectOptions& options);

// The debugger stored in the configuration: the tools directory and the file
// name of the chosen debugger. None when either key is missing or the index
// names no debugger.
struct DebuggerChoice {
    QString directory;
    QString fileName;  // "td.exe", "tdw.exe" or "td32.exe"
};
std::optional<DebuggerChoice> StoredDebugger(const TConfigDataList& configList);
// Run's program: RunCommandLine as a program path with no arguments, so a
// blank in the project's path is part of the name.
ToolProcess RunProcess(const QString& projectFileName, const TProjectOptions& options);
// Debug's program and argument: the stored tools directory, "/td.exe",
// "/tdw.exe" or "/td32.exe" by the stored debugger index, and as its one
// argument BuiltProgramBase of the short project path with the extension. For
// a stored index that names no debugger, the tools directory and that program
// path joined as one program path. None when either key is missing.
std::optional<ToolProcess> DebugProcess(const TConfigDataList& configList,
                                        const QString& shortProjectFileName,
                                        const TProjectOptions& options);

#include "toolchain/RunCommands.h"

#include "platform/Paths.h"
#include "project/ProjectOptions.h"
#include "store/ConfigData.h"
#include "store/RecordFile.h"
#include "toolchain/ToolSettings.h"

namespace {

QString PickPiece(qint32 index, std::initializer_list<const char*> pieces) {
    if (index < 0 || index >= static_cast<qint32>(pieces.size())) return QString();
    return QString::fromLatin1(pieces.begin()[index]);
}

// The file names of the debuggers, by the stored index.
QString DebuggerFileName(int index) { return PickPiece(index, {"td.exe", "tdw.exe", "td32.exe"}); }

// The stored tools directory and debugger index, read alike for Debug's
// command line and for finding the chosen debugger's file.
struct StoredDebugKeys {
    QString toolsDirectory;
    // An empty value has no index and so names no debugger.
    int debuggerIndex = -1;
};

std::optional<StoredDebugKeys> ReadDebugKeys(const TConfigDataList& configList) {
    const TConfigData* directory = configList.Find(kTasmExecDirectoryKey);
    const TConfigData* debugger = configList.Find(kSelectedDebuggerKey);
    if (directory == nullptr || debugger == nullptr) return std::nullopt;
    StoredDebugKeys keys;
    keys.toolsDirectory = StoredPathValue(*directory);
    keys.debuggerIndex = DecodeDebuggerIndex(debugger->Data).value_or(-1);
    return keys;
}

}  // namespace

QString BuiltProgramExtension(const TProjectOptions& o) {
    if (o.Flag(TProjectOptions::LO16_UseThisLinker)) {
        return PickPiece(o.Choice(TProjectOptions::LO16_ImageType), {".exe", ".dll", ".com"});
    }
    return PickPiece(o.Choice(TProjectOptions::LO32_OutputType), {".exe", ".dll"});
}

QString BuiltProgramBase(const QString& projectFileName, const TProjectOptions& options) {
    const QString executable = options.Text(TProjectOptions::Project_Executable);
    if (executable.isEmpty()) return StripExtension(projectFileName);
    // The linker runs in the project's directory and drops any directory typed here.
    return Paths::LocalDirectoryPart(projectFileName) +
           StripExtension(Paths::DosFileNamePart(executable));
}

QString RunCommandLine(const QString& projectFileName, const TProjectOptions& options) {
    return BuiltProgramBase(projectFileName, options) + BuiltProgramExtension(options);
}

ToolProcess RunProcess(const QString& projectFileName, const TProjectOptions& options) {
    ToolProcess run;
    run.program = RunCommandLine(projectFileName, options);
    return run;
}

std::optional<ToolProcess> DebugProcess(const TConfigDataList& configList,
                                        const QString& shortProjectFileName,
                                        const TProjectOptions& options) {
    const std::optional<StoredDebugKeys> keys = ReadDebugKeys(configList);
    if (!keys) return std::nullopt;
    const QString& toolsDir = keys->toolsDirectory;
    // Each debugger name brings its own separator: the stored directory is a
    // full path without a trailing one.
    const QString fileName = DebuggerFileName(keys->debuggerIndex);
    const QString name = fileName.isEmpty() ? QString() : QLatin1Char('/') + fileName;
    const QString program =
        BuiltProgramBase(shortProjectFileName, options) + BuiltProgramExtension(options);
    ToolProcess debug;
    if (name.isEmpty()) {
        debug.program = toolsDir + program;
    } else {
        debug.program = toolsDir + name;
        debug.arguments = QStringList{program};
    }
    return debug;
}

std::optional<DebuggerChoice> StoredDebugger(const TConfigDataList& configList) {
    const std::optional<StoredDebugKeys> keys = ReadDebugKeys(configList);
    if (!keys) return std::nullopt;
    const QString name = DebuggerFileName(keys->debuggerIndex);
    if (name.isEmpty()) return std::nullopt;
    return DebuggerChoice{keys->toolsDirectory, name};
}

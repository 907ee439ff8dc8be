#pragma once
// Which host runs a tool file, and the hosts of one command. The tool's own
// header decides (or the Native tool mode); this is the one place that knows
// which host class goes with which kind of program.
#include <map>
#include <memory>

#include <QList>
#include <QString>

#include "toolchain/ToolHosts.h"
#include "toolchain/hosts/ToolHost.h"

// The host of a tool file: an ELF program or a "#!" script is Native; an MZ
// executable with a PE header is Wine; any other MZ executable or a ".com" file
// is DosBox. A file that cannot be read, or is none of these, is Native, so it
// fails to start as any unknown program does. ToolMode::Native always gives Native.
ToolHostKind DetectToolHost(const QString& file, ToolMode mode);

// How a host is named to the user: "Linux program", "DOSBox" or "Wine".
QString ToolHostName(ToolHostKind kind);

// One of the tools Velmora may start, as found in a tools directory.
struct FoundTool {
    QString name;  // the name Velmora asks for, e.g. "tasm.exe"
    QString file;  // the file found for it, full path; "" when missing
    ToolHostKind host = ToolHostKind::Native;
    friend bool operator==(const FoundTool&, const FoundTool&) = default;
};
// Every known tool in `directory`, found without regard to letter case, and
// the host each would run on under `mode`.
QList<FoundTool> SurveyTools(const QString& directory, ToolMode mode);

// What the Settings dialog says a found tool runs on: "Linux program", "DOSBox"
// or "Wine", with " (not installed)" when its emulator is missing; "missing"
// when there is no file for it.
QString ToolRunsOnText(const FoundTool& tool, const ToolHostSettings& settings);

// The built program in `dir` named `base` + `extension` as DOS may have written
// it: the exact name, any letter case, or the name cut to 8.3. Empty when none.
QString FindBuiltProgram(const QString& dir, const QString& base, const QString& extension);

// The hosts of one command, each made when a tool first needs it and kept for
// the rest of the command, so a DOSBox plan serves every step.
class HostChoice {
public:
    explicit HostChoice(const HostContext& context);
    ~HostChoice();
    HostChoice(const HostChoice&) = delete;
    HostChoice& operator=(const HostChoice&) = delete;

    // The file for a path the command builders made, found without regard to
    // letter case in its folder, and the host that runs it.
    ChosenTool Tool(const QString& toolPath);
    // The host of a program file; Linux for no file.
    ToolHost& ForFile(const QString& file);
    // The host of Dos Shell: DOSBox, unless every tool runs as a Linux program.
    ToolHost& ForShell();
    // The host of a kind of program, for a survey that has detected it already.
    ToolHost& ForKind(ToolHostKind kind);
    // The names the command's tools know local files by.
    std::map<QString, QString> Aliases() const;

private:
    HostContext context_;
    std::map<ToolHostKind, std::unique_ptr<ToolHost>> hosts_;
};

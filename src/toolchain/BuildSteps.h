#pragma once
// A build as a list of steps: what each tool run needs (its response files,
// its program and arguments, the rule that keeps its lines), made from the
// same response and command builders whichever host runs the tool.
#include <vector>

#include <QString>
#include <QStringList>

#include "toolchain/Switches.h"
#include "toolchain/ToolHosts.h"

class System;
class ToolHost;

enum class MessageRule { Assembler, Linker };

struct BuildStep {
    QString label;                        // what the progress box says
    std::vector<ResponseFile> responses;  // written (or copied into place) before the tool runs
    QString toolPath;  // the tool as the command builders name it (tools dir + lower-case name)
    QString toolFile;  // the file found for it without regard to case; empty when none
    QStringList arguments;  // the command line after the program, one argument
    MessageRule rule = MessageRule::Assembler;
    ToolHost* host = nullptr;   // the host that runs the tool
    QString notStartedText;     // the "Error" box when the tool cannot be started
    LinkerResponseFlags flags;  // the link's optional files (a link step only)
};

// A tool file as found for a path the command builders made, and its host.
struct ChosenTool {
    QString file;  // empty when none was found
    ToolHost* host = nullptr;
};

// The assembly of one unit; `system` gives the short forms the tool will see.
BuildStep AssembleStep(const System& system, const TProjectOptions& options,
                       const QString& toolsDir, const QString& unitFile, const QString& label);
// The link; `inputs.shortExeDir` must be the short form under the same system.
BuildStep LinkStep(const System& system, const LinkerInputs& inputs, const QString& toolsDir,
                   const QString& label);

// The same steps for a chosen tool: its file and host go into the step, and
// its host's short forms into the response files and the command line.
BuildStep AssembleStep(const ChosenTool& tool, const TProjectOptions& options,
                       const QString& toolsDir, const QString& unitFile, const QString& label);
// `inputs.shortExeDir` is filled in for the tool's host.
BuildStep LinkStep(const ChosenTool& tool, LinkerInputs inputs, const QString& toolsDir,
                   const QString& label);

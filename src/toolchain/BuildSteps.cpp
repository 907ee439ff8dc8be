/*
 * Builds the assembly and link steps from the command and response builders. The System overloads
 * fill in the response files, the program path and the arguments. The ChosenTool overloads build
 * the same steps with the tool host's own System, then record the found tool file and the host in
 * the step.
 */
#include "toolchain/BuildSteps.h"

#include "platform/Paths.h"
#include "platform/System.h"
#include "toolchain/hosts/ToolHost.h"

BuildStep AssembleStep(const System& system, const TProjectOptions& options,
                       const QString& toolsDir, const QString& unitFile, const QString& label) {
    BuildStep step;
    step.label = label;
    step.rule = MessageRule::Assembler;
    step.notStartedText = QStringLiteral("Could not run assembler executable.");
    const QString name = QStringLiteral("Tasm.rsp");
    // The assembly has a single response file, Tasm.rsp, in the system's executable folder. It
    // names the unit by the short path the same system gives.
    step.responses.push_back({name, system.ExecutableDirectory() + name,
                              AssemblerResponseText(AssemblerSwitches(options),
                                                    Paths::ToolText(system.ShortPath(unitFile)))});
    step.toolPath = AssemblerPath(toolsDir, options);
    step.arguments = AssemblerArguments(ShortExecutableDirectory(system));
    return step;
}

BuildStep LinkStep(const System& system, const LinkerInputs& inputs, const QString& toolsDir,
                   const QString& label) {
    BuildStep step;
    step.label = label;
    step.rule = MessageRule::Linker;
    step.notStartedText = QStringLiteral("Could not run linker executable.");
    const LinkerResponses responses = BuildLinkerResponses(inputs, system);
    step.responses = responses.files;
    step.flags = responses.flags;
    step.toolPath = LinkerPath(toolsDir, *inputs.options);
    // The flags returned with the response files also shape the command line.
    step.arguments = LinkerArguments(inputs.shortExeDir, responses.flags);
    return step;
}

BuildStep AssembleStep(const ChosenTool& tool, const TProjectOptions& options,
                       const QString& toolsDir, const QString& unitFile, const QString& label) {
    BuildStep step = AssembleStep(tool.host->ToolSystem(), options, toolsDir, unitFile, label);
    step.toolFile = tool.file;
    step.host = tool.host;
    return step;
}

BuildStep LinkStep(const ChosenTool& tool, LinkerInputs inputs, const QString& toolsDir,
                   const QString& label) {
    const System& system = tool.host->ToolSystem();
    // `inputs` is a copy, so filling shortExeDir from the tool host's system changes only this
    // link and not the caller's inputs.
    inputs.shortExeDir = ShortExecutableDirectory(system);
    BuildStep step = LinkStep(system, inputs, toolsDir, label);
    step.toolFile = tool.file;
    step.host = tool.host;
    return step;
}

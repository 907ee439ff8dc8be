#include "toolchain/BuildSteps.h"

#include "platform/Paths.h"
#include "platform/System.h"

ToolChoice ChooseTool(const QString& toolPath, ToolMode mode) {
    const QString name = Paths::LocalFileNamePart(toolPath);
    ToolChoice choice;
    if (name.isEmpty()) return choice;
    choice.file = FindToolFile(Paths::LocalDirectoryPart(toolPath), name);
    if (!choice.file.isEmpty()) choice.host = DetectToolHost(choice.file, mode);
    return choice;
}

BuildStep AssembleStep(const System& system, const TProjectOptions& options,
                       const QString& toolsDir, const QString& unitFile, const QString& label) {
    BuildStep step;
    step.label = label;
    step.rule = MessageRule::Assembler;
    step.notStartedText = QStringLiteral("Could not run assembler executable.");
    const QString name = QStringLiteral("Tasm.rsp");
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
    step.arguments = LinkerArguments(inputs.shortExeDir, responses.flags);
    return step;
}

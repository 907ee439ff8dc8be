/*
 * Make runs in two phases. RunMake picks the assembler and the linker through HostChoice, checks
 * their emulators and prepares their hosts, then builds one assembly step per unit and a final
 * link step. RunHostSteps hands each run of consecutive steps that share a host to that host in
 * one call, and it stops at the first run that fails. The checks come before Prepare, and Prepare
 * comes before any step is made, so a missing emulator or a failed preparation means no tool runs
 * at all.
 */
#include "toolchain/MakeSteps.h"

#include "store/RecordFile.h"

#include <span>
#include <vector>

#include "platform/Paths.h"
#include "toolchain/BuildSteps.h"
#include "toolchain/RunCommands.h"
#include "toolchain/hosts/HostChoice.h"

namespace {

// A missing emulator stops the build before any tool runs.
bool CheckEmulator(const HostContext& context, const ChosenTool& tool) {
    const std::optional<QString> missing = tool.host->MissingEmulator(tool.file);
    if (missing) context.session->StopBuild(*missing);
    return !missing;
}

}  // namespace

bool RunMake(const HostContext& context, HostChoice& hosts, const MakeInputs& in,
             std::map<QString, QString>* aliases) {
    const QStringList& unitFiles = in.unitFiles;
    const QString& toolsDir = context.toolsDirectory;
    const TProjectOptions& options = *in.options;
    const ChosenTool assembler = hosts.Tool(AssemblerPath(toolsDir, options));
    const ChosenTool linker = hosts.Tool(LinkerPath(toolsDir, options));
    // The assembler is checked and prepared only when there are units to assemble; the linker is
    // always checked and prepared, because the link step is added even when the unit list is
    // empty.
    if (!unitFiles.isEmpty() && !CheckEmulator(context, assembler)) return false;
    if (!CheckEmulator(context, linker)) return false;
    if (!unitFiles.isEmpty() && !assembler.host->Prepare()) return false;
    if (!linker.host->Prepare()) return false;

    std::vector<BuildStep> steps;
    const int count = static_cast<int>(unitFiles.size());
    for (int i = 0; i < count; ++i) {
        // For the second of three units "hello.asm" this gives "Assembling hello.asm (2 of 3)";
        // the count comes from the whole unit list.
        const QString label = QStringLiteral("Assembling %1 (%2 of %3)")
                                  .arg(Paths::LocalFileNamePart(unitFiles[i]))
                                  .arg(i + 1)
                                  .arg(count);
        steps.push_back(AssembleStep(assembler, options, toolsDir, unitFiles[i], label));
    }

    LinkerInputs inputs;
    inputs.options = &options;
    inputs.projectFileName = in.projectFileName;
    inputs.unitFileNames = unitFiles;
    inputs.libDirChecked = in.libDirChecked;
    inputs.curProjectChecked = in.curProjectChecked;
    inputs.resourceChecked = in.resourceChecked;
    inputs.exeDir = in.exeDir;
    inputs.currentDirectory = in.currentDirectory;
    const QString label =
        QStringLiteral("Linking ") + StripExtension(Paths::LocalFileNamePart(in.projectFileName));
    // A false result here returns before RunHostSteps, so no unit is assembled when the link
    // inputs are already rejected.
    if (!linker.host->CheckLinkInputs(inputs)) return false;
    steps.push_back(LinkStep(linker, inputs, toolsDir, label));
    return RunHostSteps(steps, hosts, aliases);
}

bool RunHostSteps(std::vector<BuildStep>& steps, const HostChoice& hosts,
                  std::map<QString, QString>* aliases) {
    // Only units named in this build keep aliases for the message list.
    if (aliases != nullptr) *aliases = hosts.Aliases();
    size_t first = 0;
    // With step hosts A, A, B, A the runs are [0,2), [2,3) and [3,4), so host A is called twice; a
    // false result from any run skips all later runs.
    while (first < steps.size()) {
        size_t end = first + 1;
        while (end < steps.size() && steps[end].host == steps[first].host) ++end;
        if (!steps[first].host->RunSteps(std::span(steps).subspan(first, end - first)))
            return false;
        first = end;
    }
    return true;
}

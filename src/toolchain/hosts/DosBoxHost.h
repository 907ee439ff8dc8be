#pragma once
// DOS programs (MZ or .COM) run in DOSBox: the build's consecutive DOS steps in
// one headless run driven by a generated batch file, Run, Debug and Dos Shell
// in a window. Local folders become drives and long names get 8.3 aliases.
#include <memory>

#include "toolchain/DosBoxRun.h"
#include "toolchain/DosNames.h"
#include "toolchain/hosts/ToolHost.h"

class DosBoxHost : public ToolHost {
public:
    explicit DosBoxHost(const HostContext& context);
    ~DosBoxHost() override;

    const System& ToolSystem() const override;
    std::optional<QString> MissingEmulator(const QString& toolFile) const override;
    bool Prepare() override;
    bool CheckLinkInputs(const LinkerInputs& inputs) override;
    std::map<QString, QString> Aliases() const override;
    bool RunSteps(std::span<BuildStep> steps) override;
    void StartProgram(const RunTarget& target) override;
    void StartDebugger(const DebugTarget& target) override;
    void StartShell() override;

private:
    struct Plan;
    // Writes the configuration that mounts the plan's drives and runs
    // `commands`, and gives the DOSBox process that reads it: headless for a
    // build, else a window. None when the configuration could not be written
    // (the user has been told).
    std::optional<ToolProcess> DosBoxProcess(const QStringList& commands, bool exitAfter,
                                             bool forBuild);
    // False when DOSBox could not be started; true when it was, or when the
    // user has already been told why not.
    bool StartWindow(const QStringList& commands, bool exitAfter);

    std::unique_ptr<Plan> plan_;
};

#pragma once
// Linux programs (ELF or "#!" scripts) run as they are: one process a step,
// paths as Linux spells them, and the desktop's terminal for Dos Shell.
#include "toolchain/hosts/ToolHost.h"

class LinuxHost : public ToolHost {
public:
    using ToolHost::ToolHost;

    const System& ToolSystem() const override;
    std::optional<QString> MissingEmulator(const QString& toolFile) const override;
    bool RunSteps(std::span<BuildStep> steps) override;
    void StartProgram(const RunTarget& target) override;
    void StartDebugger(const DebugTarget& target) override;
    void StartShell() override;
};

#pragma once
// Win32 programs (PE) run through Wine in Velmora's own prefix: one process a
// step, paths on Wine's Z: drive, Run and Debug in a terminal window.
#include <memory>

#include "toolchain/DosNames.h"
#include "toolchain/hosts/ToolHost.h"

// A System for Win32 tools under Wine: the short form of an existing path is
// its name on Wine's Z: drive (the Linux root), with backslashes.
class WineSystem : public ForwardingSystem {
public:
    using ForwardingSystem::ForwardingSystem;
    QString ShortPath(const QString& path) const override;
};

class WineHost : public ToolHost {
public:
    explicit WineHost(const HostContext& context);

    const System& ToolSystem() const override { return *system_; }
    std::optional<QString> MissingEmulator(const QString& toolFile) const override;
    bool RunSteps(std::span<BuildStep> steps) override;
    void StartProgram(const RunTarget& target) override;
    void StartDebugger(const DebugTarget& target) override;
    void StartShell() override;

private:
    QString Prefix() const;

    std::unique_ptr<WineSystem> system_;  // none without a system (asked only about Wine)
};

#include "toolchain/ProcessGroups.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>

namespace ProcessGroups {

namespace {

// Read by the signal handler, so plain atomics in a fixed table: no allocation,
// no lock.
std::array<std::atomic<pid_t>, 32> g_groups{};
int g_pipe[2] = {-1, -1};
int g_graceMs = 2000;
std::atomic<bool> g_ending{false};

// The state letter and process group of a process, from /proc/<pid>/stat.
bool ReadStat(pid_t pid, char& state, pid_t& group) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "re");
    if (f == nullptr) return false;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // The command name may hold blanks and parentheses: the fields that follow
    // start after the last ')'.
    const char* close = std::strrchr(buffer, ')');
    if (close == nullptr) return false;
    int ppid = 0;
    int pgrp = 0;
    if (std::sscanf(close + 1, " %c %d %d", &state, &ppid, &pgrp) != 3) return false;
    group = pgrp;
    return true;
}

void SignalAll(int signal) {
    for (const std::atomic<pid_t>& slot : g_groups) {
        const pid_t group = slot.load();
        if (group > 0) ::kill(-group, signal);
    }
}

void OnSignal(int signal) {
    const int savedErrno = errno;
    if (g_ending.exchange(true)) {
        // Asked again while the tools are given their grace: end at once.
        SignalAll(SIGKILL);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    SignalAll(SIGTERM);
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (::write(g_pipe[1], &byte, 1) < 0) {
        // Without the pipe there is no event loop to wait in: end the tools now.
        SignalAll(SIGKILL);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    errno = savedErrno;
}

bool AnyAlive() {
    for (const std::atomic<pid_t>& slot : g_groups) {
        const pid_t group = slot.load();
        if (group > 0 && Alive(group)) return true;
    }
    return false;
}

[[noreturn]] void EndVelmora(int signal) {
    QElapsedTimer waited;
    waited.start();
    while (AnyAlive() && waited.elapsed() < g_graceMs) QThread::msleep(10);
    SignalAll(SIGKILL);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    // A signal that is blocked or ignored by default still ends Velmora.
    std::_Exit(128 + signal);
}

}  // namespace

void Add(pid_t group) {
    if (group <= 0) return;
    for (std::atomic<pid_t>& slot : g_groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) return;
    }
}

void Remove(pid_t group) {
    if (group <= 0) return;
    for (std::atomic<pid_t>& slot : g_groups) {
        pid_t expected = group;
        slot.compare_exchange_strong(expected, 0);
    }
}

bool Signal(pid_t group, int signal) { return group > 0 && ::kill(-group, signal) == 0; }

bool ProcessAlive(pid_t pid) {
    char state = 0;
    pid_t group = 0;
    return pid > 0 && ReadStat(pid, state, group) && state != 'Z' && state != 'X';
}

bool Alive(pid_t group) {
    if (group <= 0) return false;
    // A quick answer when the whole group is gone, zombies included.
    if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return true;
    bool alive = false;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        char state = 0;
        pid_t pgrp = 0;
        if (ReadStat(static_cast<pid_t>(pid), state, pgrp) && pgrp == group && state != 'Z' &&
            state != 'X') {
            alive = true;
            break;
        }
    }
    ::closedir(proc);
    return alive;
}

void InstallTerminationHandlers(int graceMs) {
    if (g_pipe[0] >= 0) return;
    g_graceMs = graceMs;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier =
        new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char byte = 0;
        if (::read(g_pipe[0], &byte, 1) == 1) EndVelmora(byte);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace ProcessGroups

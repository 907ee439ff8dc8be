#pragma once
// Each tool runs in a process group of its own, so that a wrapper script and
// everything it started can be ended together. This keeps the groups of the
// tools now running where a signal handler can reach them, and ends them when
// Velmora itself is ended by SIGTERM, SIGHUP or SIGINT.
#include <sys/types.h>

namespace ProcessGroups {

// Records a running tool's group (its id is the tool's process id, as the tool
// starts its own session). Holds a fixed number of groups; more are not recorded.
void Add(pid_t group);
void Remove(pid_t group);
// Sends `signal` to every process of the group; false when none is left.
bool Signal(pid_t group, int signal);
// Whether a process of the group is still alive, a zombie (an ended process
// not yet reaped) not counted.
bool Alive(pid_t group);
// Whether the process is alive, a zombie not counted.
bool ProcessAlive(pid_t pid);

// On SIGTERM, SIGHUP or SIGINT: every recorded group is asked to terminate at
// once and killed when it has not ended within `graceMs`; then Velmora ends by
// the same signal. A second signal kills the groups without waiting. Needs a
// running Qt event loop for the wait; call once, after the application object
// exists.
void InstallTerminationHandlers(int graceMs = 2000);

}  // namespace ProcessGroups

#pragma once
// What the machine does once a batch has ended: nothing, suspend or power off, asked of
// logind over the system bus (org.freedesktop.login1.Manager Suspend / PowerOff, not
// interactive: a user who may not do it gets a refusal, never a password prompt).
#include <string>

namespace platform {

enum class PowerAction { kNothing, kSuspend, kPowerOff };

// "suspend" or "poweroff"; anything else (empty, "nothing", unknown) is nothing.
PowerAction PowerActionFromName(const std::string& name);
// False for a name that is none of "nothing", "suspend", "poweroff".
bool IsPowerActionName(const std::string& name);

// The countdown before the request, in seconds: 60, or TOVANIX_AFTER_BATCH_SECONDS (0 to
// 3600) when set, so tests need not wait a minute.
int PowerActionCountdownSeconds();
// Tests of the window set the countdown here (negative: as above), without changing the
// environment under running threads.
void SetPowerActionCountdownForTesting(int seconds);

// Asks logind and waits for its answer (at most a few seconds, connecting included).
// Empty when logind took the request, else why not. Nothing is asked for kNothing.
std::string RequestPowerAction(PowerAction action);

// Tests point the request at a bus of their own (a D-Bus address); empty: the system bus.
void SetPowerActionBusForTesting(const std::string& address);
// Requests still talking to the bus, given-up ones included: their threads use Qt's bus
// code, which must not outlive the process's exit.
int PowerRequestsRunning();

}  // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// On a fatal signal (SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL) writes crash-<time>.txt into
// a folder (<time> in UTC, as 20270104-031500), with the version, the signal and a backtrace, says
// on stderr where it is, and ends the process by the same signal with its default action (a core
// dump where the system keeps them). The handler only opens and writes: everything it needs is made
// beforehand.
class CrashNote {
public:
    // Crashes from now on are noted in `folder` (which is made if missing when it is
    // needed) as `version` crashed. Installing again replaces the folder and version.
    static void install(const std::filesystem::path& folder, const std::string& version);
};

}  // namespace engine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/ProgramPath.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine {

// Tells whether a bare program name can be executed from one of the directories in PATH, trying
// them in order.
bool ProgramPath::found(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path || program.empty() || program.find('/') != std::string_view::npos) return false;
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // Empty parts are passed over: "/usr/bin::/bin" tries "/usr/bin" and then "/bin".
        if (!dir.empty()) {
            const std::string candidate = std::string(dir) + "/" + std::string(program);
            if (::access(candidate.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace engine

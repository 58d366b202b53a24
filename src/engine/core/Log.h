// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

// The debug log: plain and warning lines on stderr. The game may switch the plain lines
// off for the whole process unless the log is verbose; tests may capture it through a sink.
class Log {
public:
    enum class Level { Info, Warning };
    using Sink = std::function<void(Level, std::string_view)>;

    // Writes one plain line.
    template <class... Args>
    static void info(const Args&... args) { write(Level::Info, join(args...)); }
    // Writes one warning line.
    template <class... Args>
    static void warning(const Args&... args) { write(Level::Warning, join(args...)); }

    // Switches the plain lines off (or on again) for the process; warnings always show.
    static void setEnabled(bool enabled);
    static bool enabled();
    // A verbose log keeps its plain lines even while switched off, for a player's bug report.
    static void setVerbose(bool verbose);
    // Sends lines to `sink` instead of stderr; an empty sink restores stderr.
    static void setSink(Sink sink);

    // Concatenates values with operator<<.
    template <class... Args>
    static std::string join(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }

private:
    static void write(Level level, const std::string& line);
};

}  // namespace engine

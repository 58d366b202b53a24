// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

// The debug log: plain and warning lines on stderr, each after the seconds since the
// process started. The game may switch the plain lines off for the whole process unless the
// log is verbose; tests may capture it through a sink.
//
// A run opens with one line of the facts a bug report needs (version, GL, audio output,
// folders). The GL and audio facts are known only once the window and the output are up, so
// from beginRun() on every line waits, in order, until that line is written.
class Log {
public:
    enum class Level { Info, Warning };
    using Sink = std::function<void(Level, std::string_view)>;

    // What the run's first line names; an empty GL or audio fact is still to come.
    struct RunFacts {
        std::string version;
        std::string gl;
        std::string audio;
        std::string dataFolder;
        std::string assetFolder;
    };
    enum class Fact { Gl, Audio };
    // Seconds a run's first line waits for a missing fact before it goes out without it.
    static constexpr double kFactWait = 5.0;

    // Writes one plain line.
    template <class... Args>
    static void info(const Args&... args) {
        write(Level::Info, join(args...));
    }
    // Writes one warning line.
    template <class... Args>
    static void warning(const Args&... args) {
        write(Level::Warning, join(args...));
    }

    // Switches the plain lines off (or on again) for the process; warnings always show.
    static void setEnabled(bool enabled);
    static bool enabled();
    // A verbose log keeps its plain lines even while switched off, for a player's bug report.
    static void setVerbose(bool verbose);
    // Sends lines to `sink` instead of stderr; an empty sink restores stderr.
    static void setSink(Sink sink);

    // Starts a run: its first line is written, whatever the switch, as soon as every fact
    // is known, and the lines logged until then follow it.
    static void beginRun(RunFacts facts);
    // Fills in a fact still to come; a fact already known or a run not waiting keeps its own.
    static void runFact(Fact fact, std::string value);
    // Writes the run's first line with what is known, if it waits still, and the lines after
    // it: at the end of a run, however it ends.
    static void endRun();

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

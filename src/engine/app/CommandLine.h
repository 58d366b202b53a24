// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A thin command-line parser (options, flags, sub-commands, --help, --version) so that
// game code never sees the parsing library.
class CommandLine {
public:
    CommandLine(std::string name, std::string description, std::string version);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    void flag(const std::string& names, bool& target, const std::string& help);
    void option(const std::string& names, int& target, const std::string& help);
    void option(const std::string& names, std::uint64_t& target, const std::string& help);
    void option(const std::string& names, float& target, const std::string& help);
    void option(const std::string& names, std::string& target, const std::string& help);
    // A required positional argument of this command.
    void positional(const std::string& name, std::string& target, const std::string& help);
    // A sub-command; ran() tells after parsing whether it was given.
    CommandLine& subcommand(const std::string& name, const std::string& description);
    bool ran() const;
    // Whether an option (by its first long name, e.g. "--level") was given.
    bool given(const std::string& name) const;

    // Exit code of a command line that cannot be used.
    static constexpr int kUsageError = 2;

    // Parses; returns an exit code when the program should stop now (help, version, or an
    // error printed as one line with kUsageError), or -1 to go on.
    int parse(int argc, char** argv);

private:
    struct Impl;
    explicit CommandLine(void* app);
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<CommandLine>> children_;
};

}  // namespace engine

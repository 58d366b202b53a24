// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace engine {

// Wraps a CLI11 parser behind an opaque pointer. The root command owns its CLI::App, while a
// sub-command only borrows one that belongs to its parent's App, so `owned` stays null there and
// calls go through `app`. Options are bound to the caller's variables by reference, and these must
// live until parse() has filled them. Declare everything first, then call parse() on the root, and
// only then ask ran() and given().
struct CommandLine::Impl {
    std::unique_ptr<CLI::App> owned;
    CLI::App* app = nullptr;
};

CommandLine::CommandLine(std::string name, std::string description, std::string version)
    : impl_(std::make_unique<Impl>()) {
    // CLI::App takes the description before the name, the reverse of this constructor.
    impl_->owned = std::make_unique<CLI::App>(std::move(description), std::move(name));
    impl_->app = impl_->owned.get();
    impl_->app->set_version_flag("--version", std::move(version));
}

// Takes a void pointer so that the header need not name a CLI11 type; it must point to a CLI::App.
CommandLine::CommandLine(void* app) : impl_(std::make_unique<Impl>()) {
    impl_->app = static_cast<CLI::App*>(app);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
CommandLine::~CommandLine() = default;

void CommandLine::flag(const std::string& names, bool& target, const std::string& help) {
    impl_->app->add_flag(names, target, help);
}

void CommandLine::option(const std::string& names, int& target, const std::string& help) {
    impl_->app->add_option(names, target, help);
}

void CommandLine::option(const std::string& names, std::uint64_t& target, const std::string& help) {
    // The parser would wrap "-1" round and saturate what is too large; both are refused.
    impl_->app->add_option(names, target, help)
        ->check(CLI::Validator(
            [](const std::string& text) {
                std::uint64_t value = 0;
                const char* end = text.data() + text.size();
                const auto [at, ec] = std::from_chars(text.data(), end, value);
                // A validator answers with an empty string for good text and a message otherwise.
                // Parsing must reach the end, so "12x" fails, and 18446744073709551616 fails as
                // out of range.
                return ec == std::errc() && at == end && !text.empty()
                           ? std::string()
                           : std::string("must be a whole number from 0 to ") +
                                 std::to_string(UINT64_MAX);
            },
            "UINT64"));
}

void CommandLine::option(const std::string& names, float& target, const std::string& help) {
    impl_->app->add_option(names, target, help);
}

void CommandLine::option(const std::string& names, std::string& target, const std::string& help) {
    impl_->app->add_option(names, target, help);
}

void CommandLine::positional(const std::string& name, std::string& target,
                             const std::string& help) {
    impl_->app->add_option(name, target, help)->required();
}

CommandLine& CommandLine::subcommand(const std::string& name, const std::string& description) {
    CLI::App* sub = impl_->app->add_subcommand(name, description);
    // The constructor is private, out of make_unique's reach. Holding children by pointer keeps
    // the returned references valid when the vector grows; they last as long as this command.
    children_.push_back(std::unique_ptr<CommandLine>(new CommandLine(static_cast<void*>(sub))));
    return *children_.back();
}

bool CommandLine::ran() const {
    return impl_->app->parsed();
}

bool CommandLine::given(const std::string& name) const {
    CLI::Option* o = impl_->app->get_option_no_throw(name);
    // A name that was never declared counts as not given.
    return o && o->count() > 0;
}

int CommandLine::parse(int argc, char** argv) {
    try {
        // CLI11 throws for help and version too, so these also arrive in the handler, told apart
        // by their exit code of 0.
        impl_->app->parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version print and succeed; anything else is one line and exit code 2.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return impl_->app->exit(e);
        std::fprintf(stderr, "%s: %s (see --help)\n", impl_->app->get_name().c_str(), e.what());
        return kUsageError;
    }
    // Not 0, which already means stop with success after help or version.
    return -1;
}

}  // namespace engine

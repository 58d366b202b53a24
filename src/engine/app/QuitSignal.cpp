// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app/QuitSignal.h"

#include <csignal>

namespace engine {

namespace {

// Turns SIGINT and SIGTERM into a flag to poll; the flag and the saved handlers are shared by the
// whole process, so only one object should live at a time.
volatile std::sig_atomic_t stopAsked = 0;
struct sigaction previousInt {};
struct sigaction previousTerm {};

// Async-signal-safe: nothing but the flag.
extern "C" void noteStop(int) {
    stopAsked = 1;
}

}  // namespace

QuitSignal::QuitSignal() {
    // Cleared before the handlers go in, so a signal during installation still counts.
    stopAsked = 0;
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

QuitSignal::~QuitSignal() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

bool QuitSignal::raised() const {
    return stopAsked != 0;
}

}  // namespace engine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assert.h"

// Hears the engine's programmer-error reports while it lives, the way a test build does;
// without it a check is only a warning, as in the shipped game.
struct AssertRecorder {
    std::vector<std::string> messages;
    AssertRecorder() {
        engine::setAssertHandler([this](const char*, const std::string& message, const char*, int) {
            messages.push_back(message);
        });
    }
    ~AssertRecorder() { engine::setAssertHandler({}); }
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;
};

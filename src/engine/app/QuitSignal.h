// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {

// Ctrl+C and SIGTERM while a window loop runs: the handler only notes the signal, and the
// loop ends at its next frame boundary on the main thread, saving as a closed window does.
// Installing replaces the previous handlers until the object goes.
class QuitSignal {
public:
    QuitSignal();
    ~QuitSignal();
    QuitSignal(const QuitSignal&) = delete;
    QuitSignal& operator=(const QuitSignal&) = delete;

    // Whether a stop signal arrived since the installation.
    bool raised() const;
};

}  // namespace engine

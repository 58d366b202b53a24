// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Mixer;

// The system's default audio output, fed by the mixer from SDL's audio thread.
class AudioDevice {
public:
    // At most 20 ms of latency at 48 kHz.
    static constexpr int kBufferFrames = 512;

    explicit AudioDevice(Mixer& mixer) : mixer_(mixer) {}
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output, paused; false (with the reason in lastError()) when there is
    // none. Any thread may open it while no other call is made on the device.
    bool open();
    // Starts the output thread pulling from the mixer: from here on only it mixes.
    void start();
    void close();
    bool isOpen() const { return device_ != 0; }
    // False once the device has gone away (unplugged, switched off).
    bool isAlive() const;
    const std::string& lastError() const { return lastError_; }
    // The driver, the output and its buffer as last opened, for the log; empty before.
    const std::string& description() const { return description_; }
    // Milliseconds of sound in one buffer the output asks for; 0 while closed.
    double bufferMilliseconds() const;
    // True once the app has opened its SDL window (the video subsystem is running).
    static bool windowed();
    // Frees what SDL keeps for the calling thread (its error text): a thread SDL did not
    // start calls this before it ends, or that memory is lost with it.
    static void releaseThread();

private:
    static void callback(void* user, std::uint8_t* stream, int bytes);
    std::string describe() const;

    Mixer& mixer_;
    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
    bool sdlAudioInit_ = false;
    // The obtained format is logged on the first open only; reopening says less.
    bool described_ = false;
    std::string lastError_;
    std::string description_;
};

}  // namespace engine

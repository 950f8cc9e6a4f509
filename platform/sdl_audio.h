// SPDX-License-Identifier: GPL-3.0-or-later
// Sound for the terminal front end: a PC-speaker voice played through SDL2.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "core/console/host.h"

namespace korvanth {

// The sound itself, with no device behind it: renders the tone queue and the
// bell into samples. Not thread-safe; SdlAudio holds the device lock around it.
class ToneSynth {
public:
    explicit ToneSynth(int sampleRate = 44100);

    void playTone(double hz, double seconds);
    void stopAll();
    void bell();
    // Writes `frames` mono samples in -1..1.
    void render(float* out, int frames);
    // Nothing queued and both voices faded out.
    bool silent() const;

    static constexpr double kVolume = 0.15;  // of full scale, per voice
    static constexpr double kBellHz = 880.0;
    static constexpr double kBellSeconds = 0.12;
    static constexpr double kRampSeconds = 0.002;

private:
    struct Tone {
        double hz;
        double samplesLeft;  // may go below zero by less than a sample
    };
    struct Voice {
        double phase = 0.0;  // 0..1, the wave is high in the first half
        double hz = 0.0;
        double gain = 0.0;  // envelope, 0..1
        double next(double targetGain, double ramp, double sampleRate);
    };

    double rate_;
    double ramp_;  // envelope change per sample
    std::deque<Tone> queue_;
    Voice tone_;
    Voice bell_;
    double bellLeft_ = 0.0;  // samples
};

// Plays when no device can be opened or the player asked for silence. The
// console paces sound by its own timeline, so silence keeps the same timing.
class NullAudio final : public Audio {
public:
    void playTone(double, double) override {}
    void stopAll() override {}
    void bell() override {}
};

class SdlAudio final : public Audio {
public:
    // Starts SDL's audio subsystem (nothing else of SDL) and opens the default
    // output device; null when there is none. SDL's own signal handlers stay
    // out, so the host's Ctrl-C handling is the only one.
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    // Closes the device and SDL. The object stays usable and silent, so a
    // console that kept a reference to it can go on calling it.
    void close();
    bool isOpen() const { return device_ != 0; }
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playTone(double hz, double seconds) override;
    void stopAll() override;
    void bell() override;

    int sampleRate() const { return rate_; }

private:
    SdlAudio() = default;
    static void callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    int rate_ = 0;
    int channels_ = 1;
    std::unique_ptr<ToneSynth> synth_;
};

}  // namespace korvanth

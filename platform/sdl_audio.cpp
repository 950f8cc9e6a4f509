// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace korvanth {

namespace {

// Correction for a step of the naive square at phase 0, spread over the
// sample on each side of it (PolyBLEP). Removes most of the aliasing that
// makes a raw square buzz and click, at the cost of two multiplies.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Above this a square has no harmonic below Nyquist worth the name; the PC
// speaker could go higher, but nobody hears it, and PolyBLEP breaks down.
bool Audible(double hz, double rate) { return hz >= 1.0 && hz < rate * 0.45; }

}  // namespace

ToneSynth::ToneSynth(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100), ramp_(1.0 / (kRampSeconds * rate_)) {
    bell_.hz = kBellHz;
}

void ToneSynth::playTone(double hz, double seconds) {
    if (!(seconds > 0.0)) return;  // also drops NaN
    if (!(hz > 0.0)) hz = 0.0;
    queue_.push_back({hz, seconds * rate_});
}

void ToneSynth::stopAll() { queue_.clear(); }

void ToneSynth::bell() { bellLeft_ = kBellSeconds * rate_; }

bool ToneSynth::silent() const { return queue_.empty() && tone_.gain == 0.0 && bell_.gain == 0.0 && bellLeft_ <= 0.0; }

double ToneSynth::Voice::next(double targetGain, double ramp, double sampleRate) {
    if (gain < targetGain)
        gain = std::min(targetGain, gain + ramp);
    else if (gain > targetGain)
        gain = std::max(targetGain, gain - ramp);
    if (gain == 0.0) {
        // Start every note on a rising edge, so the fade-in begins from the
        // same point each time.
        phase = 0.0;
        return 0.0;
    }
    const double dt = hz / sampleRate;
    double t2 = phase + 0.5;
    if (t2 >= 1.0) t2 -= 1.0;
    const double square = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(t2, dt);
    phase += dt;
    if (phase >= 1.0) phase -= std::floor(phase);
    return gain * square;
}

void ToneSynth::render(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        // A tone that overran by a fraction of a sample shortens the next one,
        // so a long tune keeps the timing the console counts with.
        while (!queue_.empty() && queue_.front().samplesLeft <= 0.0) {
            const double carry = queue_.front().samplesLeft;
            queue_.pop_front();
            if (!queue_.empty()) queue_.front().samplesLeft += carry;
        }
        double toneTarget = 0.0;
        if (!queue_.empty()) {
            Tone& t = queue_.front();
            if (Audible(t.hz, rate_)) {
                // Pitch changes between notes without a rest keep the phase,
                // so the wave goes on without a jump.
                tone_.hz = t.hz;
                toneTarget = 1.0;
            }
            t.samplesLeft -= 1.0;
        }
        // A rest, the end of the queue or stopAll() fade the last pitch out
        // over the ramp rather than cutting it mid-wave.
        double mix = tone_.next(toneTarget, ramp_, rate_);

        double bellTarget = 0.0;
        if (bellLeft_ > 0.0) {
            bellTarget = 1.0;
            bellLeft_ -= 1.0;
        }
        mix += bell_.next(bellTarget, ramp_, rate_);
        out[i] = static_cast<float>(kVolume * mix);
    }
}

std::unique_ptr<SdlAudio> SdlAudio::open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    // The callback may only run after the device is unpaused, by which time
    // the synth knows the real rate.
    audio->synth_ = std::make_unique<ToneSynth>(44100);

    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: stopAll() and the bell answer at once
    want.callback = &SdlAudio::callback;
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (dev == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_Quit();
        return nullptr;
    }
    audio->device_ = dev;
    audio->rate_ = have.freq;
    audio->channels_ = std::max<int>(1, have.channels);
    audio->synth_ = std::make_unique<ToneSynth>(have.freq);
    SDL_PauseAudioDevice(dev, 0);
    return audio;
}

SdlAudio::~SdlAudio() { close(); }

void SdlAudio::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int bytes) {
    auto* a = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int channels = a->channels_;
    const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    a->synth_->render(out, frames);
    // Spread the mono samples over the channels in place, from the end so
    // nothing is overwritten before it is copied.
    if (channels > 1)
        for (int f = frames - 1; f >= 0; --f)
            for (int c = channels - 1; c >= 0; --c) out[f * channels + c] = out[f];
}

void SdlAudio::playTone(double hz, double seconds) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    synth_->playTone(hz, seconds);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::stopAll() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    synth_->stopAll();
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::bell() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    synth_->bell();
    SDL_UnlockAudioDevice(device_);
}

}  // namespace korvanth

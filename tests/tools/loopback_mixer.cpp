// The game's own mixer with no sound card: sounds played through OpenAL Soft's loopback device,
// rendered into memory, and the gains it plays a cue and the music at, read off that output.
#include "loopback_mixer.h"

#include "tools/audio_synth.h"
#include "tools/audio_wav_writer.h"

#include "engine/sound.h"
#include "engine/types.h"
#include "support/loopback_audio.h"
#include "support/memory_resource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

StereoBuffer splitChannels(const std::vector<float>& interleaved) {
    StereoBuffer output{AudioBuffer(interleaved.size() / 2), AudioBuffer(interleaved.size() / 2)};
    for (std::size_t i = 0; i < output.left.size(); ++i) {
        output.left[i] = interleaved[2 * i];
        output.right[i] = interleaved[2 * i + 1];
    }
    return output;
}

std::int16_t toSample(float value) {
    return std::int16_t(std::lround(std::clamp(value, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
}

// A few tones that no gain reading can mistake for silence or for one another's echo.
AudioBuffer testSignal(std::size_t frames) {
    AudioBuffer signal(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kAudioSampleRate;
        signal[i] = float(0.1 * std::sin(kTwoPi * 211.0 * t) + 0.08 * std::sin(kTwoPi * 1733.0 * t) +
                          0.05 * std::sin(kTwoPi * 6151.0 * t));
    }
    return signal;
}

// The least-squares gain from what went in to what came out, sample for sample.
float gainFromTo(const AudioBuffer& in, const AudioBuffer& out) {
    double crossed = 0.0;
    double squared = 0.0;
    for (std::size_t i = 0; i < std::min(in.size(), out.size()); ++i) {
        crossed += double(in[i]) * out[i];
        squared += double(in[i]) * in[i];
    }
    return squared > 0.0 ? float(crossed / squared) : 0.0f;
}

// What the 16-bit upload keeps of the signal.
AudioBuffer asUploaded(const AudioBuffer& samples) {
    AudioBuffer kept(samples.size());
    std::transform(samples.begin(), samples.end(), kept.begin(),
                   [](float value) { return float(toSample(value)) / 32768.0f; });
    return kept;
}

MixerGains readMixerGains() {
    constexpr std::size_t kFrames = 22050;
    const AudioBuffer signal = asUploaded(testSignal(kFrames));
    MixerGains gains;
    const StereoBuffer cue = renderCueThroughMixer(signal, 1.0f, kFrames);
    const StereoBuffer music = renderMusicThroughMixer({signal, AudioBuffer(kFrames, 0.0f)}, 1.0f, kFrames);
    if (cue.left.empty() || music.left.empty()) {
        return gains;
    }
    // A centred cue plays alike on both sides; a gain read off one side holds for the other.
    gains.centredCue = gainFromTo(signal, cue.left);
    gains.ok = gains.centredCue > 0.0f && std::fabs(gains.centredCue - gainFromTo(signal, cue.right)) < 1e-4f;
    gains.musicSame = gainFromTo(signal, music.left);
    gains.musicCross = gainFromTo(signal, music.right);
    return gains;
}

} // namespace

const MixerGains& playedMixerGains() {
    static const MixerGains gains = readMixerGains();
    return gains;
}

StereoBuffer renderCueThroughMixer(const std::vector<float>& cue, float gain, std::size_t frames) {
    LoopbackAudio loopback;
    if (!loopback.ok()) {
        return {};
    }
    const std::vector<std::uint8_t> file = encodeWav(cue);
    MemoryResource resource(std::vector<unsigned char>(file.begin(), file.end()));
    Sound sound;
    sound.load(&resource);
    const unsigned int source = playSound(sound, false, SoundParams{gain, 1.0f}, true);
    const StereoBuffer output = splitChannels(loopback.render(int(frames)));
    deleteSource(source);
    alDeleteBuffers(1, &sound.buffer);
    return output;
}

MusicOnMixer playMusicOnMixer(const StereoBuffer& music, float gain) {
    std::vector<std::int16_t> interleaved;
    for (std::size_t i = 0; i < std::min(music.left.size(), music.right.size()); ++i) {
        interleaved.push_back(toSample(music.left[i]));
        interleaved.push_back(toSample(music.right[i]));
    }
    // A source of its own with the stereo samples queued on it and its gain set, as the music streams.
    MusicOnMixer playing;
    alGenSources(1, &playing.source);
    alGenBuffers(1, &playing.buffer);
    alBufferData(playing.buffer, AL_FORMAT_STEREO16, interleaved.data(), ALsizei(interleaved.size() * 2),
                 ALsizei(kAudioSampleRate));
    alSourceQueueBuffers(playing.source, 1, &playing.buffer);
    alSourcef(playing.source, AL_GAIN, gain);
    alSourcePlay(playing.source);
    return playing;
}

void stopMusicOnMixer(const MusicOnMixer& playing) {
    alSourceStop(playing.source);
    alDeleteSources(1, &playing.source);
    alDeleteBuffers(1, &playing.buffer);
}

StereoBuffer renderMusicThroughMixer(const StereoBuffer& music, float gain, std::size_t frames) {
    LoopbackAudio loopback;
    if (!loopback.ok()) {
        return {};
    }
    const MusicOnMixer playing = playMusicOnMixer(music, gain);
    const StereoBuffer output = splitChannels(loopback.render(int(frames)));
    stopMusicOnMixer(playing);
    return output;
}

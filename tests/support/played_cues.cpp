// The game's cue table with every cue on a generated sound of its own, for reading back played cues.
#include "support/played_cues.h"

#include "app/settings.h"
#include "engine/sound.h"
#include "game/sound_cues.h"
#include "support/memory_resource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

void putLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back((unsigned char)((value >> (8 * i)) & 0xff));
    }
}

// A canonical 8-bit mono PCM file of five seconds at 8 kHz: long enough to stay playing in any test.
std::vector<unsigned char> quietWav() {
    const std::uint32_t rate = 8000;
    const std::uint32_t samples = rate * 5;
    std::vector<unsigned char> out;
    const char* riff = "RIFF";
    out.insert(out.end(), riff, riff + 4);
    putLittleEndian(out, 36 + samples, 4);
    const char* wave = "WAVEfmt ";
    out.insert(out.end(), wave, wave + 8);
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);      // PCM
    putLittleEndian(out, 1, 2);      // mono
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate, 4);   // bytes per second
    putLittleEndian(out, 1, 2);      // block align
    putLittleEndian(out, 8, 2);      // bits
    const char* data = "data";
    out.insert(out.end(), data, data + 4);
    putLittleEndian(out, samples, 4);
    out.insert(out.end(), samples, (unsigned char)128);
    return out;
}

// The cue whose sound the source plays; "?" for none.
std::string cueOf(unsigned int source) {
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    for (const auto& entry : gCueSounds) {
        if (entry.second.buffer == unsigned(buffer)) {
            return entry.first;
        }
    }
    return "?";
}

// How many plays of the cue the source holds: the plays merged into it raised its gain to the power
// sum of theirs, each asked at the cue's own gain.
int playsHeld(const std::string& cue, unsigned int source) {
    const auto layers = gCueTable.find(cue);
    if (layers == gCueTable.end() || layers->second.empty()) {
        return 1;
    }
    // Every cue of the table has one volume (a pick would draw from the game's generator).
    const std::vector<float>& volumes = layers->second.front().volumes;
    const float volume = volumes.size() == 1 ? volumes.front() : 1.0f;
    const float asked = volume * (float(gSettings.soundVolume) / 10.0f);
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    if (asked <= 0.0f) {
        return 1;
    }
    return std::max(1, int(std::lround(double(gain) * gain / (double(asked) * asked))));
}

} // namespace

PlayedCues::PlayedCues() {
    buildCueTable();
    gCueSounds.clear();
    const std::vector<unsigned char> wav = quietWav();
    for (auto& [name, layers] : gCueTable) {
        // Each layer keeps its single file pick (one random draw) but plays the cue's own sound.
        for (CueLayer& layer : layers) {
            layer.files = {name};
        }
        MemoryResource resource(wav);
        Sound sound;
        sound.load(&resource);
        gCueSounds[name] = sound;
    }
    gCueLoopState = CueLoopState();
}

PlayedCues::~PlayedCues() {
    stopAllVoices();
    gVoices.clear();
    freeCueSounds();
    gCueTable.clear();
    gCueLoopState = CueLoopState();
}

bool PlayedCues::ok() const {
    if (!audio.ok()) {
        return false;
    }
    for (const auto& entry : gCueSounds) {
        if (entry.second.buffer == 0) {
            return false;
        }
    }
    return !gCueSounds.empty();
}

std::vector<std::string> PlayedCues::names() const {
    std::vector<std::string> played;
    for (const Voice& voice : gVoices) {
        if (voice.state == VoiceStopped) {
            continue;
        }
        const std::string name = cueOf(voice.source);
        played.insert(played.end(), std::size_t(playsHeld(name, voice.source)), name);
    }
    return played;
}

int PlayedCues::count(const std::string& cue) const {
    const std::vector<std::string> played = names();
    return int(std::count(played.begin(), played.end(), cue));
}

void PlayedCues::forget() {
    stopAllVoices();
    gVoices.clear();
}

// The game's cue table with every cue on a generated sound of its own, for reading back played cues.
#include "support/played_cues.h"

#include "engine/sound.h"
#include "game/sound_cues.h"
#include "support/memory_resource.h"

#include <AL/al.h>

#include <algorithm>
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

} // namespace

PlayedCues::PlayedCues() {
    // Every play is read back as a voice of its own, however close the plays come.
    gSpaceSoundStarts = false;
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
    gSpaceSoundStarts = true;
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
        ALint buffer = 0;
        alGetSourcei(voice.source, AL_BUFFER, &buffer);
        std::string name = "?";
        for (const auto& entry : gCueSounds) {
            if (entry.second.buffer == unsigned(buffer)) {
                name = entry.first;
            }
        }
        played.push_back(name);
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

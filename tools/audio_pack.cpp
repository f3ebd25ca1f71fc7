// Writes every sound cue WAV and the music tracks into one directory.
#include "tools/audio_pack.h"

#include "tools/audio_file.h"
#include "tools/audio_music.h"
#include "tools/audio_ogg_writer.h"
#include "tools/audio_score.h"
#include "tools/audio_sfx.h"
#include "tools/audio_wav_writer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> renderMusicFile(const MusicScore& score) {
    StereoBuffer music = mixMusic(score);
    masterMusic(music);
    return encodeOggVorbis(music, kMusicQuality, kMusicSerialNumber);
}

bool writeFile(const std::string& directory, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (std::filesystem::path(directory) / name).string();
    if (bytes.empty() || !writeBinaryFile(path, bytes)) {
        std::fprintf(stderr, "Could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeCueSounds(const std::string& directory) {
    bool ok = true;
    for (const CueSoundRecipe& recipe : cueSoundRecipes()) {
        ok = writeFile(directory, recipe.fileName + ".wav", encodeWav(renderCueSound(recipe))) && ok;
    }
    return ok;
}

} // namespace

bool writeAudioPack(const std::string& directory, int jobs) {
    return writeAudioPack(directory, musicTrackPlans(), jobs);
}

bool writeAudioPack(const std::string& directory, const std::vector<TrackPlan>& tracks, int jobs) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        std::fprintf(stderr, "No such directory: %s\n", directory.c_str());
        return false;
    }
    // Each track is composed, mixed and encoded by whichever thread takes it next; this thread renders
    // the effects first, then takes tracks too. Every track lands in its own slot, so the order the
    // threads take them in changes nothing.
    std::vector<std::vector<std::uint8_t>> files(tracks.size());
    std::atomic<std::size_t> next{0};
    const auto renderTracks = [&files, &tracks, &next] {
        for (std::size_t i = next++; i < tracks.size(); i = next++) {
            files[i] = renderMusicFile(composeTrack(tracks[i]));
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t helperCount = std::min(std::size_t(std::max(jobs, 1) - 1), tracks.size());
    for (std::size_t i = 0; i < helperCount; ++i) {
        helpers.emplace_back(renderTracks);
    }
    bool ok = writeCueSounds(directory);
    renderTracks();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        ok = writeFile(directory, tracks[i].fileName + ".ogg", files[i]) && ok;
    }
    return ok;
}

// Writes every sound cue WAV and the music tracks into one directory.
#include "tools/audio_pack.h"

#include "tools/audio_file.h"
#include "tools/audio_music.h"
#include "tools/audio_ogg_writer.h"
#include "tools/audio_score.h"
#include "tools/audio_sfx.h"
#include "tools/audio_wav_writer.h"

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

bool writeAudioPack(const std::string& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        std::fprintf(stderr, "No such directory: %s\n", directory.c_str());
        return false;
    }
    // Each track is composed, mixed and encoded on its own thread; the effects render meanwhile.
    const std::vector<TrackPlan>& plans = musicTrackPlans();
    std::vector<std::vector<std::uint8_t>> files(plans.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        workers.emplace_back([&files, &plans, i] { files[i] = renderMusicFile(composeTrack(plans[i])); });
    }
    bool ok = writeCueSounds(directory);
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        ok = writeFile(directory, plans[i].fileName + ".ogg", files[i]) && ok;
    }
    return ok;
}

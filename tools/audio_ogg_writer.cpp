// Stereo Ogg Vorbis files encoded with libvorbisenc, byte-for-byte repeatable.
#include "tools/audio_ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// Samples per channel handed to the encoder per call; the last chunk takes what is left, so 10000
// frames go in as 4096, 4096 and 1808.
constexpr int kChunkFrames = 4096;

// The encoder's whole state; torn down in reverse order of set-up.
struct VorbisEncoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Destination of every page; it must be set before any header or audio is written.
    std::vector<std::uint8_t>* out = nullptr;

    void appendPage(const ogg_page& page) {
        out->insert(out->end(), page.header, page.header + page.header_len);
        out->insert(out->end(), page.body, page.body + page.body_len);
    }

    // The three header packets must precede all audio, and the flush below forces them out even
    // though no page is full yet.
    void writeHeaders() {
        ogg_packet identification;
        ogg_packet comments;
        ogg_packet codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        // Audio starts on a fresh page, as players expect.
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) {
            appendPage(page);
        }
    }

    // Runs after every chunk so that ready blocks become packets and full pages at once, instead
    // of piling up inside the encoder.
    void drainBlocks() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                }
            }
        }
    }

    void writeSamples(const StereoBuffer& music) {
        // Only as many frames as the shorter channel holds are encoded; the longer channel's extra
        // samples are dropped.
        const std::size_t frames = std::min(music.left.size(), music.right.size());
        for (std::size_t start = 0; start < frames; start += kChunkFrames) {
            const int count = int(std::min<std::size_t>(kChunkFrames, frames - start));
            float** channels = vorbis_analysis_buffer(&dsp, count);
            std::copy_n(music.left.begin() + long(start), count, channels[0]);
            std::copy_n(music.right.begin() + long(start), count, channels[1]);
            vorbis_analysis_wrote(&dsp, count);
            drainBlocks();
        }
        // A zero count marks the end of the stream, so the encoder releases its last blocks, and
        // the flush then writes the final partial page.
        vorbis_analysis_wrote(&dsp, 0);
        drainBlocks();
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) {
            appendPage(page);
        }
    }
};

} // namespace

std::vector<std::uint8_t> encodeOggVorbis(const StereoBuffer& music, float quality, int serialNumber) {
    std::vector<std::uint8_t> bytes;
    VorbisEncoder encoder;
    encoder.out = &bytes;
    vorbis_info_init(&encoder.info);
    // Only the info exists yet, so only it is cleared; the empty result is how callers see the
    // refusal.
    if (vorbis_encode_init_vbr(&encoder.info, 2, kAudioSampleRate, quality) != 0) {
        vorbis_info_clear(&encoder.info);
        return {};
    }
    vorbis_comment_init(&encoder.comment);
    vorbis_comment_add_tag(&encoder.comment, "ARTIST", "Lumenfold");
    vorbis_comment_add_tag(&encoder.comment, "ALBUM", "GLOAMRUSH");
    vorbis_analysis_init(&encoder.dsp, &encoder.info);
    vorbis_block_init(&encoder.dsp, &encoder.block);
    ogg_stream_init(&encoder.stream, serialNumber);

    encoder.writeHeaders();
    encoder.writeSamples(music);

    // Teardown runs in the reverse order of set-up.
    ogg_stream_clear(&encoder.stream);
    vorbis_block_clear(&encoder.block);
    vorbis_dsp_clear(&encoder.dsp);
    vorbis_comment_clear(&encoder.comment);
    vorbis_info_clear(&encoder.info);
    return bytes;
}

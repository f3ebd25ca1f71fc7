// Music streaming on small Ogg Vorbis tracks encoded here: the in-memory decoder callbacks,
// gapless looping, the ring of queued buffers on real OpenAL Soft sources (null backend), and
// tracks that are empty, undecodable, mono, or have too many channels.
#include "engine/music.h"

#include "support/memory_resource.h"
#include "support/no_audio_driver.h"
#include "support/openal_test_context.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From AddressSanitizer's runtime (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace {

// A tone of the given length, encoded as one Ogg Vorbis stream.
std::vector<unsigned char> encodeOgg(int channels, long rate, int frames) {
    // Stays empty if the encoder rejects the channel count and rate, so a caller then gets a
    // zero-length file rather than a failure flag.
    std::vector<unsigned char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.1 in variable-bitrate mode; a nonzero return means libvorbis will not set up an
    // encoder for this layout, and the info initialised so far is cleared before returning.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);

    ogg_page page;
    // Appends the page currently held in page, header then body, so out ends up as the plain byte
    // sequence of an Ogg file.
    auto putPage = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codebooks;
    // The three Vorbis header packets are written and flushed onto pages of their own before any
    // audio, since a decoder must read all three before the first audio page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) != 0) {
        putPage();
    }
    // Moves every block that analysis has ready through the encoder and bitrate manager into the
    // Ogg stream; pageout only hands over full pages, so a partial page waits in stream until the
    // final flush.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    putPage();
                }
            }
        }
    };
    // Feeds the tone in chunks of at most 1024 frames: 3000 frames go in as 1024, 1024 and 952.
    // With frames 0 the loop never runs and the file holds only headers and the end of stream,
    // which the empty-track test relies on.
    for (int done = 0; done < frames;) {
        const int n = frames - done < 1024 ? frames - done : 1024;
        float** channelsOut = vorbis_analysis_buffer(&dsp, n);
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < n; ++i) {
                // A tone with hashed hiss, so audio pages are not all tiny.
                const unsigned int hash = unsigned(done + i) * 2654435761u + unsigned(c) * 40503u;
                // Bits 16 to 30 of the hash, scaled from 0..32767 to -0.5..0.5; the channel index
                // is mixed into the hash, so each channel gets its own hiss.
                const float hiss = float((hash >> 16) & 0x7fff) / 32767.0f - 0.5f;
                // Each channel's sine runs at a frequency multiple of its index plus one, so the
                // channels differ; a sample stays within ±0.4 (0.3 of tone plus 0.1 of hiss),
                // inside the encoder's ±1 range.
                channelsOut[c][i] = 0.3f * std::sin(float(done + i) * 0.05f * float(c + 1)) + 0.2f * hiss;
            }
        }
        vorbis_analysis_wrote(&dsp, n);
        drain();
        done += n;
    }
    // Writing zero frames marks the end of input, so the last drain emits the final packets and
    // the flush writes out the last, partly filled page.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) {
        putPage();
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Heap bytes in use, where AddressSanitizer counts them; -1 elsewhere, so the checks hold trivially.
long long heapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return (long long)__sanitizer_get_current_allocated_bytes();
#else
    return -1;
#endif
}

// Wraps the bytes in a MemoryResource that lives only for this call; a result of 0 means the track
// was refused.
unsigned int createFrom(const std::vector<unsigned char>& file) {
    MemoryResource resource(file);
    return createMusicStream(&resource);
}

// The whole track decoded once, without looping.
std::vector<char> decodeOnce(const std::vector<unsigned char>& file) {
    // Looping is left off, so decoding stops at the track's end; a refused file yields an empty
    // vector.
    const unsigned int handle = createFrom(file);
    std::vector<char> pcm;
    if (handle == 0) {
        return pcm;
    }
    MusicStream& stream = *gMusicStreams[handle];
    char block[kMusicBlockBytes];
    // Each call returns up to one block of 16-bit samples; the last may be shorter, and only the
    // bytes it reports are kept.
    while (!stream.ended) {
        const int n = decodeMusicBlock(stream, block, kMusicBlockBytes);
        pcm.insert(pcm.end(), block, block + n);
    }
    releaseMusic(handle);
    return pcm;
}

ALint sourceInt(unsigned int source, ALenum what) {
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

ALint bufferInt(unsigned int buffer, ALenum what) {
    ALint value = 0;
    alGetBufferi(buffer, what, &value);
    return value;
}

// Releases the first entry until the map is empty, which ends only because releaseMusic removes
// the handle it is given, as the release test checks.
void releaseAllMusic() {
    while (!gMusicStreams.empty()) {
        releaseMusic(gMusicStreams.begin()->first);
    }
}

// Each test gets its own OpenAL context; TearDown runs before the fixture's members are destroyed,
// so every stream is released while its context is still open.
class MusicWithDevice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio.ok()) << "OpenAL Soft's null backend should always open"; }
    void TearDown() override { releaseAllMusic(); }

    OpenAlTestContext audio;
};

// ---------------------------------------------------------------- the decoder's callbacks

TEST(MusicCallbacks, ReadCopiesWhatIsLeftAndSeekClampsToTheData) {
    MusicStream stream;
    unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    stream.data = bytes;
    stream.size = 10;

    unsigned char out[16] = {};
    // Four one-byte items from the start, so the cursor moves to 4.
    EXPECT_EQ(musicRead(out, 1, 4, &stream), 4u);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(musicTell(&stream), 4);
    // Only six of the ten bytes are left, so a request for 16 copies six and leaves the cursor at
    // the end.
    EXPECT_EQ(musicRead(out, 1, 16, &stream), 6u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(musicRead(out, 1, 16, &stream), 0u);

    struct Case {
        int from;
        long long offset;
        int whence;
        int result;
        int cursor;
    };
    // A target in 0..10 is accepted, 10 itself included; one outside returns -1 but still moves
    // the cursor to the nearer end, as from 2 with SEEK_CUR -3 (target -1, cursor 0) or SEEK_END
    // +1 (target 11, cursor 10). An unknown whence returns -1 and leaves the cursor where it was.
    const Case cases[] = {
        {9, 3, SEEK_SET, 0, 3},    {2, 5, SEEK_CUR, 0, 7},   {2, -3, SEEK_END, 0, 7},
        {2, 10, SEEK_SET, 0, 10},  {2, -3, SEEK_CUR, -1, 0}, {2, 1, SEEK_END, -1, 10},
        {2, 11, SEEK_SET, -1, 10}, {5, 1, 99, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " offset " << c.offset << " whence " << c.whence);
        stream.cursor = c.from;
        EXPECT_EQ(musicSeek(&stream, c.offset, c.whence), c.result);
        EXPECT_EQ(stream.cursor, c.cursor);
    }
    EXPECT_EQ(musicClose(&stream), 0);
    stream.data = nullptr;
}

// ---------------------------------------------------------------- creation and its failures

TEST_F(MusicWithDevice, CreatesAStoppedStreamOfTheTracksFormat) {
    struct Case {
        int channels;
        long rate;
        int format;
    };
    // One mono and one stereo case at different rates, so a format or rate taken from the wrong
    // field would show.
    const Case cases[] = {{1, 22050, AL_FORMAT_MONO16}, {2, 44100, AL_FORMAT_STEREO16}};
    for (const Case& c : cases) {
        const unsigned int handle = createFrom(encodeOgg(c.channels, c.rate, 3000));
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(gMusicStreams.count(handle), 1u);
        const MusicStream& stream = *gMusicStreams[handle];
        // The handle is the OpenAL source name itself.
        EXPECT_EQ(stream.source, handle);
        EXPECT_TRUE(alIsSource(handle));
        for (unsigned int buffer : stream.buffers) {
            EXPECT_TRUE(alIsBuffer(buffer));
        }
        EXPECT_EQ(stream.state, MusicStopped);
        EXPECT_FALSE(stream.loop);
        EXPECT_FALSE(stream.ended);
        EXPECT_EQ(stream.alFormat, c.format);
        EXPECT_EQ(stream.sampleRate, c.rate);
    }
}

TEST_F(MusicWithDevice, WhatCannotBePlayedGivesNoHandleAndKeepsNothing) {
    const std::vector<unsigned char> stereo = encodeOgg(2, 44100, 3000);
    // Forty bytes stop before the end of the first page, so the file is cut inside its headers.
    std::vector<unsigned char> truncatedHeader(stereo.begin(), stereo.begin() + 40);
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"not Ogg at all", std::vector<unsigned char>(5000, 0x55)},
        {"cut inside the headers", truncatedHeader},
        {"three channels", encodeOgg(3, 44100, 3000)},
        {"four channels", encodeOgg(4, 44100, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryResource resource(c.file);
        // Every refusal, including valid Ogg files with three or four channels, prints this same
        // single line to stderr.
        testing::internal::CaptureStderr();
        // Heap use is measured just around the call; under AddressSanitizer equal counts mean
        // everything the refused stream allocated was freed, elsewhere both are -1.
        const long long before = heapBytesInUse();
        EXPECT_EQ(createMusicStream(&resource), 0u);
        const long long after = heapBytesInUse();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "input does not appear to be in an ogg bitstream\n");
        EXPECT_EQ(after, before) << "the refused stream's memory was not freed";
    }
    // No refused file leaves an entry behind.
    EXPECT_TRUE(gMusicStreams.empty());
}

TEST_F(MusicWithDevice, AFailingReadCountsAsNothingRead) {
    MemoryResource broken(encodeOgg(2, 44100, 3000));
    // Every read fails, so the file reads as empty and is refused.
    broken.failReads = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(createMusicStream(&broken), 0u);
    // The refusal's message is captured only to keep it off the test output.
    testing::internal::GetCapturedStderr();

    // A size that overstates the file: the stream keeps only what was read.
    MemoryResource overstated(encodeOgg(2, 44100, 3000));
    // The resource claims 500 bytes more than it has; the stream's size must match what was
    // actually read.
    overstated.reportedSize = int(overstated.bytes.size()) + 500;
    const unsigned int handle = createMusicStream(&overstated);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(gMusicStreams[handle]->size, int(overstated.bytes.size()));
}

TEST_F(MusicWithDevice, LoadsFromAPackAndClosesWhatItOpens) {
    MemoryResourcePack pack;
    pack.files["track_00.ogg"] = encodeOgg(2, 44100, 3000);
    // Only the file that is found counts as opened, and it is closed again by the time the tests
    // check; a missing name or a null pack gives 0.
    EXPECT_NE(loadMusic("track_00.ogg", &pack), 0u);
    EXPECT_EQ(loadMusic("track_01.ogg", &pack), 0u);
    EXPECT_EQ(loadMusic("track_00.ogg", nullptr), 0u);
    EXPECT_EQ(pack.opened, 1);
    EXPECT_EQ(pack.closed, 1);
}

// Without a device no track is read or decoded, and playing, stepping and stopping print nothing.
TEST(MusicWithoutDevice, ADriverThatCannotOpenLoadsAndPlaysNothingAndPrintsNothing) {
    NoAudioDriver noDriver;
    // EXPECT_EXIT runs the body in a child process, which must exit with 0 and write nothing at
    // all to stderr, matched by ^$, so any complaint or message fails the test.
    EXPECT_EXIT(runWithoutAudioDevice([] {
        Complaints complaints;
        MemoryResourcePack pack;
        pack.files["track_00.ogg"] = encodeOgg(2, 44100, 3000);
        const unsigned int fromPack = loadMusic("track_00.ogg", &pack);
        // A pack that was opened at all counts as reading, even if no handle came back.
        complaints.note(fromPack != 0 || pack.opened != 0, "a track was read from its pack");
        MemoryResource resource(pack.files["track_00.ogg"]);
        const unsigned int fromFile = createMusicStream(&resource);
        complaints.note(fromFile != 0 || resource.position != 0, "a track was read from its file");
        complaints.note(!gMusicStreams.empty(), "a stream was kept");
        // fromPack is 0 here; play, update and stop on it are repeated to catch any output they
        // produce without a device.
        for (int step = 0; step < 100; ++step) {
            playMusic(fromPack);
            updateMusicStreams();
            stopMusic(fromPack);
        }
        return complaints.text;
    }),
                testing::ExitedWithCode(0), "^$");
}

// ---------------------------------------------------------------- decoding and looping

TEST_F(MusicWithDevice, LoopsWithoutAGapOrAMissingSample) {
    struct Case {
        int channels;
        int frames;   // 1000: several loops inside one block
    };
    const Case cases[] = {{1, 1000}, {2, 1000}, {1, 20000}, {2, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch, " << c.frames << " frames");
        const std::vector<unsigned char> file = encodeOgg(c.channels, 44100, c.frames);
        const std::vector<char> once = decodeOnce(file);
        // 16-bit samples: 1000 stereo frames decode to 1000 × 2 × 2 = 4000 bytes.
        ASSERT_EQ(once.size(), size_t(c.frames) * c.channels * 2);

        const unsigned int handle = createFrom(file);
        MusicStream& stream = *gMusicStreams[handle];
        stream.loop = true;
        std::vector<char> looped;
        char block[kMusicBlockBytes];
        // Decodes at least three whole passes plus a block; while looping every call must fill the
        // whole block, even across the wrap.
        while (looped.size() < 3 * once.size() + kMusicBlockBytes) {
            ASSERT_EQ(decodeMusicBlock(stream, block, kMusicBlockBytes), kMusicBlockBytes);
            looped.insert(looped.end(), block, block + kMusicBlockBytes);
        }
        EXPECT_FALSE(stream.ended);
        // Each pass must equal the single decode byte for byte; a gap or a lost sample at any wrap
        // shifts every later pass and fails the comparison.
        for (size_t start = 0; start + once.size() <= looped.size(); start += once.size()) {
            ASSERT_EQ(memcmp(looped.data() + start, once.data(), once.size()), 0) << "pass from byte " << start;
        }
        releaseMusic(handle);
    }
}

TEST_F(MusicWithDevice, EmptyTrackEndsInsteadOfSpinning) {
    // Zero frames: a valid file that holds no audio.
    const unsigned int handle = createFrom(encodeOgg(2, 44100, 0));
    ASSERT_NE(handle, 0u);
    MusicStream& stream = *gMusicStreams[handle];
    // Playing fills the whole ring with empty buffers and marks the stream ended at once instead
    // of decoding forever.
    playMusic(handle);
    EXPECT_TRUE(stream.ended);
    EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), kMusicBufferCount);
    for (unsigned int buffer : stream.buffers) {
        EXPECT_EQ(bufferInt(buffer, AL_SIZE), 0);
    }
    // Gives the source time to run through its empty queue; the update must then leave it stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    updateMusicStreams();
    EXPECT_TRUE(stream.ended);
    EXPECT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_STOPPED);   // played out, not restarted
}

TEST_F(MusicWithDevice, TrackThatCannotBeReopenedEndsAfterItsLastSample) {
    const std::vector<unsigned char> file = encodeOgg(2, 44100, 1000);
    const std::vector<char> once = decodeOnce(file);
    {
        const unsigned int handle = createFrom(file);
        MusicStream& stream = *gMusicStreams[handle];
        stream.loop = true;
        memset(stream.data, 0, 4);   // the open decoder has read the headers; a new one cannot
        char block[kMusicBlockBytes];
        testing::internal::CaptureStderr();
        // With loop on, the end of the pass tries to reopen the decoder, which fails on the
        // damaged start; the call returns just the one pass of 4000 bytes.
        EXPECT_EQ(decodeMusicBlock(stream, block, kMusicBlockBytes), int(once.size()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "input does not appear to be in an ogg bitstream\n");
        EXPECT_TRUE(stream.ended);
        EXPECT_FALSE(stream.decoderOpen);
        EXPECT_EQ(memcmp(block, once.data(), once.size()), 0);
        // Once ended, further calls return nothing.
        EXPECT_EQ(decodeMusicBlock(stream, block, kMusicBlockBytes), 0);
        releaseMusic(handle);
    }

    // Played: one pass is queued, then the track plays out and is not started over.
    const unsigned int handle = createFrom(file);
    MusicStream& stream = *gMusicStreams[handle];
    memset(stream.data, 0, 4);
    testing::internal::CaptureStderr();
    // playMusic turns looping on, so the same failed reopen happens here; its message is
    // discarded.
    playMusic(handle);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stream.ended);
    // The first buffer holds the single pass and the next one nothing.
    EXPECT_EQ(bufferInt(stream.buffers[0], AL_SIZE), int(once.size()));
    EXPECT_EQ(bufferInt(stream.buffers[1], AL_SIZE), 0);
    // Waits up to two seconds for the null device to play the pass out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (sourceInt(handle, AL_SOURCE_STATE) != AL_STOPPED && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_STOPPED);
    // Several updates on a stopped, ended stream must not restart it, although its state stays
    // MusicPlaying.
    for (int step = 0; step < 3; ++step) {
        updateMusicStreams();
    }
    EXPECT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(stream.state, MusicPlaying);
    // Left as it played out: its queue is neither refilled (with nothing) nor started again.
    EXPECT_EQ(bufferInt(stream.buffers[0], AL_SIZE), int(once.size()));
}

TEST_F(MusicWithDevice, DamagedPagesNeverYieldANegativeOrOversizedBlock) {
    // 40000 stereo frames give many audio pages, so a byte 70% of the way into the file lies well
    // past the headers.
    const std::vector<unsigned char> clean = encodeOgg(2, 44100, 40000);
    const std::vector<char> once = decodeOnce(clean);
    std::vector<unsigned char> damaged = clean;
    damaged[damaged.size() * 7 / 10] ^= 0x5A;   // one audio page fails its checksum: a hole
    const unsigned int handle = createFrom(damaged);
    ASSERT_NE(handle, 0u);
    MusicStream& stream = *gMusicStreams[handle];
    char block[kMusicBlockBytes];
    size_t total = 0;
    // Capped at 1000 blocks so a stream that never ends fails instead of hanging; each block must
    // lie in 0..kMusicBlockBytes.
    for (int blocks = 0; !stream.ended && blocks < 1000; ++blocks) {
        const int n = decodeMusicBlock(stream, block, kMusicBlockBytes);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, kMusicBlockBytes);
        total += size_t(n);
    }
    EXPECT_TRUE(stream.ended);
    // The hole loses samples, so the damaged track decodes to fewer bytes than the clean one, yet
    // it still ends.
    EXPECT_LT(total, once.size());
}

// ---------------------------------------------------------------- the ring on a real source

TEST_F(MusicWithDevice, PlayFillsTheRingWithFullBuffersOfTheTracksFormat) {
    struct Case {
        int channels;
        long rate;
    };
    const Case cases[] = {{1, 22050}, {2, 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch");
        // At 1000 frames one pass is shorter than the ring, so full buffers show that looping
        // wraps inside a buffer.
        const unsigned int handle = createFrom(encodeOgg(c.channels, c.rate, 1000));
        playMusic(handle);
        const MusicStream& stream = *gMusicStreams[handle];
        EXPECT_EQ(stream.state, MusicPlaying);
        // playMusic switches looping on, though creation leaves it off.
        EXPECT_TRUE(stream.loop);
        EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), kMusicBufferCount);
        EXPECT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_PLAYING);
        for (unsigned int buffer : stream.buffers) {
            // A mono track is uploaded as mono, so it plays at its own speed.
            EXPECT_EQ(bufferInt(buffer, AL_CHANNELS), c.channels);
            EXPECT_EQ(bufferInt(buffer, AL_BITS), 16);
            EXPECT_EQ(bufferInt(buffer, AL_FREQUENCY), c.rate);
            EXPECT_EQ(bufferInt(buffer, AL_SIZE), kMusicBlockBytes);
        }
    }
}

TEST_F(MusicWithDevice, UpdateRefillsTheBuffersTheSourceHasPlayed) {
    const unsigned int handle = createFrom(encodeOgg(2, 44100, 20000));
    playMusic(handle);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Waits up to three seconds until the source has used up at least two buffers.
    while (sourceInt(handle, AL_BUFFERS_PROCESSED) < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(sourceInt(handle, AL_BUFFERS_PROCESSED), 2);
    // The decoder's position before the update; it must move once the refill decodes new blocks.
    const ogg_int64_t before = ov_pcm_tell(&gMusicStreams[handle]->decoder);
    updateMusicStreams();
    EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), kMusicBufferCount);
    // Less than two rather than zero, since the source may finish another buffer between the
    // update and this query.
    EXPECT_LT(sourceInt(handle, AL_BUFFERS_PROCESSED), 2);
    EXPECT_NE(ov_pcm_tell(&gMusicStreams[handle]->decoder), before);
    EXPECT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(MusicWithDevice, AStallThatDrainsTheRingIsRecoveredByTheNextUpdate) {
    // 96 kHz stereo: the ring holds about 0.68 s.
    const unsigned int handle = createFrom(encodeOgg(2, 96000, 5000));
    playMusic(handle);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    // No update runs while waiting, so the ring drains and the source stops by itself.
    while (sourceInt(handle, AL_SOURCE_STATE) != AL_STOPPED && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_STOPPED);
    // A single update must refill every buffer and restart the stopped source.
    updateMusicStreams();
    EXPECT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), kMusicBufferCount);
    EXPECT_EQ(sourceInt(handle, AL_BUFFERS_PROCESSED), 0);
}

TEST_F(MusicWithDevice, StopEmptiesTheQueueAndTheNextPlayStartsFromTheBeginning) {
    const int frames = 20000;
    const unsigned int handle = createFrom(encodeOgg(2, 44100, frames));
    MusicStream& stream = *gMusicStreams[handle];
    playMusic(handle);
    // Four bytes per stereo 16-bit frame. Filling the ring decodes this many frames, wrapping as
    // it loops, so the decoder ends at framesPerRing % frames; a ring of, say, 50000 frames would
    // leave it at 10000.
    const int framesPerRing = kMusicBufferCount * kMusicBlockBytes / 4;
    EXPECT_EQ(ov_pcm_tell(&stream.decoder), framesPerRing % frames);

    // Stop unqueues every buffer and rewinds the decoder to frame 0.
    stopMusic(handle);
    EXPECT_EQ(stream.state, MusicStopped);
    EXPECT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(ov_pcm_tell(&stream.decoder), 0);
    updateMusicStreams();   // a stopped track is left alone
    EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), 0);

    // Starting again from frame 0 lands at the same position as the first play.
    playMusic(handle);
    EXPECT_EQ(ov_pcm_tell(&stream.decoder), framesPerRing % frames);
    EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), kMusicBufferCount);
    EXPECT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_PLAYING);

    playMusic(handle);   // already playing: the queue is not refilled
    EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), kMusicBufferCount);
    EXPECT_EQ(ov_pcm_tell(&stream.decoder), framesPerRing % frames);
}

TEST_F(MusicWithDevice, TwoTracksPlayAtOnceWithTheirOwnGain) {
    const unsigned int first = createFrom(encodeOgg(2, 44100, 5000));
    const unsigned int second = createFrom(encodeOgg(1, 44100, 7000));
    playMusic(first);
    playMusic(second);
    // The gain is set on the OpenAL source directly; the update must leave it alone.
    alSourcef(first, AL_GAIN, 0.3f);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    updateMusicStreams();
    for (unsigned int handle : {first, second}) {
        EXPECT_EQ(sourceInt(handle, AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_EQ(sourceInt(handle, AL_BUFFERS_QUEUED), kMusicBufferCount);
    }
    ALfloat gain = 0.0f;
    alGetSourcef(first, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.3f);
}

TEST_F(MusicWithDevice, ReleaseDeletesSourceAndEveryBuffer) {
    const unsigned int handle = createFrom(encodeOgg(2, 44100, 5000));
    // The buffer names are copied first, since the stream entry is gone after release.
    std::vector<unsigned int> buffers(std::begin(gMusicStreams[handle]->buffers), std::end(gMusicStreams[handle]->buffers));
    playMusic(handle);
    releaseMusic(handle);
    EXPECT_TRUE(gMusicStreams.empty());
    EXPECT_FALSE(alIsSource(handle));
    for (unsigned int buffer : buffers) {
        EXPECT_FALSE(alIsBuffer(buffer));   // queued buffers are freed too
    }
    releaseMusic(handle);   // an unknown handle is ignored
    // Handle 0 is the refusal value; play and stop on it do nothing.
    playMusic(0);
    stopMusic(0);
}

} // namespace

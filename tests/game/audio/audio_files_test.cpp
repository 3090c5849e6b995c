// The packaged sounds and the music, checked by numbers: each decodes, lasts as long as
// its use allows, peaks where the mix wants it, and the track's end runs into its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "scripts/audio/music_player.h"
#include "scripts/audio/sfx_player.h"

namespace {

// Decodes the packaged clips through AudioStream and holds the samples to numeric limits, taking
// the file names from SfxPlayer::PATHS and MusicPlayer::TRACK_PATH. peak_db turns the loudest
// sample of a stream into decibels below full scale, which the effect table and the music test
// compare with their ranges. The other tests check the buffer's memory, compare decoding from
// memory with decoding from a path, and feed in data that must be refused with an empty result and
// a logged error. The tests share no state, so their order does not matter.
double peak_db(const engine::AudioStream& s) {
    int peak = 0;
    // Widening to int first matters for -32768, whose absolute value does not fit in int16_t.
    for (int16_t v : s.pcm) peak = std::max(peak, std::abs(int(v)));
    // A peak of 23198 gives 20 * log10(0.708), about -3 dB. Pure silence gives minus infinity,
    // which fails the range checks.
    return 20 * std::log10(peak / 32768.0);
}

struct Expect {
    const char* key;
    double min_seconds, max_seconds;
};

}  // namespace

TEST(AudioFiles, EveryEffectDecodesWithItsLengthAndPeak) {
    const Expect table[] = {
        {"click", 0.03, 0.12},     {"clear", 0.08, 0.25}, {"combo_reward", 0.4, 1.0}, {"line_cat", 0.3, 0.8},
        {"rainbow_cat", 0.6, 1.5}, {"cube", 0.15, 0.5},   {"ice", 0.2, 0.7},          {"win", 1.0, 2.5},
        {"lose", 0.8, 2.0},        {"score", 0.1, 0.4},   {"goal", 0.3, 0.8},
    };
    // The table's keys are distinct, so equal counts together with the lookups by key below leave
    // no effect unchecked.
    ASSERT_EQ(std::size(table), SfxPlayer::PATHS.size());
    for (const Expect& e : table) {
        SCOPED_TRACE(e.key);
        auto stream = engine::AudioStream::load_ogg(SfxPlayer::PATHS.at(e.key));
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->rate, 44100);
        EXPECT_GE(stream->length_seconds(), e.min_seconds);
        EXPECT_LE(stream->length_seconds(), e.max_seconds);
        EXPECT_NEAR(peak_db(*stream), -3.0, 1.0);
        EXPECT_FALSE(stream->loop);
    }
}

TEST(AudioFiles, ADecodedFileHoldsNoMoreMemoryThanItsSound) {
    std::vector<std::string> paths{MusicPlayer::TRACK_PATH};
    for (const auto& [key, path] : SfxPlayer::PATHS) paths.push_back(path);
    for (const std::string& path : paths) {
        auto stream = engine::AudioStream::load_ogg(path);
        ASSERT_TRUE(stream) << path;
        // A vector that grew while decoding can keep spare capacity, which would stay allocated as
        // long as the stream lives.
        EXPECT_EQ(stream->pcm.capacity(), stream->pcm.size()) << path;
    }
}

TEST(AudioFiles, TheMusicIsAQuieterStereoLoopThatJoinsWithoutAClick) {
    auto track = engine::AudioStream::load_ogg(MusicPlayer::TRACK_PATH);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->channels, 2);
    EXPECT_GE(track->length_seconds(), 40.0);
    EXPECT_LE(track->length_seconds(), 70.0);
    EXPECT_LT(peak_db(*track), -4.5);  // under the effects' -3 dBFS
    EXPECT_GT(peak_db(*track), -9.0);

    // The jump from the last frame to the first must look like any step inside the track.
    size_t n = track->frame_count();
    for (int c = 0; c < 2; ++c) {
        float biggest_inner_step = 0;
        for (size_t i = 1; i < n; ++i)
            biggest_inner_step = std::max(biggest_inner_step, std::abs(track->sample(i, c) - track->sample(i - 1, c)));
        float join = std::abs(track->sample(0, c) - track->sample(n - 1, c));
        // With a largest inner step of 0.2, the step across the join must stay under 0.05.
        EXPECT_LT(join, 0.25f * biggest_inner_step) << "channel " << c;
        // Sound is going on across the join: it is a loop, not silence on both sides.
        float around = 0;
        // The subtraction is unsigned and needs at least 2000 frames, which a track of 40 seconds
        // far exceeds.
        for (size_t i = n - 2000; i < n; ++i) around = std::max(around, std::abs(track->sample(i, c)));
        EXPECT_GT(around, 0.01f);
    }
}

TEST(AudioFiles, BytesDecodeLikeTheFile) {
    auto bytes = engine::read_binary_file(SfxPlayer::PATHS.at("win"));
    ASSERT_TRUE(bytes);
    // Pointer and length go in together, so zero bytes within the Ogg data do not end it early.
    auto from_bytes = engine::AudioStream::decode_ogg({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    auto from_file = engine::AudioStream::load_ogg(SfxPlayer::PATHS.at("win"));
    ASSERT_TRUE(from_bytes && from_file);
    EXPECT_EQ(from_bytes->pcm, from_file->pcm);
    EXPECT_EQ(from_bytes->channels, 1);
}

TEST(AudioFiles, WhatIsNotOggVorbisGivesNothingAndALogLine) {
    auto bytes = engine::read_binary_file(SfxPlayer::PATHS.at("goal"));
    ASSERT_TRUE(bytes);
    std::string cut(reinterpret_cast<const char*>(bytes->data()), 200);  // the headers break off
    const std::string cases[] = {"", "not a sound at all", std::string(4096, '\0'), cut};
    for (const std::string& data : cases) {
        // Each case gets its own capture, so an error logged for one input cannot satisfy the
        // check for the next.
        engine::LogCapture log;
        EXPECT_FALSE(engine::AudioStream::decode_ogg(data));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "AudioStream.decode_ogg"));
    }
    engine::LogCapture log;
    EXPECT_FALSE(engine::AudioStream::load_ogg("assets/sfx/no_such_sound.ogg"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no_such_sound.ogg"));
}

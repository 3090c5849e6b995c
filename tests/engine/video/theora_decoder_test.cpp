// Real Theora made here by the encoder, read back by the engine's decoder.
#include "engine/video/theora_decoder.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstring>

#include "engine/base/log.h"
#include "tests/support/video_fixture.h"

namespace {

using video_test::channel_gap;
using video_test::encode;
using video_test::solid;

// Encodes pictures made in the test to Theora in memory, gives the bytes to TheoraDecoder and
// compares pixels of the decoded frames with those that went in. from_bytes() yields a decoder or
// nothing, advance() steps to the next frame and returns false at the end, and convert() writes
// the current frame into an image the caller keeps; the tests call advance() before each
// convert(). Compression loses detail, so colours are compared by their gap and not for equality.
// The later tests turn to foreign streams, bytes that are no video, and damaged files.
constexpr int TOLERANCE = 10;  // per channel, out of 255: 4:2:0 and studio-range rounding

// The name serves only to label failures.
struct Colour {
    const char* name;
    engine::Rgba8 rgba;
};
const Colour COLOURS[] = {
    {"black", {0, 0, 0, 255}},     {"white", {255, 255, 255, 255}}, {"red", {230, 40, 40, 255}},
    {"green", {40, 200, 70, 255}}, {"blue", {40, 70, 220, 255}},    {"cream", {255, 247, 232, 255}},
    {"brown", {107, 74, 63, 255}}, {"gold", {242, 178, 51, 255}},
};

TEST(TheoraDecoder, SolidFramesComeBackInOrderAndColour) {
    std::vector<engine::Image> frames;
    for (const auto& c : COLOURS) frames.push_back(solid(40, 24, c.rgba));  // not whole macroblocks
    auto decoder = engine::TheoraDecoder::from_bytes(encode(frames, 12));
    ASSERT_TRUE(decoder);
    // Theora codes whole macroblocks of 16 by 16, so this picture is stored as 48 by 32; the
    // decoder must report and return the visible part.
    EXPECT_EQ(decoder->width(), 40);
    EXPECT_EQ(decoder->height(), 24);
    EXPECT_DOUBLE_EQ(decoder->frame_duration(), 1.0 / 12);
    // One image is reused for all frames, so each conversion has to overwrite the one before.
    engine::Image out;
    for (const auto& c : COLOURS) {
        ASSERT_TRUE(decoder->advance()) << c.name;
        decoder->convert(out);
        ASSERT_EQ(out.width(), 40);
        ASSERT_EQ(out.height(), 24);
        for (auto [x, y] : {std::pair{0, 0}, {20, 12}, {39, 23}}) {
            EXPECT_LE(channel_gap(out.pixel(x, y), c.rgba), TOLERANCE) << c.name << " at " << x << "," << y;
            EXPECT_EQ(out.pixel(x, y).a, 255);
        }
    }
    // Eight frames went in, so the ninth step must report the end.
    EXPECT_FALSE(decoder->advance());
}

// Orientation and crop: four quadrants of a picture that is not whole macroblocks.
TEST(TheoraDecoder, QuadrantsStayWhereTheyWere) {
    // Order is top left, top right, bottom left, bottom right. The pixel at (45, 6) is in the
    // upper half and the right half, so its index is 0 * 2 + 1 = 1, green.
    const engine::Rgba8 corner[4] = {{230, 40, 40, 255}, {40, 200, 70, 255}, {40, 70, 220, 255}, {250, 250, 250, 255}};
    engine::Image picture(52, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 52; ++x) picture.set_pixel(x, y, corner[(y >= 18) * 2 + (x >= 26)]);
    auto decoder = engine::TheoraDecoder::from_bytes(encode({picture}, 24));
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->advance());
    engine::Image out;
    decoder->convert(out);
    ASSERT_EQ(out.width(), 52);
    ASSERT_EQ(out.height(), 36);
    // The probes stay clear of the borders at x = 26 and y = 18, where lossy coding and shared
    // chroma mix neighbouring colours. An upside-down picture would show blue at (6, 6).
    const std::pair<int, int> probes[4] = {{6, 6}, {45, 6}, {6, 29}, {45, 29}};
    for (int q = 0; q < 4; ++q)
        EXPECT_LE(channel_gap(out.pixel(probes[q].first, probes[q].second), corner[q]), TOLERANCE) << "quadrant " << q;
}

TEST(TheoraDecoder, RewindStartsAgainAtTheFirstFrame) {
    const engine::Rgba8 red{230, 40, 40, 255}, blue{40, 70, 220, 255};
    auto decoder = engine::TheoraDecoder::from_bytes(encode({solid(32, 32, red), solid(32, 32, blue)}, 24));
    ASSERT_TRUE(decoder);
    // Runs past the last frame first, so rewind() also has to undo the end of the stream.
    while (decoder->advance()) {}
    ASSERT_TRUE(decoder->rewind());
    ASSERT_TRUE(decoder->advance());
    engine::Image out;
    decoder->convert(out);
    EXPECT_LE(channel_gap(out.pixel(16, 16), red), TOLERANCE);
}

// Longer than one key-frame interval, so predicted frames and a second key frame are read.
TEST(TheoraDecoder, ManyFramesOfAMovingPictureAllDecode) {
    std::vector<engine::Image> frames;
    for (int i = 0; i < 80; ++i) {
        engine::Image frame(64, 48, {20, 20, 60, 255});
        // The square's left edge is i % 40, at most 39, so its last column is at most 58 and stays
        // inside the 64. At frame 40 it jumps back to the left edge.
        for (int y = 10; y < 30; ++y)
            for (int x = i % 40; x < i % 40 + 20; ++x) frame.set_pixel(x, y, {250, 220, 60, 255});
        frames.push_back(frame);
    }
    auto decoder = engine::TheoraDecoder::from_bytes(encode(frames, 30));
    ASSERT_TRUE(decoder);
    int count = 0;
    engine::Image out;
    while (decoder->advance()) {
        decoder->convert(out);
        // The middle of the square in this frame: count 45 gives 45 % 40 + 10 = 15, within columns
        // 5 to 24. A frame out of order would mostly miss it. Predicted frames can carry errors
        // on, and the bound below is twice the usual.
        int square_x = count % 40 + 10;
        EXPECT_LE(channel_gap(out.pixel(square_x, 20), {250, 220, 60, 255}), TOLERANCE * 2) << "frame " << count;
        ++count;
    }
    EXPECT_EQ(count, 80);
}

// Pages of another logical stream (its own first page ahead of the video's, one more later)
// are passed over.
TEST(TheoraDecoder, AnotherStreamInTheFileIsSkipped) {
    ogg_stream_state other;
    // The number is the stream's serial, by which Ogg tells the pages of one logical stream from
    // another's.
    ogg_stream_init(&other, 77);
    // Wraps one text as a packet and returns the bytes of its pages. Both calls feed the same
    // stream state, so the call for the first page has to come first.
    auto page_of = [&](const char* text, bool first) {
        ogg_packet packet{};
        // libogg's field is not const, but the packet's data is copied and not written to, so a
        // string literal will do.
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(text));
        packet.bytes = long(std::strlen(text));
        packet.b_o_s = first;
        packet.packetno = first ? 0 : 1;
        ogg_stream_packetin(&other, &packet);
        ogg_page page;
        std::vector<uint8_t> bytes;
        // Flushing forces out a page even for so small a packet. The page points into the stream's
        // own buffers, so its bytes are copied before the next libogg call.
        while (ogg_stream_flush(&other, &page)) {
            bytes.insert(bytes.end(), page.header, page.header + page.header_len);
            bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        }
        return bytes;
    };
    const engine::Rgba8 red{230, 40, 40, 255}, blue{40, 70, 220, 255};
    // A Theora stream opens with a byte 0x80 and the word theora; this packet does not, so the
    // decoder must go on to the next stream's first page.
    std::vector<uint8_t> file = page_of("\x01sound header, not a picture", true);
    const auto video = encode({solid(32, 32, red), solid(32, 32, blue)}, 24);
    file.insert(file.end(), video.begin(), video.end());
    const auto later = page_of("sound data", false);
    file.insert(file.end(), later.begin(), later.end());
    // Frees the stream's buffers, so page_of must not be called after this; file holds its own
    // copies.
    ogg_stream_clear(&other);

    auto decoder = engine::TheoraDecoder::from_bytes(file);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->width(), 32);
    engine::Image out;
    for (auto colour : {red, blue}) {
        ASSERT_TRUE(decoder->advance());
        decoder->convert(out);
        EXPECT_LE(channel_gap(out.pixel(16, 16), colour), TOLERANCE);
    }
    EXPECT_FALSE(decoder->advance());
}

TEST(TheoraDecoder, FilesThatAreNoTheoraVideoOpenAsNothing) {
    const std::string text = "OggS is how it starts, but this is only text";
    const std::vector<uint8_t> headers_only = [] {
        auto bytes = encode({solid(32, 32, {1, 2, 3, 255})}, 24);
        bytes.resize(60);  // inside the first page
        return bytes;
    }();
    const std::vector<std::vector<uint8_t>> broken = {
        {},
        std::vector<uint8_t>(text.begin(), text.end()),
        std::vector<uint8_t>(5000, 0xAB),
        headers_only,
    };
    for (size_t i = 0; i < broken.size(); ++i)
        EXPECT_FALSE(engine::TheoraDecoder::from_bytes(broken[i])) << "case " << i;
}

TEST(TheoraDecoder, AMissingFileIsLoggedByName) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::TheoraDecoder::open("/nonexistent/intro.ogv"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "TheoraDecoder.open"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "/nonexistent/intro.ogv"));
}

// A file cut short or damaged after its headers plays what it can and then ends.
TEST(TheoraDecoder, DamagedFramesEndThePlaybackEarly) {
    art::TheoraEncoder empty;
    ASSERT_TRUE(empty.begin({.width = 64, .height = 48, .fps = 24, .quality = 63}));
    // A file without frames is headers only, so its length is taken as the place where frame data
    // begins in the longer file.
    const size_t headers = empty.finish().size();
    std::vector<engine::Image> frames;
    for (int i = 0; i < 40; ++i) {
        engine::Image frame(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                frame.set_pixel(x, y, {uint8_t(x * 4 + i), uint8_t(y * 5), uint8_t((x * y + i * 9) % 256), 255});
        frames.push_back(frame);
    }
    const auto whole = encode(frames, 24);
    ASSERT_GT(whole.size(), headers + 1000);
    auto cut = whole;
    // Keeps the headers and two thirds of what follows: with 3000 bytes of headers in a file of
    // 9000, 7000 would stay.
    cut.resize(headers + (whole.size() - headers) * 2 / 3);
    auto scrambled = whole;
    // Starts halfway through the frame data and changes every seventh byte, leaving the headers
    // and the earlier frames as they were.
    for (size_t i = headers + (whole.size() - headers) / 2; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
    for (const auto* bytes : {&cut, &scrambled}) {
        engine::LogCapture quiet;
        auto decoder = engine::TheoraDecoder::from_bytes(*bytes);
        ASSERT_TRUE(decoder);
        int count = 0;
        engine::Image out;
        // The limit ends the loop even if advance() kept returning true; the count would then fail
        // the upper check below.
        while (decoder->advance() && count < 100) {
            decoder->convert(out);
            ++count;
        }
        EXPECT_GT(count, 5);
        EXPECT_LT(count, 40);
    }
}

}  // namespace

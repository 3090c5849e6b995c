/*
 * Converts RGBA pictures to 4:2:0 planes, compresses them with the Theora encoder and gathers the
 * resulting Ogg pages in one byte vector. begin builds a new Codec and writes the header pages,
 * add_frame submits the picture kept from the previous call before storing its own, and finish
 * submits the last one and hands the bytes over. They share _codec, which is null unless a video
 * is under way, and _out, which grows page by page.
 */
#include "tools/art_kit/theora_encoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>

#include "engine/base/log.h"

namespace art {

namespace {

constexpr int MACROBLOCK = 16;  // Theora frames are whole macroblocks; the picture is cropped

uint8_t clamp_byte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// Studio-range BT.601, 8-bit fixed point.
uint8_t luma(const uint8_t* p) { return clamp_byte(16 + ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8)); }
// The chroma sums stay signed and unscaled so that store can add several before dividing by 256
// once. The weights in each add up to zero, so a grey pixel gives 0 and ends at the neutral value
// 128.
int cb_sum(const uint8_t* p) { return -38 * p[0] - 74 * p[1] + 112 * p[2]; }
int cr_sum(const uint8_t* p) { return 112 * p[0] - 94 * p[1] - 18 * p[2]; }

// Copies at once, because the page points into memory owned by the Ogg stream, which later calls
// on that stream may reuse.
void append_page(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// Owns the library state of one video. The destructor clears the stream, so ogg_stream_init must
// have run before a Codec is dropped; begin calls it ahead of any return that would do so.
struct TheoraEncoder::Codec {
    th_info info;
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state stream;
    std::vector<uint8_t> planes[3];  // the frame waiting to be submitted
    bool pending = false;

    Codec() { th_info_init(&info); }
    ~Codec() {
        if (encoder) th_encode_free(encoder);
        th_info_clear(&info);
        ogg_stream_clear(&stream);
    }
    // Chroma planes have half the size in both directions. Frame sides are multiples of 16, so the
    // halving is exact: 1088 gives 544.
    int plane_width(int plane) const { return int(info.frame_width) >> (plane ? 1 : 0); }
    int plane_height(int plane) const { return int(info.frame_height) >> (plane ? 1 : 0); }
    void store(const engine::Image& picture);
};

void TheoraEncoder::Codec::store(const engine::Image& picture) {
    // Refilling with 128 gives the padding beyond the picture a defined value. For a 1080 wide
    // picture in a 1088 wide frame, columns 1080 to 1087 keep it.
    for (int plane = 0; plane < 3; ++plane) planes[plane].assign(size_t(plane_width(plane) * plane_height(plane)), 128);
    const int w = picture.width(), h = picture.height();
    const size_t luma_stride = size_t(plane_width(0)), chroma_stride = size_t(plane_width(1));
    // One chroma sample per 2x2 block, the average of the (up to four) pixels it covers.
    for (int cy = 0; cy < (h + 1) / 2; ++cy)
        for (int cx = 0; cx < (w + 1) / 2; ++cx) {
            // n counts the pixels really covered: 4 inside, 2 along an odd edge, 1 in an odd
            // corner. The loop bounds keep it above zero, so the divisions below hold.
            int cb = 0, cr = 0, n = 0;
            for (int y = cy * 2; y < std::min(h, cy * 2 + 2); ++y)
                for (int x = cx * 2; x < std::min(w, cx * 2 + 2); ++x, ++n) {
                    // Alpha, the fourth byte, is not read: a transparent pixel is encoded by its
                    // colour values.
                    const uint8_t* p = picture.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
                    planes[0][size_t(y) * luma_stride + size_t(x)] = luma(p);
                    cb += cb_sum(p);
                    cr += cr_sum(p);
                }
            size_t at = size_t(cy) * chroma_stride + size_t(cx);
            // Pure red sums to -38 * 255 = -9690 here; adding 128 and dividing by 256 gives -37,
            // so the sample is 91.
            planes[1][at] = clamp_byte(128 + (cb / n + 128) / 256);
            planes[2][at] = clamp_byte(128 + (cr / n + 128) / 256);
        }
    pending = true;
}

TheoraEncoder::TheoraEncoder() = default;
TheoraEncoder::~TheoraEncoder() = default;

// Discards any unfinished video first. _codec is set only at the very end, so after a failed begin
// add_frame refuses pictures and finish returns nothing.
bool TheoraEncoder::begin(const TheoraEncoderConfig& config) {
    _codec.reset();
    _out.clear();
    _frames = 0;
    if (config.width <= 0 || config.height <= 0 || config.fps <= 0) {
        engine::log_error("TheoraEncoder.begin: bad size %dx%d at %d fps", config.width, config.height, config.fps);
        return false;
    }
    auto codec = std::make_unique<Codec>();
    th_info& info = codec->info;
    // Rounds up to whole macroblocks: 1080 becomes 68 * 16 = 1088, while 1920 is already a
    // multiple and stays.
    info.frame_width = unsigned((config.width + MACROBLOCK - 1) / MACROBLOCK * MACROBLOCK);
    info.frame_height = unsigned((config.height + MACROBLOCK - 1) / MACROBLOCK * MACROBLOCK);
    info.pic_width = unsigned(config.width);
    info.pic_height = unsigned(config.height);
    info.pic_x = info.pic_y = 0;
    info.fps_numerator = unsigned(config.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // With no target bitrate the encoder goes by the quality value below.
    info.target_bitrate = 0;
    info.quality = std::clamp(config.quality, 0, 63);
    // A constant serial number is enough, as the file holds a single logical stream.
    ogg_stream_init(&codec->stream, 1);
    codec->encoder = th_encode_alloc(&info);
    if (!codec->encoder) {
        engine::log_error("TheoraEncoder.begin: the encoder refused %dx%d", config.width, config.height);
        return false;
    }
    // Zero or a negative interval becomes 1, which makes every frame a key frame.
    ogg_uint32_t interval = ogg_uint32_t(std::max(1, config.keyframe_interval));
    th_encode_ctl(codec->encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));
    // The first header goes alone on the first page, as Ogg readers expect.
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    for (bool first = true; th_encode_flushheader(codec->encoder, &comment, &packet) > 0; first = false) {
        ogg_stream_packetin(&codec->stream, &packet);
        if (first)
            while (ogg_stream_flush(&codec->stream, &page)) append_page(_out, page);
    }
    // The flush after this closes the page of the remaining headers, so that video data starts on
    // a fresh page.
    th_comment_clear(&comment);
    while (ogg_stream_flush(&codec->stream, &page)) append_page(_out, page);
    _codec = std::move(codec);
    return true;
}

// Once the size fits, a false return concerns the previous picture, and the one passed in has not
// been stored.
bool TheoraEncoder::add_frame(const engine::Image& picture) {
    if (!_codec || picture.width() != int(_codec->info.pic_width) || picture.height() != int(_codec->info.pic_height)) {
        engine::log_error("TheoraEncoder.add_frame: a %dx%d frame does not fit", picture.width(), picture.height());
        return false;
    }
    // A frame is held back until the next one arrives, so the last can be marked as the end.
    if (_codec->pending && !submit(false)) return false;
    _codec->store(picture);
    return true;
}

// Needs a live _codec with a stored picture; both callers check pending first.
bool TheoraEncoder::submit(bool last) {
    Codec& c = *_codec;
    th_ycbcr_buffer buffer;
    for (int plane = 0; plane < 3; ++plane)
        buffer[plane] = {c.plane_width(plane), c.plane_height(plane), c.plane_width(plane), c.planes[plane].data()};
    // Cleared before encoding, so a refused picture is not submitted a second time by finish.
    c.pending = false;
    if (th_encode_ycbcr_in(c.encoder, buffer) != 0) {
        engine::log_error("TheoraEncoder.submit: frame %d refused", _frames);
        return false;
    }
    // The last flag lets the encoder mark its final packet as the end of the stream, which must
    // happen while packets are being taken out.
    ogg_packet packet;
    while (th_encode_packetout(c.encoder, last ? 1 : 0, &packet) > 0) ogg_stream_packetin(&c.stream, &packet);
    ogg_page page;
    while (ogg_stream_pageout(&c.stream, &page)) append_page(_out, page);
    // Counts submitted pictures, so frame_count is one behind the accepted add_frame calls while a
    // picture waits.
    ++_frames;
    return true;
}

// The flush forces out a page that is only partly filled, which pageout in submit may leave
// behind. Afterwards _codec is null, so a second call returns an empty vector.
std::vector<uint8_t> TheoraEncoder::finish() {
    if (!_codec) return {};
    if (_codec->pending) submit(true);
    ogg_page page;
    while (ogg_stream_flush(&_codec->stream, &page)) append_page(_out, page);
    _codec.reset();
    return std::move(_out);
}

}  // namespace art

/*
 * Decodes the Theora video stream of an Ogg file held entirely in memory. Opening builds a Codec,
 * which feeds the bytes to the Ogg reader, finds the video stream and parses its headers. After
 * that, each advance() pulls one packet and decodes it into Y'CbCr planes, and convert() turns the
 * latest planes into an RGBA image. Rewinding throws the Codec away and starts again from the
 * first byte. The advance and convert calls need a start that succeeded.
 */
#include "engine/video/theora_decoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>

#include "engine/base/file_util.h"
#include "engine/base/log.h"

namespace engine {

namespace {

constexpr size_t READ_CHUNK = 16384;  // bytes handed to the Ogg reader at a time
constexpr int THEORA_HEADERS = 3;

uint8_t clamp_byte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// Studio-range BT.601 Y'CbCr to RGB in 16.16 fixed point; the chroma terms are shared by the
// pixels of one chroma sample.
struct Chroma {
    // Each term already includes 32768, half of 1 << 16, so the later shift rounds to nearest;
    // put_pixel must not add it again. A neutral sample (128, 128) leaves just that half in all
    // three.
    int red, green, blue;
    Chroma(int cb, int cr)
        : red(104597 * (cr - 128) + 32768),
          green(-25675 * (cb - 128) - 53279 * (cr - 128) + 32768),
          blue(132201 * (cb - 128) + 32768) {}
};

// With neutral chroma, y = 16 gives 0 and y = 235 gives 255. Values outside the studio range
// overshoot, such as y = 255 giving 278, so the clamp is needed before narrowing to a byte.
void put_pixel(uint8_t* dst, int y, const Chroma& c) {
    int luma = (y - 16) * 76309;
    dst[0] = clamp_byte((luma + c.red) >> 16);
    dst[1] = clamp_byte((luma + c.green) >> 16);
    dst[2] = clamp_byte((luma + c.blue) >> 16);
    dst[3] = 255;
}

}  // namespace

struct TheoraDecoder::Codec {
    ogg_sync_state sync;
    ogg_stream_state stream;
    // True only while `stream` is initialised and belongs to the video; the destructor relies on
    // it.
    bool has_stream = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // Holds pointers into the decoder's own buffers, not copies, so the planes are valid only
    // until the next packet is decoded or the decoder is freed.
    th_ycbcr_buffer frame;
    // Refers to the owner's _bytes, which must stay alive and unchanged while this Codec reads.
    const std::vector<uint8_t>& bytes;
    size_t read = 0;  // bytes handed to the Ogg reader so far

    explicit Codec(const std::vector<uint8_t>& file) : bytes(file) {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    // Also runs after a failed header read, when decoder, setup and stream may not exist yet.
    ~Codec() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (has_stream) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    bool feed();
    bool next_page(ogg_page& page);
    bool next_packet(ogg_packet& packet);
    bool read_headers();
};

std::unique_ptr<TheoraDecoder> TheoraDecoder::open(const std::string& path) {
    auto bytes = read_binary_file(path);
    if (!bytes) {
        log_error("TheoraDecoder.open: cannot read %s", path.c_str());
        return nullptr;
    }
    auto decoder = from_bytes(std::move(*bytes));
    if (!decoder) log_error("TheoraDecoder.open: %s is not a playable Theora video", path.c_str());
    return decoder;
}

std::unique_ptr<TheoraDecoder> TheoraDecoder::from_bytes(std::vector<uint8_t> bytes) {
    std::unique_ptr<TheoraDecoder> decoder(new TheoraDecoder(std::move(bytes)));
    if (!decoder->start()) return nullptr;
    return decoder;
}

TheoraDecoder::TheoraDecoder(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}

TheoraDecoder::~TheoraDecoder() = default;

bool TheoraDecoder::rewind() { return start(); }

bool TheoraDecoder::start() {
    // A new Codec resets the reader, stream and decoder together, which is why rewind() can simply
    // call this.
    _codec = std::make_unique<Codec>(_bytes);
    _has_frame = false;
    if (!_codec->read_headers()) return false;
    const th_info& info = _codec->info;
    _width = int(info.pic_width);
    _height = int(info.pic_height);
    // Seconds per frame: 30000/1001 frames a second gives about 0.0334. A zero rate in the header
    // falls back to 1/30 instead of dividing by zero.
    _frame_duration = info.fps_numerator > 0 && info.fps_denominator > 0
                          ? double(info.fps_denominator) / info.fps_numerator
                          : 1.0 / 30;
    return _width > 0 && _height > 0;
}

// Returns false only once all bytes are handed over. A 40000 byte file goes in as 16384, 16384 and
// 7232.
bool TheoraDecoder::Codec::feed() {
    if (read >= bytes.size()) return false;
    size_t n = std::min(READ_CHUNK, bytes.size() - read);
    char* buffer = ogg_sync_buffer(&sync, long(n));
    std::memcpy(buffer, bytes.data() + read, n);
    ogg_sync_wrote(&sync, long(n));
    read += n;
    return true;
}

// The page points into the sync buffer, so it has to be passed to a stream before the next one is
// requested.
bool TheoraDecoder::Codec::next_page(ogg_page& page) {
    while (ogg_sync_pageout(&sync, &page) != 1)
        if (!feed()) return false;
    return true;
}

// Drains packets already assembled before reading more pages, since a page can hold several
// packets and a packet can span pages. Pages of other streams, such as audio, are dropped by
// serial number.
bool TheoraDecoder::Codec::next_packet(ogg_packet& packet) {
    for (;;) {
        int got = ogg_stream_packetout(&stream, &packet);
        if (got == 1) return true;
        if (got < 0) continue;  // a gap in the data: decode on from the next packet
        ogg_page page;
        if (!next_page(page)) return false;
        if (ogg_page_serialno(&page) == stream.serialno) ogg_stream_pagein(&stream, &page);
    }
}

bool TheoraDecoder::Codec::read_headers() {
    // The video is the stream whose first packet is a Theora header; the others are skipped.
    while (!has_stream) {
        ogg_page page;
        if (!next_page(page)) return false;
        // Only a page that begins a stream can carry the first header.
        if (!ogg_page_bos(&page)) continue;
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        if (ogg_stream_packetout(&stream, &packet) == 1 && th_decode_headerin(&info, &comment, &setup, &packet) > 0)
            has_stream = true;
        else ogg_stream_clear(&stream);
    }
    // Starts at 1 because the search above has consumed the first header.
    for (int header = 1; header < THEORA_HEADERS; ++header) {
        ogg_packet packet;
        if (!next_packet(packet) || th_decode_headerin(&info, &comment, &setup, &packet) <= 0) return false;
    }
    decoder = th_decode_alloc(&info, setup);
    return decoder != nullptr;
}

// False means either the end of the video or a broken packet; only the latter is logged.
bool TheoraDecoder::advance() {
    Codec& c = *_codec;
    ogg_packet packet;
    if (!c.next_packet(packet)) return false;
    int result = th_decode_packetin(c.decoder, &packet, nullptr);
    if (result < 0) {
        log_error("TheoraDecoder.advance: broken frame packet (%d)", result);
        return false;
    }
    // A duplicate frame repeats the last picture, which the decoder still holds.
    th_decode_ycbcr_out(c.decoder, c.frame);
    _has_frame = true;
    return true;
}

void TheoraDecoder::convert(Image& out) const {
    if (out.width() != _width || out.height() != _height) out = Image(_width, _height);
    // Before the first decoded frame the image gets its size but no picture, as the planes are not
    // filled in yet.
    if (!_has_frame) return;
    const th_info& info = _codec->info;
    const th_img_plane* planes = _codec->frame;
    int x_shift = (info.pixel_fmt & 1) ? 0 : 1;  // 4:2:0 and 4:2:2 halve the chroma columns
    int y_shift = (info.pixel_fmt & 2) ? 0 : 1;  // 4:2:0 halves the chroma rows
    uint8_t* dst = out.data();
    for (int y = 0; y < _height; ++y) {
        // The visible picture is a window in a larger coded frame. The offset is added before the
        // chroma shift: with pic_y = 3 and halved rows, the first line uses chroma row 1.
        int fy = int(info.pic_y) + y;
        const uint8_t* luma = planes[0].data + ptrdiff_t(fy) * planes[0].stride;
        const uint8_t* cb = planes[1].data + ptrdiff_t(fy >> y_shift) * planes[1].stride;
        const uint8_t* cr = planes[2].data + ptrdiff_t(fy >> y_shift) * planes[2].stride;
        // No real sample index is negative, so the first pixel of each row always loads its
        // chroma. With halved columns and no offset, pixels 0 and 1 then share sample 0.
        int sample = -1;
        Chroma chroma(128, 128);
        for (int x = 0; x < _width; ++x, dst += 4) {
            int fx = int(info.pic_x) + x;
            if (fx >> x_shift != sample) {
                sample = fx >> x_shift;
                chroma = Chroma(cb[sample], cr[sample]);
            }
            put_pixel(dst, luma[fx], chroma);
        }
    }
}

}  // namespace engine

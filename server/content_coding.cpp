/*
 * Inflates and compresses whole bodies held in memory, with zlib for gzip and the Brotli library
 * for br; the two public calls only pick the coder. Both inflaters decode through a stack buffer
 * of BUFFER_BYTES and hand each piece to one shared check, which appends it or ends the work at
 * the limit. Both compressors size the output for the worst case, code in one call and cut the
 * string to its real length. No state outlives a call.
 */
#include "server/content_coding.h"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <zlib.h>

#include <cstdint>
#include <memory>

namespace {

constexpr std::size_t BUFFER_BYTES = 16 * 1024;
constexpr int GZIP_WINDOW_BITS = 15 + 16;         // a gzip wrapper
constexpr int ANY_WRAPPER_WINDOW_BITS = 15 + 32;  // gzip or zlib, read from the header
constexpr int MEMORY_LEVEL = 8;

// Appends `size` bytes to the output while it stays within the limit.
bool take(ContentCoding::Inflated& out, const char* data, std::size_t size, std::size_t limit) {
    // Checked before the append, so the body never passes `limit`, though it may reach it exactly.
    // With a limit of 20000, a first piece of 16384 bytes fits; a second of 4000 would make 20384,
    // so it is dropped and the outcome is TOO_LARGE, with the first piece still in the body.
    if (out.body.size() + size > limit) {
        out.outcome = ContentCoding::Outcome::TOO_LARGE;
        return false;
    }
    out.body.append(data, size);
    return true;
}

ContentCoding::Inflated inflate_zlib(std::string_view data, std::size_t limit) {
    ContentCoding::Inflated out;
    z_stream stream{};
    if (inflateInit2(&stream, ANY_WRAPPER_WINDOW_BITS) != Z_OK) return {.outcome = ContentCoding::Outcome::BROKEN};
    // Frees zlib's state on every return below; set up only once inflateInit2 has succeeded.
    std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    char buffer[BUFFER_BYTES];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        uInt before = stream.avail_in;
        int result = inflate(&stream, Z_NO_FLUSH);
        std::size_t produced = sizeof(buffer) - stream.avail_out;
        // Z_BUF_ERROR is left out on purpose of this test: zlib gives it when it can make no
        // progress, which the next check sorts into a cut stream or left-over bytes.
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
            return {.outcome = ContentCoding::Outcome::BROKEN};
        }
        // Nothing more to take: bytes left over follow the end of the stream.
        if (stream.avail_in == before && produced == 0) {
            // With no input left, the stream either ended or was cut short, and what was inflated
            // is returned as OK; empty input ends here too, with an empty body.
            return stream.avail_in > 0 ? ContentCoding::Inflated{.outcome = ContentCoding::Outcome::BROKEN} : out;
        }
        if (!take(out, buffer, produced, limit)) return out;
    }
}

ContentCoding::Inflated inflate_brotli(std::string_view data, std::size_t limit) {
    ContentCoding::Inflated out;
    std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
    if (!decoder) return {.outcome = ContentCoding::Outcome::BROKEN};
    const auto* next_in = reinterpret_cast<const std::uint8_t*>(data.data());
    std::size_t avail_in = data.size();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    char buffer[BUFFER_BYTES];
    // The decoder has the whole input from the first call, so a request for more input means a cut
    // stream: the loop ends and the part decoded so far is returned as OK.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        auto* next_out = reinterpret_cast<std::uint8_t*>(buffer);
        std::size_t avail_out = sizeof(buffer);
        result = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
        if (result == BROTLI_DECODER_RESULT_ERROR) return {.outcome = ContentCoding::Outcome::BROKEN};
        if (!take(out, buffer, sizeof(buffer) - avail_out, limit)) return out;
    }
    return out;
}

std::optional<std::string> compress_gzip(std::string_view data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, deflateEnd);
    // Asked after deflateInit2, so the bound counts the gzip wrapper too. It is room enough for a
    // single Z_FINISH call to reach the end of the stream; any other result counts as failure.
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return std::nullopt;
    out.resize(stream.total_out);
    return out;
}

std::optional<std::string> compress_brotli(std::string_view data) {
    std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
    std::size_t size = out.size();
    // `size` goes in as the room in `out` and comes back as the bytes written. An empty `out`
    // means the library could give no bound for so large an input.
    if (out.empty() || !BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE,
                                              data.size(), reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                                              reinterpret_cast<std::uint8_t*>(out.data()))) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

}  // namespace

ContentCoding::Inflated ContentCoding::inflate(Coding coding, std::string_view data, std::size_t limit) {
    return coding == Coding::GZIP ? inflate_zlib(data, limit) : inflate_brotli(data, limit);
}

std::optional<std::string> ContentCoding::compress(Coding coding, std::string_view data) {
    return coding == Coding::GZIP ? compress_gzip(data) : compress_brotli(data);
}

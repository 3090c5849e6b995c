#pragma once
// The content codings of bodies the server reads and writes: gzip (and the zlib-wrapped
// deflate, told apart by their headers) and br. Inflating stops as soon as the output would
// pass a limit, so a small body cannot make the server hold a large one.
//
//   ContentCoding::Inflated in = ContentCoding::inflate(ContentCoding::Coding::GZIP, raw, 16 * 1024);
//   if (in.outcome == ContentCoding::Outcome::OK) use(in.body);
//   std::optional<std::string> out = ContentCoding::compress(ContentCoding::Coding::BROTLI, answer);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class ContentCoding {
public:
    enum class Coding { GZIP, BROTLI };
    enum class Outcome { OK, TOO_LARGE, BROKEN };

    struct Inflated {
        Outcome outcome = Outcome::OK;
        std::string body;  // when OK
    };

    // The body as sent in `coding`, inflated to at most `limit` bytes. A stream cut short
    // gives what it holds so far; bytes after the end of a gzip stream make it broken.
    static Inflated inflate(Coding coding, std::string_view data, std::size_t limit);
    // `data` coded whole; empty when the coder fails.
    static std::optional<std::string> compress(Coding coding, std::string_view data);
};

/*
 * Runs one table of compressed inputs through ContentCoding::inflate and compares the outcome and,
 * for accepted input, the body. Some rows hold fixed bytes, so the decoder is checked on its own;
 * others go through compress first, so both directions must agree. The limit counts inflated
 * bytes.
 */
#include "server/content_coding.h"

#include <gtest/gtest.h>

namespace {

using Coding = ContentCoding::Coding;
using Outcome = ContentCoding::Outcome;

// The list is of unsigned char because a value such as 139 does not fit a signed char inside
// braces. Building from iterators keeps zero bytes, where a C string would end.
std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

// "hello" as another gzip and zlib coder wrote it.
const std::string GZIP_HELLO =
    bytes({31, 139, 8, 0, 0, 0, 0, 0, 2, 3, 203, 72, 205, 201, 201, 7, 0, 134, 166, 16, 54, 5, 0, 0, 0});
const std::string ZLIB_HELLO = bytes({120, 156, 203, 72, 205, 201, 201, 7, 0, 6, 44, 2, 21});

}  // namespace

TEST(ContentCoding, InflatesWithinTheLimit) {
    const std::string text(50000, 'x');
    struct Case {
        const char* name;
        Coding coding;
        std::string data;
        std::size_t limit;
        Outcome outcome;
        std::string body;  // when OK
    };
    // The limit is inclusive: "hello" passes with a limit of 5, while 50000 characters against
    // 49999 give TOO_LARGE. Input that merely ends early is OK with what was decoded so far, but
    // extra bytes after a complete stream are BROKEN.
    const Case cases[] = {
        {"gzip of another coder", Coding::GZIP, GZIP_HELLO, 5, Outcome::OK, "hello"},
        {"zlib-wrapped deflate", Coding::GZIP, ZLIB_HELLO, 5, Outcome::OK, "hello"},
        {"gzip round trip", Coding::GZIP, *ContentCoding::compress(Coding::GZIP, text), text.size(), Outcome::OK, text},
        {"br round trip", Coding::BROTLI, *ContentCoding::compress(Coding::BROTLI, text), text.size(), Outcome::OK,
         text},
        {"gzip past the limit", Coding::GZIP, *ContentCoding::compress(Coding::GZIP, text), text.size() - 1,
         Outcome::TOO_LARGE, ""},
        {"br past the limit", Coding::BROTLI, *ContentCoding::compress(Coding::BROTLI, text), 100, Outcome::TOO_LARGE,
         ""},
        {"gzip cut short", Coding::GZIP, GZIP_HELLO.substr(0, 13), 5, Outcome::OK, "he"},
        {"bytes after the gzip stream", Coding::GZIP, GZIP_HELLO + "x", 5, Outcome::BROKEN, ""},
        {"not gzip", Coding::GZIP, "hello", 5, Outcome::BROKEN, ""},
        {"not br", Coding::BROTLI, GZIP_HELLO, 5, Outcome::BROKEN, ""},
    };
    for (const Case& c : cases) {
        ContentCoding::Inflated in = ContentCoding::inflate(c.coding, c.data, c.limit);
        EXPECT_EQ(in.outcome, c.outcome) << c.name;
        if (c.outcome == Outcome::OK) {
            EXPECT_EQ(in.body, c.body) << c.name;
        }
    }
}

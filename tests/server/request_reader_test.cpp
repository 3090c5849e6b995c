/*
 * Drives RequestReader directly with request bytes, with no socket or server, and checks the
 * state, refusal status, head and body it reports. A test feeds bytes to a reader and expects
 * NEED_MORE while the request is incomplete, READY once it is whole, or REJECTED with an HTTP
 * status from refusal(). After READY, head() describes the request, take_body() hands over the
 * decoded body, and next() moves on to bytes already fed for a following request. A reader carries
 * state from call to call, so each table row gets a fresh one. The first two tables run twice,
 * whole and byte by byte, since a verdict must not depend on how the bytes are split.
 */
#include "server/request_reader.h"

#include <gtest/gtest.h>

#include "tests/server/raw_socket.h"

namespace {

using State = RequestReader::State;

// Small on purpose, so that short literals can reach each limit. The cases below are sized to
// these numbers: a request line over 64 bytes is answered 414, a head or trailers over 256 bytes
// 431, and a decoded body over 32 bytes 413. Changing a value here means resizing those cases.
const RequestReader::Limits LIMITS{.line_bytes = 64, .head_bytes = 256, .body_bytes = 32};

// `headers` must end each field with its own CRLF, since only the blank line that closes the head
// is added here. Host is built in because an HTTP/1.1 head without it is refused, which would hide
// the result a case is after.
std::string post(const std::string& headers, const std::string& body) {
    return "POST /x HTTP/1.1\r\nHost: h\r\n" + headers + "\r\n" + body;
}

// Feeds the bytes all at once or one at a time; the state after the last byte fed.
State feed(RequestReader& reader, const std::string& bytes, bool bytewise) {
    // The whole input goes in as one call, so the reader may reach its verdict with bytes left
    // over.
    if (!bytewise) return reader.feed(bytes.data(), bytes.size());
    State state = State::NEED_MORE;
    // Stops at the first verdict, so nothing is fed to a reader that is already READY or REJECTED.
    // Input that is refused early therefore gives the same state here as when it is fed whole.
    for (std::size_t i = 0; i < bytes.size() && state == State::NEED_MORE; ++i) state = reader.feed(&bytes[i], 1);
    return state;
}

}  // namespace

// Each case gives the bytes of one request and what the reader must make of them. Codings are
// undone before the comparison, so `body` is the plain text even when the bytes are chunked,
// compressed or both.
TEST(RequestReader, FramesBodiesWithinTheLimits) {
    const std::string gzip_hello = RawSocket::compressed(ContentCoding::Coding::GZIP, "hello");
    const std::string br_hello = RawSocket::compressed(ContentCoding::Coding::BROTLI, "hello");
    const std::string bomb = RawSocket::compressed(ContentCoding::Coding::GZIP, std::string(100000, 'x'));
    struct Case {
        const char* name;
        std::string bytes;
        State state;
        int refusal;       // 0 unless refused
        std::string body;  // when ready
    };
    const Case cases[] = {
        {"no body", "GET /terms HTTP/1.1\r\nHost: h\r\n\r\n", State::READY, 0, ""},
        {"blank lines first", "\r\n\r\nGET /terms HTTP/1.1\r\nHost: h\r\n\r\n", State::READY, 0, ""},
        {"length", post("Content-Length: 5\r\n", "hello"), State::READY, 0, "hello"},
        {"same length twice", post("Content-Length: 5\r\ncontent-length: 5\r\n", "hello"), State::READY, 0, "hello"},
        {"length short", post("Content-Length: 6\r\n", "hello"), State::NEED_MORE, 0, ""},
        {"chunked",
         post("Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n"),
         State::READY, 0, "hello world"},
        {"chunked, upper-case size", post("Transfer-Encoding: Chunked\r\n", "A\r\n0123456789\r\n0\r\n\r\n"),
         State::READY, 0, "0123456789"},
        {"gzip",
         post("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip_hello.size()) + "\r\n", gzip_hello),
         State::READY, 0, "hello"},
        {"br, chunked",
         post("Content-Encoding: br\r\nTransfer-Encoding: chunked\r\n", RawSocket::chunk(br_hello) + "0\r\n\r\n"),
         State::READY, 0, "hello"},
        {"length over", post("Content-Length: 33\r\n", ""), State::REJECTED, 413, ""},
        {"length huge", post("Content-Length: 99999999999999999999999\r\n", ""), State::REJECTED, 413, ""},
        {"chunks over", post("Transfer-Encoding: chunked\r\n", "10\r\n0123456789abcdef\r\n11\r\n"), State::REJECTED,
         413, ""},
        {"chunk size huge", post("Transfer-Encoding: chunked\r\n", "10000000000000000\r\n"), State::REJECTED, 413, ""},
        {"inflates over",
         post("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n", bomb),
         State::REJECTED, 413, ""},
        {"not gzip", post("Content-Encoding: gzip\r\nContent-Length: 5\r\n", "hello"), State::REJECTED, 400, ""},
        {"unknown coding", post("Content-Encoding: zstd\r\nContent-Length: 5\r\n", "hello"), State::REJECTED, 415, ""},
        {"two codings", post("Content-Encoding: gzip, br\r\nContent-Length: 5\r\n", "hello"), State::REJECTED, 415, ""},
        {"length and chunked", post("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "hello"), State::REJECTED,
         400, ""},
        {"two lengths", post("Content-Length: 5\r\nContent-Length: 4\r\n", "hello"), State::REJECTED, 400, ""},
        {"length not a number", post("Content-Length: 5x\r\n", "hello"), State::REJECTED, 400, ""},
        {"other transfer coding", post("Transfer-Encoding: gzip\r\n", ""), State::REJECTED, 400, ""},
        {"chunk size not hex", post("Transfer-Encoding: chunked\r\n", "zz\r\n"), State::REJECTED, 400, ""},
        {"chunk without its end", post("Transfer-Encoding: chunked\r\n", "2\r\nhixx"), State::REJECTED, 400, ""},
        {"chunk line endless", post("Transfer-Encoding: chunked\r\n", "1" + std::string(300, ' ')), State::REJECTED,
         400, ""},
        {"request line too long", "GET /" + std::string(80, 'a'), State::REJECTED, 414, ""},
        // Lines of just the largest size, however their line break arrives.
        {"request line at the limit", "GET /" + std::string(50, 'a') + " HTTP/1.1\r\nHost: h\r\n\r\n", State::READY, 0,
         ""},
        {"chunk line at the limit",
         post("Transfer-Encoding: chunked\r\n", "5;" + std::string(254, 'e') + "\r\nhello\r\n0\r\n\r\n"), State::READY,
         0, "hello"},
        {"head too long", "GET / HTTP/1.1\r\n" + std::string(300, 'h'), State::REJECTED, 431, ""},
        {"trailers too long", post("Transfer-Encoding: chunked\r\n", "0\r\n" + std::string(300, 't')), State::REJECTED,
         431, ""},
    };
    // Byte by byte, a line of just the largest size is seen once with its CR but not yet its LF.
    // The reader must not count that CR as a byte too many, which feeding the input whole would
    // not show.
    for (bool bytewise : {false, true}) {
        for (const Case& c : cases) {
            RequestReader reader(LIMITS);
            std::string name = std::string(c.name) + (bytewise ? ", byte by byte" : "");
            // Ends the test on a mismatch, because the refusal and body checks below only make
            // sense for the expected state.
            ASSERT_EQ(feed(reader, c.bytes, bytewise), c.state) << name;
            EXPECT_EQ(reader.refusal(), c.refusal) << name;
            // Also checked when the request is not ready: for "length short" five of six bytes
            // have come, yet no partial body may be handed out.
            EXPECT_EQ(reader.take_body(), c.body) << name;
        }
    }
}

// Bytes that readers in front of the server (proxies) may frame as other requests than it
// does are refused, as soon as they arrive; so is an HTTP/1.1 head without one Host.
TEST(RequestReader, RefusesHeadsThatOtherReadersFrameDifferently) {
    using namespace std::string_literals;
    // There is no column for the status, as every refusal in this table must be a 400.
    struct Case {
        const char* name;
        std::string bytes;
        State state;
    };
    // The literals with a NUL need the `s` suffix: converted from a plain char pointer, the string
    // would end at the NUL and the case would test a cut-off request. In the early-ending case, a
    // reader that takes a bare LF for a line break sees two requests where a strict one sees a
    // single malformed head. Two Host fields are refused even in HTTP/1.0 and even with equal
    // values, although HTTP/1.0 may leave Host out.
    const Case cases[] = {
        {"bare LF after the request line", "GET /terms HTTP/1.1\nHost: h\r\n\r\n", State::REJECTED},
        {"bare LF in the headers", "GET /terms HTTP/1.1\r\nHost: h\nX: 1\r\n\r\n", State::REJECTED},
        {"bare LFs ending the head early", "GET /a HTTP/1.1\r\nHost: h\n\nGET /b HTTP/1.1\r\nHost: h\r\n\r\n",
         State::REJECTED},
        {"bare LF first", "\nGET /terms HTTP/1.1\r\nHost: h\r\n\r\n", State::REJECTED},
        {"bare LF, head not ended", "GET /terms HTTP/1.1\nHo", State::REJECTED},
        {"bare CR", "GET /terms HTTP/1.1\r\nHost: h\rX: 1\r\n\r\n", State::REJECTED},
        {"NUL in a value", "GET /terms HTTP/1.1\r\nHost: h\0x\r\n\r\n"s, State::REJECTED},
        {"NUL in the path", "GET /ter\0ms HTTP/1.1\r\nHost: h\r\n\r\n"s, State::REJECTED},
        {"no Host", "GET /terms HTTP/1.1\r\nX: 1\r\n\r\n", State::REJECTED},
        {"two Hosts", "GET /terms HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", State::REJECTED},
        {"two Hosts in HTTP/1.0", "GET /terms HTTP/1.0\r\nHost: a\r\nHost: a\r\n\r\n", State::REJECTED},
        {"HTTP/1.0 without Host", "GET /terms HTTP/1.0\r\n\r\n", State::READY},
        {"HTTP/1.0 with fields, without Host", "GET /terms HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", State::READY},
        {"CR and LF only in pairs", "GET /terms HTTP/1.1\r\nHost: h\r\nX: a\tb\r\n\r\n", State::READY},
    };
    for (bool bytewise : {false, true}) {
        for (const Case& c : cases) {
            RequestReader reader(LIMITS);
            std::string name = std::string(c.name) + (bytewise ? ", byte by byte" : "");
            EXPECT_EQ(feed(reader, c.bytes, bytewise), c.state) << name;
            // A request that is accepted must leave the refusal at 0.
            EXPECT_EQ(reader.refusal(), c.state == State::REJECTED ? 400 : 0) << name;
        }
    }
}

// The request line as the handlers see it: the method, the path decoded, the query's names
// and values decoded ('+' a space); a line of other parts is refused (400).
TEST(RequestReader, ReadsTheRequestLine) {
    using Pairs = RequestReader::Pairs;
    // The columns after `state` are compared only for a line that is accepted; for refused ones
    // they are left empty.
    struct Case {
        const char* name;
        std::string line;
        State state;
        std::string method;
        std::string path;
        Pairs query;
        bool http_1_0;
    };
    // In the long query, %45 becomes E and the plus a space; "flag" has no equals sign and gets an
    // empty value; "=x" has no name and the piece between the two ampersands is empty, so both are
    // dropped; "c=1=2" splits at its first equals sign only. In paths, %2F turns into a slash like
    // any other, while "%zz" and "%4" are not a percent sign with two hex digits and stay as sent.
    const Case cases[] = {
        {"plain", "GET /terms HTTP/1.1", State::READY, "GET", "/terms", {}, false},
        {"HTTP/1.0", "POST /x HTTP/1.0", State::READY, "POST", "/x", {}, true},
        {"percent-coded path", "GET /%74erms/a%2Fb HTTP/1.1", State::READY, "GET", "/terms/a/b", {}, false},
        {"a lone percent stays", "GET /a%zz%4 HTTP/1.1", State::READY, "GET", "/a%zz%4", {}, false},
        {"a plus in the path stays", "GET /a+b HTTP/1.1", State::READY, "GET", "/a+b", {}, false},
        {"query", "GET /packs?currency=%45UR&q=a+b&flag&=x&&c=1=2 HTTP/1.1", State::READY, "GET", "/packs",
         Pairs{{"currency", "EUR"}, {"q", "a b"}, {"flag", ""}, {"c", "1=2"}}, false},
        {"empty query", "GET /terms? HTTP/1.1", State::READY, "GET", "/terms", {}, false},
        {"fragment", "GET /terms#top HTTP/1.1", State::READY, "GET", "/terms", {}, false},
        {"runs of spaces", "GET  /terms   HTTP/1.1", State::READY, "GET", "/terms", {}, false},
        {"unknown method", "FETCH /terms HTTP/1.1", State::REJECTED, "", "", {}, false},
        {"lower-case method", "get /terms HTTP/1.1", State::REJECTED, "", "", {}, false},
        {"other version", "GET /terms HTTP/1.2", State::REJECTED, "", "", {}, false},
        {"no version", "GET /terms", State::REJECTED, "", "", {}, false},
        {"a fourth part", "GET /terms HTTP/1.1 x", State::REJECTED, "", "", {}, false},
        {"a tab for a space", "GET\t/terms HTTP/1.1", State::REJECTED, "", "", {}, false},
        {"two queries", "GET /a?b?c HTTP/1.1", State::REJECTED, "", "", {}, false},
    };
    for (const Case& c : cases) {
        RequestReader reader({});
        std::string bytes = c.line + "\r\nHost: h\r\n\r\n";
        ASSERT_EQ(reader.feed(bytes.data(), bytes.size()), c.state) << c.name;
        if (c.state == State::REJECTED) {
            EXPECT_EQ(reader.refusal(), 400) << c.name;
            // The expected parts of a refused line are placeholders, so its head is not looked at.
            continue;
        }
        EXPECT_EQ(reader.head().method, c.method) << c.name;
        EXPECT_EQ(reader.head().path, c.path) << c.name;
        EXPECT_EQ(reader.head().query, c.query) << c.name;
        EXPECT_EQ(reader.head().http_1_0, c.http_1_0) << c.name;
    }
}

// Header fields keep their names as sent and their values without the blanks around them; a
// field without a value is as good as none.
TEST(RequestReader, ReadsTheHeaderFields) {
    RequestReader reader(LIMITS);
    std::string bytes = "GET /x HTTP/1.1\r\nHost: h\r\nauthorization: \t Bearer AbC \r\nX-Empty:  \r\nno colon\r\n\r\n";
    ASSERT_EQ(reader.feed(bytes.data(), bytes.size()), State::READY);
    // The blanks and the tab around "Bearer AbC" are gone, but its inner space and its case are
    // kept. "X-Empty", which holds only blanks, and the line without a colon leave no entry, and
    // neither makes the reader refuse the request.
    EXPECT_EQ(reader.head().fields, (RequestReader::Pairs{{"Host", "h"}, {"authorization", "Bearer AbC"}}));
}

// A chunked body declares no total, so the reader has to add up the chunks as they come and refuse
// at the one that would go over.
TEST(RequestReader, RefusesAnOversizedBodyBeforeItArrives) {
    RequestReader reader(LIMITS);
    std::string head = post("Transfer-Encoding: chunked\r\n", "");
    EXPECT_EQ(reader.feed(head.data(), head.size()), State::NEED_MORE);
    // Eight data bytes each, so four pieces make exactly the 32 allowed and the fifth would make
    // 40.
    std::string piece = RawSocket::chunk("01234567");
    State state = State::NEED_MORE;
    int chunks = 0;
    // The cap of 1000 ends the loop if the reader never refuses, so that the test fails instead of
    // hanging.
    while (state == State::NEED_MORE && chunks < 1000) {
        state = reader.feed(piece.data(), piece.size());
        ++chunks;
    }
    EXPECT_EQ(state, State::REJECTED);
    EXPECT_EQ(reader.refusal(), 413);
    EXPECT_EQ(chunks, 5);  // the fifth would pass the 32 bytes
}

TEST(RequestReader, KeepsTheNextRequestAndDropsRangeHeaders) {
    RequestReader reader(LIMITS);
    // One feed holds a whole first request, a whole second one and two bytes of a third, as from a
    // client that does not wait for answers.
    std::string two =
        post("Content-Length: 2\r\nRange: bytes=0-1\r\n", "hi") + "GET /next HTTP/1.1\r\nHost: h\r\n\r\nPO";
    ASSERT_EQ(reader.feed(two.data(), two.size()), State::READY);
    EXPECT_EQ(reader.head().method, "POST");
    EXPECT_EQ(reader.head().path, "/x");
    // Range is dropped while the fields around it stay.
    EXPECT_EQ(reader.head().fields, (RequestReader::Pairs{{"Host", "h"}, {"Content-Length", "2"}}));
    EXPECT_EQ(reader.take_body(), "hi");
    // Nothing new is fed here: the second request must come out of the bytes kept from the first
    // feed.
    ASSERT_EQ(reader.next(), State::READY);
    EXPECT_EQ(reader.head().method, "GET");
    EXPECT_EQ(reader.head().path, "/next");
    EXPECT_EQ(reader.head().fields, (RequestReader::Pairs{{"Host", "h"}}));
    EXPECT_EQ(reader.next(), State::NEED_MORE);
    EXPECT_TRUE(reader.started());  // "PO" of a third request
    RequestReader fresh(LIMITS);
    EXPECT_FALSE(fresh.started());
}

// take_continue() tells the caller whether to invite the body, and asking uses the answer up, so a
// caller that asks repeatedly sends one interim answer at most.
TEST(RequestReader, AsksForContinueOnceBeforeTheBody) {
    RequestReader reader(LIMITS);
    std::string head = post("Content-Length: 5\r\nExpect: 100-continue\r\n", "");
    ASSERT_EQ(reader.feed(head.data(), head.size()), State::NEED_MORE);
    EXPECT_TRUE(reader.take_continue());
    EXPECT_FALSE(reader.take_continue());
    EXPECT_EQ(reader.feed("hello", 5), State::READY);

    RequestReader sent_along(LIMITS);
    // Three of the five body bytes come along with the head. The request is still incomplete, but
    // a client already sending its body needs no invitation.
    std::string whole = post("Content-Length: 5\r\nExpect: 100-continue\r\n", "hel");
    ASSERT_EQ(sent_along.feed(whole.data(), whole.size()), State::NEED_MORE);
    EXPECT_FALSE(sent_along.take_continue());  // the body is already coming
}

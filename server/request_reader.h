#pragma once
// Cuts one HTTP/1.1 request out of the bytes a connection receives, as they arrive and within
// limits: the request line and headers, then the body as its Content-Length or its chunked
// coding frames it, inflated when it is gzip-, deflate- or br-coded. A body is refused (413)
// as soon as it grows past the limit, as sent or as inflated, before the rest is read. A head
// that other readers could frame differently is refused (400): a NUL, a CR or LF outside a
// CRLF, no Host or two in HTTP/1.1. So is a request line that is not a method, a target and
// HTTP/1.0 or HTTP/1.1. Bytes after the request (the next request on a keep-alive
// connection) stay for next(). This is the server's only parser of what clients send.
//
//   RequestReader reader({});
//   RequestReader::State s = reader.feed(bytes, size);
//   if (s == RequestReader::State::READY) serve(reader.head(), reader.take_body());
//   if (s == RequestReader::State::REJECTED) answer reader.refusal() and close;
//   s = reader.next();   // the following request, from what is left

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/content_coding.h"

class RequestReader {
public:
    struct Limits {
        std::size_t line_bytes = 2048;       // the request line: method, target, version (414)
        std::size_t head_bytes = 8192;       // request line and headers together (431)
        std::size_t body_bytes = 16 * 1024;  // the body as sent and as inflated (413)
    };

    enum class State { NEED_MORE, READY, REJECTED };

    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The request line and header fields of a ready request.
    struct Head {
        std::string method;  // one of HTTP's, in upper case as sent
        std::string path;    // percent-decoded, without the query and fragment
        Pairs query;         // names and values decoded ('+' is a space), in the order sent
        bool http_1_0 = false;
        Pairs fields;  // names as sent, values without the blanks around them; without Range
                       // (answers are always whole) and without fields of empty value
        bool operator==(const Head&) const = default;
    };

    explicit RequestReader(Limits limits) : _limits(limits) {}

    State feed(const char* data, std::size_t size);
    // Forgets the ready request and reads on in the bytes that followed it.
    State next();

    // Some byte of the current request has arrived.
    bool started() const { return !_in.empty() || _phase != Phase::HEAD; }
    // True once, when the head asked for "100 Continue" and its body has not begun.
    bool take_continue();
    // The status a refused request is answered with (400, 413, 414, 415, 431).
    int refusal() const { return _refusal; }

    const Head& head() const { return _head; }
    std::string take_body() { return std::move(_body); }

private:
    enum class Phase { HEAD, LENGTH_BODY, CHUNK_SIZE, CHUNK_DATA, CHUNK_END, TRAILERS, DONE, REJECTED };

    State parse();
    bool step();  // one piece of parsing; false when more bytes are needed or the request ended
    bool read_head();
    bool clean_line_breaks(std::size_t size) const;
    bool read_request_line(std::string_view line);
    bool read_fields(std::string_view lines);
    bool read_data(Phase after);
    bool read_chunk_size();
    bool read_chunk_end();
    bool read_trailers();
    bool finish();
    bool refuse(int status);

    Limits _limits;
    Phase _phase = Phase::HEAD;
    std::string _in;           // received, not yet parsed
    std::size_t _scanned = 0;  // of _in, searched for the end of the head
    Head _head;
    std::string _raw;  // the body as sent, without the chunked framing
    std::string _body;
    std::uint64_t _remaining = 0;  // of the body or of the chunk being read
    std::size_t _trailer_bytes = 0;
    std::optional<ContentCoding::Coding> _coding;
    bool _continue = false;
    int _refusal = 0;
};

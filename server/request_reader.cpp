#include "server/request_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

constexpr std::size_t CHUNK_LINE_BYTES = 256;  // a chunk's size with its extensions
constexpr std::size_t MAX_DECIMAL_DIGITS = 19;
const std::string CRLF = "\r\n";
const std::string BLANK_LINE = "\r\n\r\n";
const std::string_view METHODS[] = {"GET",     "HEAD",    "POST",  "PUT",   "DELETE",
                                    "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"};

std::string_view trimmed(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::string lower_trimmed(std::string_view text) {
    std::string out(trimmed(text));
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The pieces of `text` between separators, without the blanks around them; empty ones are
// skipped, so "GET  /x" is two pieces and "/x?" one.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = std::min(text.find(separator, pos), text.size());
        std::string_view piece = trimmed(text.substr(pos, end - pos));
        if (!piece.empty()) out.push_back(piece);
        pos = end + 1;
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%41" is "A"; a '%' without two hex digits stays as it is.
std::string percent_decoded(std::string_view text, bool plus_is_space) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int high = i + 2 < text.size() && text[i] == '%' ? hex_digit(text[i + 1]) : -1;
        int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
        if (low >= 0) {
            out += char(high * 16 + low);
            i += 2;
        } else {
            out += plus_is_space && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// "a=1&b&c=x=y": a 1, b empty, c "x=y"; a pair without a name is dropped.
RequestReader::Pairs query_pairs(std::string_view query) {
    RequestReader::Pairs out;
    for (std::string_view pair : pieces(query, '&')) {
        std::size_t equals = std::min(pair.find('='), pair.size());
        if (equals == 0) continue;
        std::string_view value = equals < pair.size() ? pair.substr(equals + 1) : std::string_view();
        out.emplace_back(percent_decoded(pair.substr(0, equals), true), percent_decoded(value, true));
    }
    return out;
}

// A Content-Length value; a number too long to hold reads as the largest.
std::optional<std::uint64_t> decimal(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    if (text.size() > MAX_DECIMAL_DIGITS) return UINT64_MAX;
    return std::stoull(text);
}

// The bytes of the line that starts `in`, as far as they have arrived: a carriage return at
// the end may begin its line break, so a line of just the limit passes in any pieces.
std::size_t line_bytes_so_far(const std::string& in) {
    std::size_t end = in.find(CRLF);
    if (end != std::string::npos) return end;
    return !in.empty() && in.back() == '\r' ? in.size() - 1 : in.size();
}

}  // namespace

RequestReader::State RequestReader::feed(const char* data, std::size_t size) {
    _in.append(data, size);
    return parse();
}

RequestReader::State RequestReader::next() {
    std::string rest = std::move(_in);
    *this = RequestReader(_limits);
    _in = std::move(rest);
    return parse();
}

bool RequestReader::take_continue() {
    bool due =
        _continue && _raw.empty() && _in.empty() && (_phase == Phase::LENGTH_BODY || _phase == Phase::CHUNK_SIZE);
    if (due) _continue = false;
    return due;
}

RequestReader::State RequestReader::parse() {
    while (step()) {}
    if (_phase == Phase::DONE) return State::READY;
    return _phase == Phase::REJECTED ? State::REJECTED : State::NEED_MORE;
}

bool RequestReader::step() {
    switch (_phase) {
        case Phase::HEAD: return read_head();
        case Phase::LENGTH_BODY: return read_data(Phase::DONE);
        case Phase::CHUNK_SIZE: return read_chunk_size();
        case Phase::CHUNK_DATA: return read_data(Phase::CHUNK_END);
        case Phase::CHUNK_END: return read_chunk_end();
        case Phase::TRAILERS: return read_trailers();
        case Phase::DONE:
        case Phase::REJECTED: break;
    }
    return false;
}

bool RequestReader::read_head() {
    // Blank lines before a request line are allowed.
    std::size_t blank = 0;
    while (_in.compare(blank, 2, CRLF) == 0) blank += 2;
    if (blank > 0) {
        _in.erase(0, blank);
        _scanned = 0;
    }
    if (line_bytes_so_far(_in) > _limits.line_bytes) return refuse(414);
    std::size_t end = _in.find(BLANK_LINE, _scanned > 3 ? _scanned - 3 : 0);
    if (!clean_line_breaks(end == std::string::npos ? _in.size() : end + BLANK_LINE.size())) return refuse(400);
    if (end == std::string::npos) {
        _scanned = _in.size();
        return _in.size() > _limits.head_bytes ? refuse(431) : false;
    }
    if (end + BLANK_LINE.size() > _limits.head_bytes) return refuse(431);
    std::string head = _in.substr(0, end + BLANK_LINE.size());
    _in.erase(0, head.size());
    std::size_t line_end = head.find(CRLF);
    if (!read_request_line(std::string_view(head).substr(0, line_end))) return refuse(400);
    return read_fields(std::string_view(head).substr(line_end + CRLF.size()));
}

// The head up to `size`, as far as not looked at before, has no NUL and no CR or LF but in
// CRLF pairs: a reader that took a bare LF or CR for a line break, as some proxies do and
// some do not, would see other requests in the same bytes.
bool RequestReader::clean_line_breaks(std::size_t size) const {
    for (std::size_t i = _scanned > 0 ? _scanned - 1 : 0; i < size; ++i) {
        char c = _in[i];
        bool bare_lf = c == '\n' && (i == 0 || _in[i - 1] != '\r');
        bool bare_cr = c == '\r' && i + 1 < _in.size() && _in[i + 1] != '\n';
        if (c == '\0' || bare_lf || bare_cr) return false;
    }
    return true;
}

// "GET /path?query HTTP/1.1". A fragment after '#' is not the server's.
bool RequestReader::read_request_line(std::string_view line) {
    std::vector<std::string_view> parts = pieces(line, ' ');
    if (parts.size() != 3 || std::find(std::begin(METHODS), std::end(METHODS), parts[0]) == std::end(METHODS)) {
        return false;
    }
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0") return false;
    std::vector<std::string_view> target = pieces(parts[1].substr(0, parts[1].find('#')), '?');
    if (target.size() > 2) return false;
    _head.method = parts[0];
    _head.path = target.empty() ? "" : percent_decoded(target[0], false);
    if (target.size() == 2) _head.query = query_pairs(target[1]);
    _head.http_1_0 = parts[2] == "HTTP/1.0";
    return true;
}

// The header fields, each line ending in CRLF, up to the blank line. Both a length and the
// chunked coding, or two lengths that differ, could be read two ways by two readers: such a
// request is refused.
bool RequestReader::read_fields(std::string_view lines) {
    bool chunked = false;
    std::optional<std::uint64_t> length;
    int hosts = 0;
    for (std::size_t pos = 0; pos + CRLF.size() < lines.size();) {
        std::size_t end = lines.find(CRLF, pos);
        std::string_view line = lines.substr(pos, end - pos);
        pos = end + CRLF.size();
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name = lower_trimmed(line.substr(0, colon));
        std::string_view value = trimmed(line.substr(colon + 1));
        if (name != "range" && !value.empty()) _head.fields.emplace_back(line.substr(0, colon), value);
        if (name == "content-length") {
            std::optional<std::uint64_t> n = decimal(std::string(value));
            if (!n || (length && *length != *n)) return refuse(400);
            length = n;
        } else if (name == "transfer-encoding") {
            if (lower_trimmed(value) != "chunked") return refuse(400);
            chunked = true;
        } else if (name == "content-encoding") {
            std::string coding = lower_trimmed(value);
            if (coding == "gzip" || coding == "x-gzip" || coding == "deflate") {
                _coding = ContentCoding::Coding::GZIP;
            } else if (coding == "br") {
                _coding = ContentCoding::Coding::BROTLI;
            } else if (!coding.empty() && coding != "identity") {
                return refuse(415);
            }
        } else if (name == "expect") {
            _continue = lower_trimmed(value) == "100-continue";
        } else if (name == "host") {
            ++hosts;
        }
    }
    // HTTP/1.1 requires exactly one Host; two could be read as two different hosts.
    if (chunked && length) return refuse(400);
    if (hosts > 1 || (hosts == 0 && !_head.http_1_0)) return refuse(400);
    if (length && *length > _limits.body_bytes) return refuse(413);
    if (chunked) {
        _phase = Phase::CHUNK_SIZE;
        return true;
    }
    if (length.value_or(0) == 0) return finish();
    _remaining = *length;
    _phase = Phase::LENGTH_BODY;
    return true;
}

bool RequestReader::read_data(Phase after) {
    std::size_t take = std::size_t(std::min<std::uint64_t>(_remaining, _in.size()));
    _raw.append(_in, 0, take);
    _in.erase(0, take);
    _remaining -= take;
    if (_remaining > 0) return false;
    if (after == Phase::DONE) return finish();
    _phase = after;
    return true;
}

bool RequestReader::read_chunk_size() {
    if (line_bytes_so_far(_in) > CHUNK_LINE_BYTES) return refuse(400);
    std::size_t end = _in.find(CRLF);
    if (end == std::string::npos) return false;
    const char* line = _in.data();
    std::uint64_t size = 0;
    auto [stop, error] = std::from_chars(line, line + end, size, 16);
    if (error == std::errc::result_out_of_range) return refuse(413);
    if (stop == line || (stop != line + end && std::string_view(" \t;").find(*stop) == std::string_view::npos)) {
        return refuse(400);
    }
    if (size > _limits.body_bytes - _raw.size()) return refuse(413);
    _in.erase(0, end + 2);
    _remaining = size;
    _phase = size == 0 ? Phase::TRAILERS : Phase::CHUNK_DATA;
    return true;
}

bool RequestReader::read_chunk_end() {
    if (_in.size() < 2) return false;
    if (_in.compare(0, 2, CRLF) != 0) return refuse(400);
    _in.erase(0, 2);
    _phase = Phase::CHUNK_SIZE;
    return true;
}

// Trailer fields after the last chunk are read past (within the head's limit) and dropped.
bool RequestReader::read_trailers() {
    std::size_t end = _in.find(CRLF);
    if (end == std::string::npos) return _trailer_bytes + _in.size() > _limits.head_bytes ? refuse(431) : false;
    _trailer_bytes += end + 2;
    if (_trailer_bytes > _limits.head_bytes) return refuse(431);
    _in.erase(0, end + 2);
    return end == 0 ? finish() : true;
}

bool RequestReader::finish() {
    if (!_coding || _raw.empty()) {
        _body = std::move(_raw);
    } else {
        ContentCoding::Inflated inflated = ContentCoding::inflate(*_coding, _raw, _limits.body_bytes);
        if (inflated.outcome == ContentCoding::Outcome::TOO_LARGE) return refuse(413);
        if (inflated.outcome == ContentCoding::Outcome::BROKEN) return refuse(400);
        _body = std::move(inflated.body);
    }
    _raw.clear();
    _phase = Phase::DONE;
    return false;
}

bool RequestReader::refuse(int status) {
    _refusal = status;
    _phase = Phase::REJECTED;
    return false;
}

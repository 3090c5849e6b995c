// The server's reading of requests from any bytes: the reader cuts the same requests out of
// them whether they arrive at once or in small pieces, keeps within its limits, and every
// request it passes on goes through the body, text and path readers of the handlers.
//
// Input: one byte sets the size of the pieces, the rest is what the connection receives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "server/auth_service.h"
#include "server/http_server.h"
#include "server/json_request.h"
#include "server/request_reader.h"
#include "server/utf8_text.h"

namespace {

constexpr int MAX_REQUESTS = 64;  // keep-alive requests read from one input
constexpr int REFUSALS[] = {400, 413, 414, 415, 431};

struct Outcome {
    std::vector<RequestReader::Head> heads;
    std::vector<std::string> bodies;
    int refusal = 0;
    bool operator==(const Outcome&) const = default;
};

void read_texts(const std::string& body) {
    JsonRequest json(body);
    for (const char* key : {"email", "password", "name", "sinkKey", "idempotencyKey", "packId", "jws", "confirm"}) {
        if (std::optional<std::string> text = json.text(key)) {
            const std::string clean = Utf8Text::without_invisible_controls(*text);
            if (Utf8Text::is_clean(*text)) {
                const std::string cut = Utf8Text::truncate(*text, AuthService::MAX_NAME_CHARS);
                FUZZ_CHECK(Utf8Text::char_count(cut) <= AuthService::MAX_NAME_CHARS);
                FUZZ_CHECK(Utf8Text::is_clean(cut));
            }
            AuthService::normalize_email(*text);
        }
    }
    for (const char* key : {"currentLevel", "totalFish", "amountMinor", "avatarIndex"}) {
        if (std::optional<std::int64_t> n = json.integer(key)) {
            FUZZ_CHECK(*n <= (std::int64_t(1) << 53) - 1 && *n >= -((std::int64_t(1) << 53) - 1));
        }
    }
    json.ok();
}

void read_path(const std::string& path) {
    for (std::size_t i = 0; i < 6; ++i) FUZZ_CHECK(HttpServer::path_segment(path, i).find('/') == std::string::npos);
}

// What a head holds is cut from it: it cannot be larger than the head that was read.
std::size_t head_bytes(const RequestReader::Head& head) {
    std::size_t bytes = head.method.size() + head.path.size();
    for (const auto& pairs : {head.query, head.fields}) {
        for (const auto& [name, value] : pairs) bytes += name.size() + value.size();
    }
    return bytes;
}

// What the reader makes of `bytes` when they arrive in pieces of `piece` bytes.
Outcome read_requests(const std::string& bytes, std::size_t piece) {
    const RequestReader::Limits limits;
    RequestReader reader(limits);
    Outcome out;
    std::size_t fed = 0;
    RequestReader::State state = RequestReader::State::NEED_MORE;
    while (int(out.heads.size()) < MAX_REQUESTS) {
        if (state == RequestReader::State::NEED_MORE) {
            if (fed >= bytes.size()) break;
            const std::size_t n = std::min(piece, bytes.size() - fed);
            state = reader.feed(bytes.data() + fed, n);
            fed += n;
            reader.take_continue();
            continue;
        }
        if (state == RequestReader::State::REJECTED) {
            out.refusal = reader.refusal();
            break;
        }
        FUZZ_CHECK(head_bytes(reader.head()) <= limits.head_bytes);
        out.heads.push_back(reader.head());
        out.bodies.push_back(reader.take_body());
        FUZZ_CHECK(out.bodies.back().size() <= limits.body_bytes);
        state = reader.next();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Outcome whole = read_requests(bytes, bytes.size() + 1);
    if (whole.refusal)
        FUZZ_CHECK(std::find(std::begin(REFUSALS), std::end(REFUSALS), whole.refusal) != std::end(REFUSALS));
    FUZZ_CHECK(read_requests(bytes, std::size_t(data[0] % 61) + 1) == whole);
    for (std::size_t i = 0; i < whole.heads.size(); ++i) {
        read_path(whole.heads[i].path);
        read_texts(whole.bodies[i]);
    }
    return 0;
}

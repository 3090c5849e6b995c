// The client's reading of server answers: any status, bearer header and body handed back
// by a stand-in transport (answers a real server would never give) to every server call
// and to the readers of the answers' data. Nothing may crash, and every read field stays
// in its range.
//
// Input: one byte picks the call, one the status, then the bearer header up to the first
// line break, then the body.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/core/scene_tree.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_dir.h"
#include "scripts/net/api.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/cached_login.h"
#include "scripts/net/coin_wallet.h"
#include "scripts/net/iap_service.h"
#include "scripts/net/profile_sync.h"
#include "scripts/net/session_store.h"
#include "scripts/net/spend_report_file.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/leader_row.h"
#include "scripts/store/pack_prices.h"

namespace {

// Two addresses are needed: EMAIL belongs to the account that every input starts with, while
// NEW_EMAIL must stay unknown to the device, so that the sync in calls() has to make its profile
// from the answer.
constexpr const char* EMAIL = "mia@example.com";
constexpr const char* NEW_EMAIL = "leo@example.com";
// The second input byte picks an entry modulo the 15 listed here: byte 16 gives index 1, status
// 201. Adding or moving an entry changes which status a kept input stands for.
constexpr int STATUSES[] = {200, 201, 204, 301, 400, 401, 402, 403, 404, 409, 413, 429, 500, 503, 0};
// Bounds every wait, so that a call that never finishes shows up as a failed check and not as a
// hang. 64 frames of 1/60 s are a little over one second of tree time.
constexpr int MAX_FRAMES = 64;

// Answers every request at once with the one answer it holds.
class EchoTransport : public HttpTransport {
public:
    HttpResponse answer;

    // The arguments are ignored, so a call that sends several requests gets the same answer to
    // each. The answer has to be filled in before the call starts.
    engine::Task<HttpResponse> request_async(std::string, std::string, std::vector<std::string>, std::string) override {
        co_return answer;
    }
};

// The raw pointers refer to nodes owned by the tree. Members are destroyed in reverse order, so
// the tree and its nodes go before the scratch folder that holds the session file.
struct Client {
    ScratchDir scratch;
    engine::SceneTree tree;
    EchoTransport* transport = nullptr;
    Api* api = nullptr;
    IapService* iap = nullptr;
    std::shared_ptr<SessionStore> session;

    Client() {
        // Without a pause between attempts, retries do not use up the few frames that a call is
        // given here.
        CoinWallet::retry_delay_s = 0;
        transport = &tree.root().add_child(std::make_unique<EchoTransport>());
        api = &tree.root().add_child(std::make_unique<Api>());
        iap = &tree.root().add_child(std::make_unique<IapService>());
        session = std::make_shared<SessionStore>(scratch.path("session.cfg"));
        api->configure(transport, "http://game.test", session);
    }

    // Runs a task from ordinary code: capture() awaits it and stores the result in `out`, and the
    // tree updates let waiting coroutines go on. A result that is there at once costs no frame; an
    // empty return means the task was still unfinished after MAX_FRAMES updates.
    template <class T>
    std::optional<T> run(engine::Task<T> task) {
        std::optional<T> out;
        // The runner must stay alive while the loop runs. It is declared after `out` and so
        // destroyed first, because the coroutine keeps a reference to `out`.
        auto runner = capture(std::move(task), out);
        for (int i = 0; i < MAX_FRAMES && !out; ++i) tree.update(1.0 / 60);
        return out;
    }

    // The task is taken by value, so it lives in the coroutine's own frame; only `out` belongs to
    // the caller.
    template <class T>
    static engine::Task<> capture(engine::Task<T> task, std::optional<T>& out) {
        out = co_await task;
    }
};

void read_packs(const nlohmann::json& data) {
    const nlohmann::json packs = PackPrices::parse_packs(data);
    FUZZ_CHECK(packs.is_array());
    for (size_t i = 0; i < packs.size(); ++i) {
        PackPrices::pack_price(packs[i]);
        const int tier = PackPrices::tier_of(packs, i);
        FUZZ_CHECK(tier >= 1 && tier <= 3);
    }
    const int popular = PackPrices::popular_index(packs);
    // -1 stands for no popular pack and is the only value that passes for an empty list. The cast
    // matters: compared with the unsigned size, -1 would turn into a huge number.
    FUZZ_CHECK(popular >= -1 && popular < int(packs.size()));
    const int64_t unit = PackPrices::unit_price(ApiShape::int_field(data, "customUnitMinor", 0), packs);
    const PackPrices::Bounds bounds = PackPrices::custom_bounds(unit, ApiShape::int_field(data, "customCoinsMax", 0));
    // The unit price and the coin limit come straight from the answer, so the upper bound has to
    // hold for whatever numbers it contains.
    FUZZ_CHECK(bounds.max_major <= PackPrices::MAJOR_MAX);
}

// Every reader runs on every result, whichever call produced it, so a leaderboard answer is also
// read as a pack list. A result must be consistent too: the code is empty exactly when ok is set.
void read_data(const ApiResult& result) {
    FUZZ_CHECK(result.data.is_object());
    FUZZ_CHECK(result.ok == result.code.empty());
    ApiShape::error_message(result.code);
    read_packs(result.data);
    const std::vector<LeaderRow> rows = LeaderRow::parse(result.data);
    const int me = LeaderRow::index_of_me(rows);
    FUZZ_CHECK(me >= -1 && me < int(rows.size()));
    ApiShape::str_field(result.data, "checkoutUrl", "");
    ApiShape::str_field(result.data, "orderId", "");
    ApiShape::int_field(result.data, "coinBalance", 0);
}

using Call = std::function<void(Client&, const std::shared_ptr<Accounts>&, const std::shared_ptr<Account>&)>;

// Even a refused or unreadable answer must end in an ApiResult; only a task that does not finish
// leaves the optional empty.
void expect(Client& c, engine::Task<ApiResult> task) {
    std::optional<ApiResult> result = c.run(std::move(task));
    FUZZ_CHECK(result.has_value());
    read_data(*result);
}

// The first input byte picks an entry modulo the table's size: with 16 entries, byte 18 gives
// index 2, sign_out. New entries shift that mapping for kept inputs.
const std::vector<Call>& calls() {
    static const std::vector<Call> all = {
        [](Client& c, auto&, auto&) { expect(c, c.api->authenticate(EMAIL, "secret")); },
        [](Client& c, auto&, auto&) { expect(c, c.api->get_session()); },
        [](Client& c, auto&, auto&) { expect(c, c.api->sign_out()); },
        [](Client& c, auto&, auto&) { expect(c, c.api->fetch_profile()); },
        [](Client& c, auto&, auto&) {
            expect(c, c.api->push_progress({{"currentLevel", 3}}));
        },
        [](Client& c, auto&, auto&) { expect(c, c.api->list_packs("EUR")); },
        [](Client& c, auto&, auto&) { expect(c, c.api->fetch_leaderboard()); },
        [](Client& c, auto&, auto&) { expect(c, c.api->start_checkout("coins_100")); },
        [](Client& c, auto&, auto&) { expect(c, c.api->start_checkout_amount(499)); },
        [](Client& c, auto&, auto&) { expect(c, c.api->poll_order("order-1")); },
        [](Client& c, auto&, auto&) { expect(c, c.api->spend_coins("reroll", "reroll-1")); },
        [](Client& c, auto&, auto&) { expect(c, c.api->delete_account()); },
        [](Client& c, auto& accounts, auto& mia) {
            // The account holds 50 coins and the cost is 1, so the spend must be accepted whatever
            // the server answers. Its report is not a task that run() could wait for, hence the
            // fixed number of frames after it.
            FUZZ_CHECK(CoinWallet::spend(mia, accounts, {.cost = 1, .api = c.api, .sink = "reroll"}));
            for (int i = 0; i < MAX_FRAMES; ++i) c.tree.update(1.0 / 60);
            // Only the server's own success (a JSON object) settles the report; one the server
            // may still take later stays for the next spend.
            const HttpResponse& answer = c.transport->answer;
            if (answer.ok() && answer.json().is_object()) FUZZ_CHECK(CoinWallet::queued() == 0);
            FUZZ_CHECK(CoinWallet::queued() <= 1);
        },
        [](Client& c, auto&, auto& mia) {
            // Only completion is checked here; the purchase may succeed or fail.
            FUZZ_CHECK(c.run(c.iap->complete_purchase(c.api, mia, "header.payload.signature", "tx-1")).has_value());
        },
        [](Client& c, auto& accounts, auto&) {
            // An e-mail the device does not know yet: its profile is the server's.
            auto sync = std::make_shared<ProfileSync>(accounts, c.api);
            std::optional<std::shared_ptr<Account>> account = c.run(sync->sync_on_login(NEW_EMAIL));
            // The outer optional says that the sync finished, the pointer inside that it produced
            // an account. Both are needed before the account is read.
            FUZZ_CHECK(account && *account);
            const nlohmann::json sent = ApiShape::dict_of(c.transport->answer.json());
            const Account& made = **account;
            // A failed answer must leave the new profile at its zeros, even if the body carries
            // numbers.
            if (!c.transport->answer.ok()) FUZZ_CHECK(made.current_level == 0 && made.coins == 0);
            // A number the profile cannot hold is refused, never wrapped into another one.
            FUZZ_CHECK(made.current_level == 0 || made.current_level == ApiShape::int_field(sent, "currentLevel", 0));
            // With 4 sent, the profile may hold 4, or 0 when the number was refused; any other
            // value fails.
            FUZZ_CHECK(made.avatar_index == 0 || made.avatar_index == ApiShape::int_field(sent, "avatarIndex", 0));
        },
        [](Client& c, auto& accounts, auto& mia) {
            auto login = std::make_shared<CachedLogin>();
            login->configure(c.api, std::make_shared<ProfileSync>(accounts, c.api), c.session);
            // Stores a session under the same address as the account, so the login has a saved
            // token to try.
            c.session->set_session(EMAIL, "tok-mia");
            FUZZ_CHECK(c.run(login->try_login(mia)).has_value());
        },
    };
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once and shared by all inputs, so state that a call can change is set again below
    // before the next call runs.
    static Client client;
    if (size < 2) return 0;
    engine::LogCapture quiet;
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t eol = rest.find('\n');
    // For example "tok", a line break and "{}" give the bearer "tok" and the body "{}". Without a
    // line break there is no bearer and all the text is body.
    const std::string bearer = eol == std::string::npos ? "" : rest.substr(0, eol);
    HttpResponse& answer = client.transport->answer;
    answer.status = STATUSES[data[1] % std::size(STATUSES)];
    // An empty bearer leaves the header out altogether instead of sending it with an empty value.
    answer.headers = bearer.empty() ? std::map<std::string, std::string>{}
                                    : std::map<std::string, std::string>{{"set-auth-token", bearer}};
    answer.body = eol == std::string::npos ? rest : rest.substr(eol + 1);
    ApiShape::error_code(answer);

    CoinWallet::reset();
    auto accounts = std::make_shared<Accounts>(client.scratch.path("accounts.cfg"));
    // Every input starts on a device without spend reports kept from an earlier one.
    std::filesystem::remove(SpendReportFile::path_for(engine::parent_dir(accounts->path()), EMAIL));
    std::shared_ptr<Account> mia = accounts->add({{"email", EMAIL}, {"name", "Mia"}});
    mia->coins = 50;
    // An earlier input may have signed out or received another token, and the outcome must depend
    // on the present input alone.
    client.api->use_token("tok-mia");
    calls()[data[0] % calls().size()](client, accounts, mia);
    return 0;
}

#include "scripts/net/profile_sync.h"

#include "scripts/player/accounts.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/coin_wallet.h"

namespace {

std::string local_part(const std::string& email) { return email.substr(0, email.find('@')); }

}  // namespace

ProfileSync::ProfileSync(std::shared_ptr<Accounts> accounts, Api* api) : _accounts(std::move(accounts)), _api(api) {}

engine::Task<std::shared_ptr<Account>> ProfileSync::sync_on_login(std::string email) {
    auto keep_alive = shared_from_this();
    std::shared_ptr<Account> local = _accounts->find_by_email(email);
    // Coins spent offline or left unsent by an earlier run reach the server before its
    // balance is read, or that balance would give them back.
    if (local) co_await CoinWallet::send_unsent(local, _accounts, _api.get());
    ApiResult server = ApiResult::failure(ApiError::NETWORK);
    if (Api* api = _api.get()) server = co_await api->fetch_profile();
    const nlohmann::json& d = server.data;

    if (!local && server.ok) {
        auto made = _accounts->add({{"name", ApiShape::str_field(d, "name", local_part(email))},
                                    {"avatar_index", ApiShape::int_field(d, "avatarIndex", 0)},
                                    {"email", email}});
        made->set_current_level(ApiShape::int_field(d, "currentLevel", 0), "the server's currentLevel");
        made->total_fish = ApiShape::int_field(d, "totalFish", 0);
        made->coins = ApiShape::int_field(d, "coinBalance", 0);
        _accounts->save();
        co_return made;
    }
    if (!local) co_return _accounts->add({{"name", local_part(email)}, {"avatar_index", 0}, {"email", email}});
    // A balance that lacks a spend still unsent would undo it: the device's stands until then.
    if (server.ok && !CoinWallet::has_unsent(*local)) {
        local->coins = ApiShape::int_field(d, "coinBalance", local->coins);
        _accounts->save();
    }
    co_return local;
}

void ProfileSync::merge_guest_progress(const std::shared_ptr<Account>& guest, const std::shared_ptr<Account>& acc) {
    if (!guest || !acc || guest == acc) return;
    acc->current_level = std::max(acc->current_level, guest->current_level);
    acc->total_fish = std::max(acc->total_fish, guest->total_fish);
    _accounts->save();
    push(acc);
}

void ProfileSync::push(const std::shared_ptr<Account>& account) {
    Api* api = _api.get();
    if (!api || !account || account->is_guest()) return;
    // Fire and forget: the task runs on by itself and nobody reads its result.
    api->push_progress({{"currentLevel", account->current_level},
                        {"totalFish", account->total_fish},
                        {"name", account->name},
                        {"avatarIndex", account->avatar_index}});
}

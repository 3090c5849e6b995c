#pragma once
// Reconciles the device's profiles with the server: at sign-in the server's coins are
// taken and local progress is never lowered; a guest's progress carries over to the
// account it signs into; progress goes to the server after it changes.

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/task.h"

class Account;
class Accounts;
class Api;

class ProfileSync : public std::enable_shared_from_this<ProfileSync> {
public:
    ProfileSync(std::shared_ptr<Accounts> accounts, Api* api);

    // The profile for `email` after reconciliation; never null. The profile's unsent spend
    // reports go out first (CoinWallet::send_unsent), under the API's bearer.
    engine::Task<std::shared_ptr<Account>> sync_on_login(std::string email);
    void merge_guest_progress(const std::shared_ptr<Account>& guest, const std::shared_ptr<Account>& acc);
    // Sends the progress record without waiting; guests and a missing API send nothing.
    void push(const std::shared_ptr<Account>& account);

private:
    std::shared_ptr<Accounts> _accounts;
    engine::Ref<Api> _api;
};

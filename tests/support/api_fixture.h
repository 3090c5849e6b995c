#pragma once
// A scene tree with a queue transport, an API over it, profiles and a session store in a
// temporary folder.

#include "tests/support/queue_transport.h"
#include "scripts/player/accounts.h"
#include "scripts/net/api.h"
#include "scripts/net/session_store.h"
#include "tests/support/test_dir.h"

class ApiFixture : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        transport = &tree.root().add_child(std::make_unique<QueueTransport>());
        api = &tree.root().add_child(std::make_unique<Api>());
        session = std::make_shared<SessionStore>(file("session.cfg"));
        api->configure(transport, "http://game.test", session);
        accounts = std::make_shared<Accounts>(file("accounts.cfg"));
    }

    std::shared_ptr<Accounts> reloaded_accounts() const {
        auto back = std::make_shared<Accounts>(file("accounts.cfg"));
        back->load();
        return back;
    }

    engine::SceneTree tree;
    QueueTransport* transport = nullptr;
    Api* api = nullptr;
    std::shared_ptr<SessionStore> session;
    std::shared_ptr<Accounts> accounts;
};

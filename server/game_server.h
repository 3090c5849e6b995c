#pragma once
// The game server: the JSON API under /api/auth/ and /api/game/ plus the /terms and /privacy
// pages, over HttpServer (an event loop and a fixed pool of worker threads) and one SQLite
// file. start() returns once the port is bound and listening goes on in a thread of its own,
// so tests run a real server in-process; main.cpp runs one until a signal.
//
//   GameServer server({.port = 0, .db_path = "test.db"});
//   if (!server.start()) fail;
//   httplib::Client client("127.0.0.1", server.port());
//   server.stop();

#include <memory>

#include "server/http_server.h"
#include "server/server_settings.h"

class Database;
class AuthService;
class GameService;
class ApiHandlers;
class StoreService;
class StoreHandlers;
class TestPaymentProvider;

class GameServer {
public:
    explicit GameServer(ServerSettings settings);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the database, binds the port and starts serving; false (and a log line) on failure.
    bool start();
    // Stops serving and waits for the workers; safe to call twice.
    void stop();
    // The bound port (the chosen one when the settings asked for 0); 0 before start.
    int port() const { return _port; }

private:
    // The coin store with its payment provider and App Store key, as the settings ask.
    bool start_store();
    void route();
    static void on_error(httplib::Response& res);

    ServerSettings _settings;
    std::unique_ptr<Database> _db;
    std::unique_ptr<AuthService> _auth;
    std::unique_ptr<GameService> _game;
    std::unique_ptr<ApiHandlers> _api;
    std::unique_ptr<StoreService> _store;
    std::unique_ptr<TestPaymentProvider> _test_payments;  // only with test payments on
    std::unique_ptr<StoreHandlers> _store_api;
    HttpServer _http;
    int _port = 0;
};

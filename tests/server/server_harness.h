#pragma once
// A real game server on a loopback ephemeral port over a fresh SQLite file in a temporary
// folder, with a cheap password hash, and small helpers to drive it with httplib::Client.

#include <httplib.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/game_server.h"

class ServerHarness {
public:
    static ServerSettings test_settings() {
        ServerSettings settings;
        settings.port = 0;
        settings.threads = 32;
        settings.hash_ops = 1;
        settings.hash_mem_bytes = 8 * 1024;
        return settings;
    }

    explicit ServerHarness(ServerSettings settings = test_settings()) : _settings(std::move(settings)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "game_server_XXXXXX").string();
        _dir = mkdtemp(pattern.data());
        _settings.db_path = (std::filesystem::path(_dir) / "game.db").string();
        restart();
    }

    ~ServerHarness() {
        _server.reset();
        std::filesystem::remove_all(_dir);
    }

    // Stops the running server (if any) and starts a new one on the same database file.
    void restart() {
        stop();
        _server = std::make_unique<GameServer>(_settings);
        started = _server->start();
    }

    // Stops the server and closes its database; restart() starts it again.
    void stop() { _server.reset(); }

    // A client of the server; `from` is the loopback address it connects from (127.0.0.2 ...).
    std::unique_ptr<httplib::Client> client(const std::string& from = "") const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", _server->port());
        c->set_keep_alive(true);
        if (!from.empty()) c->set_interface(from);
        return c;
    }

    httplib::Result post(const std::string& path, const std::string& body, const std::string& token = "") const {
        return client()->Post(path.c_str(), headers(token), body, "application/json");
    }

    httplib::Result get(const std::string& path, const std::string& token = "") const {
        return client()->Get(path.c_str(), headers(token));
    }

    httplib::Result login_from(const std::string& from, const std::string& email, const std::string& password) const {
        nlohmann::json body = {{"email", email}, {"password", password}};
        return client(from)->Post("/api/auth/login-or-register", body.dump(), "application/json");
    }

    // Signs in (or registers) and returns the bearer token; "" when refused.
    std::string sign_in(const std::string& email, const std::string& password = "correct horse",
                        const std::string& from = "") const {
        httplib::Result res = login_from(from, email, password);
        if (!res || res->status != 200) return "";
        return res->get_header_value("set-auth-token");
    }

    // The account id of a session ("" when the token names none).
    std::string user_id(const std::string& token) const {
        httplib::Result res = get("/api/auth/get-session", token);
        if (!res || res->status != 200) return "";
        return json_of(*res)["user"].value("id", "");
    }

    // The profile's coin balance, -1 when it cannot be read.
    int coins(const std::string& token) const {
        httplib::Result res = get("/api/game/profile", token);
        if (!res || res->status != 200) return -1;
        return json_of(*res).value("coinBalance", -1);
    }

    httplib::Result spend(const std::string& token, const std::string& key, const std::string& sink = "reroll") const {
        return post("/api/game/spend", nlohmann::json{{"sinkKey", sink}, {"idempotencyKey", key}}.dump(), token);
    }

    static nlohmann::json json_of(const httplib::Response& res) {
        nlohmann::json value = nlohmann::json::parse(res.body, nullptr, false);
        return value.is_object() ? value : nlohmann::json::object();
    }

    static std::string code_of(const httplib::Response& res) { return json_of(res).value("code", ""); }

    const std::string& db_path() const { return _settings.db_path; }
    GameServer& server() { return *_server; }

    bool started = false;

private:
    static httplib::Headers headers(const std::string& token) {
        httplib::Headers h = {{"Accept", "application/json"}};
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        return h;
    }

    ServerSettings _settings;
    std::string _dir;
    std::unique_ptr<GameServer> _server;
};

// Reads the first column of the first row of a query on the database file, with `param`
// bound to its parameter when it has one; "" when there is no row.
inline std::string query_db(const std::string& path, const std::string& sql, const std::string& param = "") {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            (sqlite3_bind_parameter_count(st) == 0 ||
             sqlite3_bind_text(st, 1, param.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) &&
            sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

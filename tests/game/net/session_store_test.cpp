/*
 * Runs a SessionStore against real files in a temporary folder. In most tests one store writes and
 * a second one loads the same path, so the values compared come from disk and not from memory.
 * Tokens are sealed with a device key kept in another file in the same folder, so reading a token
 * back depends on both files. Hand-written files supply the clear-text, incomplete and
 * inconsistent input.
 */
#include "scripts/net/session_store.h"

#include <sys/stat.h>

#include <fstream>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/base/os.h"
#include "tests/support/test_dir.h"

using SessionStoreTest = TempDirTest;

TEST_F(SessionStoreTest, DefaultFileIsInTheUserDataFolder) {
    engine::OS::set_user_data_dir(dir.string());
    SessionStore store;
    store.set_session("a@x.com", "token-a");
    SessionStore back(file("session.cfg"));
    back.load();
    EXPECT_EQ(back.active_token(), "token-a");
    // The folder is a static setting that outlives this test, so the temporary one is replaced
    // here. The check above is an EXPECT, which lets the test go on after a failure, so this line
    // is still reached.
    engine::OS::set_user_data_dir("");
}

TEST_F(SessionStoreTest, SessionsSurviveAReload) {
    SessionStore store(file("session.cfg"));
    store.set_session("a@x.com", "token-a");
    store.set_session("b@x.com", "token-b");
    EXPECT_EQ(store.active_email(), "b@x.com");

    // There was no call to save(): set_session() alone must have put both sessions on disk.
    SessionStore back(file("session.cfg"));
    back.load();
    EXPECT_EQ(back.token_for("a@x.com"), "token-a");
    EXPECT_EQ(back.active_token(), "token-b");
    EXPECT_EQ(back.token_for("nobody@x.com"), "");
}

TEST_F(SessionStoreTest, KnownEmailKeepsItsPlace) {
    SessionStore store(file("session.cfg"));
    store.set_session("a@x.com", "1");
    store.set_session("b@x.com", "2");
    store.set_session("a@x.com", "3");
    // Three calls with two different e-mails leave two entries. The third call replaces "1" with
    // "3" at index 0 instead of appending.
    ASSERT_EQ(store.sessions().size(), 2u);
    EXPECT_EQ(store.sessions()[0].first, "a@x.com");
    EXPECT_EQ(store.sessions()[0].second, "3");
}

TEST_F(SessionStoreTest, RemoveDropsTheActiveSession) {
    SessionStore store(file("session.cfg"));
    store.set_session("a@x.com", "token-a");
    store.set_session("b@x.com", "token-b");
    store.remove("b@x.com");
    EXPECT_EQ(store.active_email(), "");
    EXPECT_EQ(store.token_for("a@x.com"), "token-a");
    SessionStore back(file("session.cfg"));
    back.load();
    EXPECT_EQ(back.token_for("b@x.com"), "");
    EXPECT_EQ(back.token_for("a@x.com"), "token-a");
}

TEST_F(SessionStoreTest, TokensAreNotInTheFileInClear) {
    const std::string token = "bearer-7f3a9c1e5b2d4f60a8c7e9b1d3f5a7c9";
    SessionStore store(file("session.cfg"));
    store.set_session("a@x.com", token);
    std::string text = engine::read_text_file(file("session.cfg")).value_or("");
    EXPECT_EQ(text.find(token), std::string::npos);
    // An unreadable file would give an empty text and pass the check above; this one fails in that
    // case.
    EXPECT_NE(text.find(TokenVault::SEALED_PREFIX), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(file(TokenVault::KEY_FILE_NAME).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SessionStoreTest, ClearTextFilesOfOlderVersionsLoadAndAreSealedOnSave) {
    std::ofstream(file("session.cfg")) << "[session_0]\nemail=\"a@x.com\"\ntoken=\"plain-token\"\n"
                                          "[meta]\nactive_email=\"a@x.com\"\n";
    SessionStore store(file("session.cfg"));
    store.load();
    EXPECT_EQ(store.active_token(), "plain-token");
    store.save();
    // The file must change through save(), and the reload below shows that the token was sealed
    // and not just dropped.
    EXPECT_EQ(engine::read_text_file(file("session.cfg")).value_or("").find("plain-token"), std::string::npos);
    SessionStore back(file("session.cfg"));
    back.load();
    EXPECT_EQ(back.active_token(), "plain-token");
}

TEST_F(SessionStoreTest, TheOlderSingleSectionFormIsNotRead) {
    std::ofstream(file("session.cfg")) << "[session]\nemail=\"a@x.com\"\ntoken=\"t\"\n";
    SessionStore store(file("session.cfg"));
    store.load();
    EXPECT_TRUE(store.sessions().empty());
    EXPECT_EQ(store.active_email(), "");
}

TEST_F(SessionStoreTest, UnopenableTokenCountsAsNone) {
    SessionStore store(file("session.cfg"));
    store.set_session("a@x.com", "secret");
    // A different device key cannot open the sealed token.
    engine::write_file_atomic(file(TokenVault::KEY_FILE_NAME), std::string(32, 'k'));
    SessionStore back(file("session.cfg"));
    back.load();
    EXPECT_EQ(back.token_for("a@x.com"), "");
    // Only the token is lost: the e-mail stays listed and active.
    EXPECT_EQ(back.active_email(), "a@x.com");
}

TEST_F(SessionStoreTest, ASealedTokenWithNothingAfterThePrefixCountsAsNone) {
    SessionStore store(file("session.cfg"));
    store.set_session("b@x.com", "secret-b");  // makes the device key
    engine::write_file_atomic(file("session.cfg"),
                              "[session_0]\nemail=\"a@x.com\"\ntoken=\"sealed1:\"\n"
                              "[session_1]\nemail=\"b@x.com\"\ntoken=\"clear-b\"\n"
                              "[meta]\nactive_email=\"a@x.com\"\n");
    engine::LogCapture log;
    SessionStore back(file("session.cfg"));
    back.load();
    EXPECT_EQ(back.token_for("a@x.com"), "");
    // "clear-b" differs from the "secret-b" set earlier, so it can only come from the hand-written
    // file. One bad token does not stop later sections from loading.
    EXPECT_EQ(back.token_for("b@x.com"), "clear-b");
    EXPECT_EQ(back.active_email(), "a@x.com");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "cannot be opened"));
}

TEST_F(SessionStoreTest, EmptyEmailsAreSkippedAndUnknownActiveDropped) {
    std::ofstream(file("session.cfg"))
        << "[session_0]\nemail=\"\"\ntoken=\"x\"\n[session_1]\nemail=\"b@x.com\"\ntoken=\"y\"\n"
           "[meta]\nactive_email=\"c@x.com\"\n";
    SessionStore store(file("session.cfg"));
    store.load();
    // The nameless session_0 is skipped without ending the read, so session_1 becomes the only
    // entry.
    ASSERT_EQ(store.sessions().size(), 1u);
    EXPECT_EQ(store.token_for("b@x.com"), "y");
    EXPECT_EQ(store.active_email(), "");
}

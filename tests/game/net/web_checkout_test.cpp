/*
 * Checks WebCheckout at two levels. The first fixture installs a recording page, so the scripts
 * the checkout evaluates are kept as text and a responder set by the test supplies the page's
 * answers. The second fixture takes that script text, runs it in Node.js through a scenario file,
 * and reads back a report with the result, request and tabs of each run. The page pointer and the
 * feature list are static settings of engine::OS, so they are set and restored around each test.
 */
#include "scripts/net/web_checkout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/os.h"
#include "engine/base/recording_web_page.h"
#include "scripts/net/api_error.h"

namespace {

using nlohmann::json;

// The page bridge is a RecordingWebPage; the build carries "web" unless a test says not.
class WebCheckoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_features = engine::OS::features();
        engine::OS::set_features({"web"});
        engine::OS::set_web_page(&page);
    }
    void TearDown() override {
        // The page is a member of this fixture, so the pointer is withdrawn before that member is
        // destroyed.
        engine::OS::set_web_page(nullptr);
        engine::OS::set_features(saved_features);
    }

    engine::RecordingWebPage page;
    WebCheckout checkout;
    std::vector<std::string> saved_features;
};

TEST_F(WebCheckoutTest, OffTheWebNothingIsEvaluated) {
    engine::OS::set_features({});
    // The page would answer true to anything, so the refusals below come from the missing "web"
    // feature and not from the page.
    page.responder = [](const std::string&) { return engine::PageValue(true); };
    EXPECT_FALSE(checkout.available());
    checkout.begin_checkout("http://game.test/api/game/checkout", "tok", R"({"packId":"s"})", "Opening...");
    EXPECT_EQ(checkout.poll_result(), json::object());
    EXPECT_FALSE(checkout.open_new_tab("https://pay.test/o/1"));
    checkout.cancel();
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(WebCheckoutTest, TheValuesArePassedAsStringLiterals) {
    // Tries to end the string literal and run a call of its own. It also holds a line separator,
    // which older JavaScript does not allow raw in a literal, and a closing script tag.
    std::string hostile = "\"); alert(1); (\"\u2028</script>";
    checkout.begin_checkout("http://game.test/api/game/checkout", hostile, R"({"packId":"s"})", "Ждём…");
    ASSERT_EQ(page.scripts.size(), 1u);
    const std::string& script = page.scripts[0];
    // The script ends by calling a function in place, as in })("a","b"). Skipping the three marker
    // characters and dropping the last parenthesis leaves "a","b", which square brackets turn into
    // a JSON array.
    std::string tail = script.substr(script.rfind("})(") + 3);
    // The arguments parse back, as a JSON array, to exactly the values given.
    json args = json::parse("[" + tail.substr(0, tail.size() - 1) + "]", nullptr, false);
    ASSERT_TRUE(args.is_array());
    // The fifth argument does not come from the caller: the checkout adds the network error code,
    // which the script reports when the server gives no code of its own.
    EXPECT_EQ(args,
              json({"http://game.test/api/game/checkout", hostile, R"({"packId":"s"})", "Ждём…", ApiError::NETWORK}));
    // The unsigned type matters: where char is signed, a raw byte such as 0xD0 would read as -48
    // and pass this check.
    for (unsigned char c : tail) EXPECT_LT(c, 0x80);  // ASCII only: no raw U+2028 in a literal
}

TEST_F(WebCheckoutTest, PollResultReadsTheRecordTheReadOfWhichIsText) {
    struct Case {
        std::optional<engine::PageValue> answer;
        json expected;
    };
    // Each unusable answer gives the same empty object, so a caller of poll_result() needs no
    // separate error path.
    const Case cases[] = {
        {engine::PageValue(R"({"done":true,"ok":true,"orderId":"o1"})"),
         json{{"done", true}, {"ok", true}, {"orderId", "o1"}}},
        {engine::PageValue(""), json::object()},       // no record set
        {std::nullopt, json::object()},                // the evaluation failed
        {engine::PageValue(42), json::object()},       // not text
        {engine::PageValue("[1,2]"), json::object()},  // not an object
        {engine::PageValue("{broken"), json::object()},
    };
    for (const Case& c : cases) {
        page.responder = [&](const std::string&) { return c.answer; };
        EXPECT_EQ(checkout.poll_result(), c.expected);
    }
}

TEST_F(WebCheckoutTest, CancelClearsTheRecordSoPollingIsEmpty) {
    std::optional<std::string> record = R"({"done":false})";
    // Tells the scripts apart by fragments of their text: the assignment of null clears the
    // record, and JSON.stringify marks a read. If the wording of either script changes, these
    // fragments must change with it.
    page.responder = [&](const std::string& script) -> std::optional<engine::PageValue> {
        if (script.find("__plimmPayResult = null") != std::string::npos) record.reset();
        if (script.find("JSON.stringify") != std::string::npos) return engine::PageValue(record.value_or(""));
        return std::nullopt;
    };
    // Shows that the record is visible before cancel(); otherwise the empty answer afterwards
    // would prove nothing.
    EXPECT_EQ(checkout.poll_result(), (json{{"done", false}}));
    checkout.cancel();
    EXPECT_EQ(checkout.poll_result(), json::object());
}

TEST_F(WebCheckoutTest, OpenNewTabIsTrueOnlyWhenThePageReturnsAWindow) {
    page.responder = [](const std::string&) { return engine::PageValue(false); };
    EXPECT_FALSE(checkout.open_new_tab("https://pay.test/o/1"));
    page.responder = [](const std::string&) { return engine::PageValue(true); };
    EXPECT_TRUE(checkout.open_new_tab("https://pay.test/o/1"));
    // The address must reach the page as a quoted literal, not as bare script text.
    EXPECT_NE(page.scripts.back().find("\"https://pay.test/o/1\""), std::string::npos);
}

TEST_F(WebCheckoutTest, OnlyHttpAddressesAreOpenedOrRedirectedTo) {
    // With a page that agrees to everything, a false result can only come from the check of the
    // address itself.
    page.responder = [](const std::string&) { return engine::PageValue(true); };
    EXPECT_FALSE(checkout.open_new_tab("javascript:alert(1)"));
    checkout.redirect("javascript:alert(1)");
    EXPECT_TRUE(page.scripts.empty());
    checkout.redirect("https://pay.test/o/1");
    // Still one script in total: neither refused address left anything behind, and the accepted
    // one is evaluated once.
    ASSERT_EQ(page.scripts.size(), 1u);
    EXPECT_EQ(page.scripts[0], "window.location.href = \"https://pay.test/o/1\";");
}

// --- The checkout script itself, run by Node.js in a stand-in page (tests/game/net/checkout_page.js).

std::optional<std::string> find_node() {
    // getenv returns null when PATH is unset; the empty stream then ends the loop at once and no
    // node is found.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::filesystem::path candidate = std::filesystem::path(dir) / "node";
        // Empty entries are skipped, so "/usr/bin::/opt/bin" tries /usr/bin/node and then
        // /opt/bin/node, and never a bare "node" in the current folder.
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// Adds a Node.js run to the recording page: scripts are still produced by the real checkout calls,
// then executed outside this process. Tests are skipped where node is not installed.
class CheckoutScriptTest : public WebCheckoutTest {
protected:
    void SetUp() override {
        WebCheckoutTest::SetUp();
        node = find_node();
        // GTEST_SKIP returns from SetUp, so scenario_path stays empty. TearDown still runs then,
        // and its remove() simply finds nothing to delete.
        if (!node) GTEST_SKIP() << "node is not on PATH";
        // The process id keeps test processes that run at the same time from overwriting each
        // other's scenario.
        scenario_path =
            std::filesystem::temp_directory_path() / ("checkout_scenario_" + std::to_string(getpid()) + ".json");
    }
    void TearDown() override {
        std::filesystem::remove(scenario_path);
        WebCheckoutTest::TearDown();
    }

    // The script begin_checkout hands the page, for the body {"packId":"s"}.
    std::string script() {
        checkout.begin_checkout("http://game.test/api/game/checkout", "tok-9", R"({"packId":"s"})",
                                "Opening the payment page…");
        // The page keeps the scripts of earlier calls too, so the newest is the last one.
        return page.scripts.back();
    }

    // Runs `runs` checkouts in one page with the scenario's answers; the page's report.
    json run_page(json scenario, int runs = 1) {
        // The scenario is a copy, so the caller's object stays unchanged. If it has no "scripts"
        // entry yet, the first push_back creates the array.
        for (int i = 0; i < runs; ++i) scenario["scripts"].push_back(script());
        return run_scripts(scenario);
    }
    // Runs the scenario's scripts in one page.
    json run_scripts(const json& scenario) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before node opens it.
        std::ofstream(scenario_path) << scenario.dump();
        std::string command =
            "'" + *node + "' '" PROJECT_DATA_DIR "/tests/game/net/checkout_page.js' '" + scenario_path.string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // pclose waits for node and returns its exit status. A pipe that never opened counts as -1
        // and fails the check below, which prints the collected output.
        int status = pipe ? pclose(pipe) : -1;
        EXPECT_EQ(status, 0) << out;
        json report = json::parse(out, nullptr, false);
        EXPECT_TRUE(report.is_object()) << out;
        // An unusable report becomes an empty array, so a caller that asserts the number of runs
        // stops there.
        return report.is_object() ? report["runs"] : json::array();
    }

    // The body is stored as text, the form in which a server sends it; that lets another case
    // supply a body that is not JSON.
    static json answer(int status, json body) { return {{"status", status}, {"body", body.dump()}}; }

    std::optional<std::string> node;
    std::filesystem::path scenario_path;
};

TEST_F(CheckoutScriptTest, ASuccessfulOrderSendsTheReservedTabToThePaymentPage) {
    json runs = run_page({{"answers", {answer(200, {{"orderId", "o-1"}, {"checkoutUrl", "https://pay.test/o-1"}})}}});
    ASSERT_EQ(runs.size(), 1u);
    // Compares the whole object, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(runs[0]["result"], (json{{"done", true},
                                       {"ok", true},
                                       {"orderId", "o-1"},
                                       {"url", "https://pay.test/o-1"},
                                       {"navigated", true},
                                       {"error", ""}}));
    json request = runs[0]["request"];
    EXPECT_EQ(request["url"], "http://game.test/api/game/checkout");
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["body"], R"({"packId":"s"})");
    EXPECT_EQ(request["headers"], (json{{"Content-Type", "application/json"},
                                        {"Accept", "application/json"},
                                        {"Authorization", "Bearer tok-9"}}));
    // A single tab means the reserved one was reused and no second one was opened for the payment
    // page.
    ASSERT_EQ(runs[0]["tabs"].size(), 1u);
    json tab = runs[0]["tabs"][0];
    EXPECT_EQ(tab["url"], "https://pay.test/o-1");
    EXPECT_FALSE(tab["closed"].get<bool>());
    EXPECT_TRUE(tab["focused"].get<bool>());
    EXPECT_FALSE(tab["hasOpener"].get<bool>());  // the payment page cannot reach back into the game
}

TEST_F(CheckoutScriptTest, TheHoldingPageCarriesTheWaitTextAndItsLook) {
    // The error answer supplies no payment address, so the tab never leaves the holding page whose
    // content is checked here.
    json runs = run_page({{"answers", {answer(500, json::object())}}});
    json tab = runs[0]["tabs"][0];
    EXPECT_EQ(tab["title"], "Opening the payment page…");
    EXPECT_EQ(tab["paragraphs"], json({"Opening the payment page…"}));
    std::string style = tab["style"];
    for (const char* rule : {"margin:0", "100vh", "align-items:center", "justify-content:center",
                             "font:600 18px system-ui,sans-serif", "color:#6b4a2f", "background:#fdf3dc"}) {
        EXPECT_NE(style.find(rule), std::string::npos) << rule;
    }
}

TEST_F(CheckoutScriptTest, FailuresEndDoneNotOkWithTheirCodeAndCloseTheReservedTab) {
    struct Case {
        const char* name;
        json answer;
        const char* error;
    };
    // The server's code is passed on only when there is one: 409 with insufficient_coins keeps it,
    // while 503 with an empty object becomes the network code. Status 200 alone is not success
    // either; it takes an orderId and an http address in checkoutUrl.
    const Case cases[] = {
        {"refused", answer(409, {{"code", "insufficient_coins"}}), "insufficient_coins"},
        {"refused without a code", answer(503, json::object()), ApiError::NETWORK},
        {"no checkoutUrl", answer(200, {{"orderId", "o-1"}}), ApiError::NETWORK},
        {"no orderId", answer(200, {{"checkoutUrl", "https://pay.test/x"}}), ApiError::NETWORK},
        {"a script address", answer(200, {{"orderId", "o-1"}, {"checkoutUrl", "javascript:alert(1)"}}),
         ApiError::NETWORK},
        {"not JSON", {{"status", 200}, {"body", "<html>"}}, ApiError::NETWORK},
        {"no answer at all", {{"reject", true}}, ApiError::NETWORK},
    };
    for (const Case& c : cases) {
        page.scripts.clear();
        json runs = run_page({{"answers", {c.answer}}});
        ASSERT_EQ(runs.size(), 1u) << c.name;
        json result = runs[0]["result"];
        EXPECT_TRUE(result["done"].get<bool>()) << c.name;
        EXPECT_FALSE(result["ok"].get<bool>()) << c.name;
        EXPECT_EQ(result["error"], c.error) << c.name;
        ASSERT_EQ(runs[0]["tabs"].size(), 1u) << c.name;
        EXPECT_TRUE(runs[0]["tabs"][0]["closed"].get<bool>()) << c.name;
        // The tab was closed without ever being sent anywhere, not even to the refused script
        // address.
        EXPECT_EQ(runs[0]["tabs"][0]["url"], "") << c.name;
    }
}

TEST_F(CheckoutScriptTest, ATabClosedByThePlayerStopsReservingTabsInThisPage) {
    json order = answer(200, {{"orderId", "o-1"}, {"checkoutUrl", "https://pay.test/o-1"}});
    // Both checkouts must share one page, because the second depends on what the first noted
    // there. Two run_page calls would start two node processes and lose it. Each checkout has its
    // own answer.
    json runs = run_page({{"answers", {order, order}}, {"playerClosesTab", true}}, 2);
    ASSERT_EQ(runs.size(), 2u);
    // First checkout: the reserved tab is gone, so the payment page opens in a fresh one.
    EXPECT_TRUE(runs[0]["noReserve"].get<bool>());
    ASSERT_EQ(runs[0]["tabs"].size(), 2u);
    EXPECT_TRUE(runs[0]["tabs"][0]["closed"].get<bool>());
    EXPECT_EQ(runs[0]["tabs"][1]["url"], "https://pay.test/o-1");
    EXPECT_TRUE(runs[0]["result"]["navigated"].get<bool>());
    // Second checkout: no blank tab at all, only the payment page.
    ASSERT_EQ(runs[1]["tabs"].size(), 1u);
    EXPECT_EQ(runs[1]["tabs"][0]["url"], "https://pay.test/o-1");
    EXPECT_TRUE(runs[1]["result"]["navigated"].get<bool>());
}

TEST_F(CheckoutScriptTest, ABlockedPopUpIsOkButNotNavigated) {
    json order = answer(200, {{"orderId", "o-1"}, {"checkoutUrl", "https://pay.test/o-1"}});
    json runs = run_page({{"answers", {order}}, {"block", "all"}});
    // The order exists although no window opened, so ok stays true and the address is kept; only
    // navigated tells the two outcomes apart.
    EXPECT_EQ(runs[0]["result"], (json{{"done", true},
                                       {"ok", true},
                                       {"orderId", "o-1"},
                                       {"url", "https://pay.test/o-1"},
                                       {"navigated", false},
                                       {"error", ""}}));
    EXPECT_TRUE(runs[0]["tabs"].empty());
}

TEST_F(CheckoutScriptTest, CancelClosesTheReservedTabAndLeavesNoResult) {
    // The calls up to the run only collect script text from the recording page; nothing is
    // executed until run_scripts.
    std::string begin = script();
    checkout.cancel();
    std::string cancel = page.scripts.back();
    checkout.poll_result();
    std::string poll = page.scripts.back();
    // The hanging answer keeps the order unfinished, so the first poll sees a pending record. Run
    // 0 begins, 1 polls, 2 cancels and 3 polls again, using the same poll text both times.
    json runs = run_scripts({{"scripts", {begin, poll, cancel, poll}}, {"answers", {{{"hang", true}}}}});
    ASSERT_EQ(runs.size(), 4u);
    json pending = json::parse(runs[1]["value"].get<std::string>());
    EXPECT_FALSE(pending["done"].get<bool>());
    // The pending record already carries the network code, so a reader must look at done before
    // trusting error.
    EXPECT_EQ(pending["error"], ApiError::NETWORK);
    // The tab was opened in run 0 and not by the cancel script, so it is looked up in allTabs.
    EXPECT_TRUE(runs[2]["allTabs"][0]["closed"].get<bool>());
    // This is the text that poll_result() turns into an empty object.
    EXPECT_EQ(runs[3]["value"], "");
}

}  // namespace

// Shows the coin store in US dollars, then in Indian rupees, then the order-failed page, and
// saves a screenshot of each.
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/main_loop.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/locale/locale.h"
#include "scripts/player/account.h"
#include "scripts/net/services.h"
#include "scripts/store/order_failed_screen.h"
#include "scripts/store/store_popup.h"
#include "tests/support/store_popup_peer.h"
#include "tools/window_shot.h"

namespace {

constexpr int WIDTH = 540, HEIGHT = 960;
// Prices are whole numbers of cents or paise: 100 is 1.00 dollar and 8000 is 80.00 rupees.
constexpr struct {
    const char* id;
    int coins;
    int usd, inr;  // minor units
} PACKS[] = {{"starter", 1, 100, 8000}, {"plus", 10, 900, 72000}, {"pro", 50, 4000, 320000}};

// Builds the pack list as JSON. Ids and coins are the same for both currencies, so the two store
// pictures differ only in what depends on price and currency.
nlohmann::json rows(bool rupees) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& p : PACKS)
        out.push_back({{"id", p.id},
                       {"coins", p.coins},
                       {"priceMinor", rupees ? p.inr : p.usd},
                       {"currency", rupees ? "INR" : "USD"}});
    return out;
}

}  // namespace

int main() {
    engine::MainLoop loop(engine::make_sdl_backend());
    if (!loop.open({.window = {.title = "market_ui_shot", .width = WIDTH, .height = HEIGHT, .resizable = false},
                    .clock = engine::MainLoop::Clock::Fixed,
                    .audio = false})) {
        std::fprintf(stderr, "market_ui_shot: no window\n");
        return 1;
    }
    Locale::install();
    // Sets the language explicitly, so the texts in the pictures are the English ones.
    Locale::apply("en");
    auto made = std::make_unique<engine::Control>();
    made->set_theme(UITheme::build());
    // The tree takes ownership of the control; the returned reference is what the rest of main
    // works with.
    engine::Control& host = loop.tree().root().add_child(std::move(made));
    host.set_anchors_and_offsets_preset(engine::Control::Preset::FullRect);
    loop.run_frames(1);

    auto account = std::make_shared<Account>("Mia", 0, 3, "mia@example.com", 0, 50);
    // Built from two null pointers: the packs shown come from the PACKS table.
    const Services services(nullptr, nullptr);
    auto popup = std::make_unique<StorePopup>();
    // The market is chosen before configure runs, and stays the same for the rupee picture.
    popup->market = Market::Kind::GLOBAL;
    popup->configure(account, services, rows(false));
    StorePopup& store = host.add_child(std::move(popup));
    WindowShot shots(loop, "market_");
    // Frames are run after each change and before its capture, so that the picture shows the new
    // state.
    loop.run_frames(2);
    shots.capture("store_usd");

    // Fills the same popup again through its test peer instead of building a second one.
    StorePopupPeer::render_packs(store, rows(true));
    loop.run_frames(2);
    shots.capture("store_inr");

    // Presented on the same host, while the store popup has not been removed by this code.
    OrderFailedScreen& page = OrderFailedScreen::present(host);
    loop.run_frames(2);
    shots.capture("order_failed");
    // Printed after the frames have run, so the size is the one the page had in the picture.
    std::printf("page size=%gx%g\n", page.size().x, page.size().y);
    return shots.exit_status();
}

#pragma once
// The player picker on the kit's off-screen fixture: profiles written to a real profiles
// file in a temporary folder and read back, the picker over them, and its events recorded
// in the order they came.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/kit_fixture.h"
#include "engine/base/translation_server.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/locale/locale.h"
#include "scripts/shell/player_picker.h"
#include "scripts/net/services.h"
#include "scripts/player/settings.h"

namespace picker_test {

struct Profile {
    std::string name;
    int64_t fish = 0;
    std::string email = "";
    int64_t last_played_at = 0;
};

// Noon UTC of 28 June 2026.
constexpr int64_t JUNE_28 = 1782648000;

class PickerTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Locale::install();
        engine::TranslationServer::set_language("en");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("picker_" + std::string(info->test_suite_name()) + "_" +
                                                        info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        KitTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    // The profiles saved to the file in this order, `active` (-1: none) marked, then read
    // back from the file as the game would at start.
    std::shared_ptr<Accounts> profiles(const std::vector<Profile>& list, int active = -1) {
        std::string path = (dir / "accounts.cfg").string();
        {
            Accounts writer(path);
            for (const Profile& p : list) writer.add({{"name", p.name}, {"email", p.email}});
            if (active >= 0) writer.set_active(writer.list()[active]);
            for (size_t i = 0; i < list.size(); ++i) {
                writer.list()[i]->total_fish = list[i].fish;
                writer.list()[i]->last_played_at = list[i].last_played_at;
            }
            writer.save();
        }
        auto accounts = std::make_shared<Accounts>(path);
        accounts->load();
        return accounts;
    }
    // `count` profiles "Player 1".. with no fish.
    std::shared_ptr<Accounts> many_profiles(int count) {
        std::vector<Profile> list;
        for (int i = 0; i < count; ++i) list.push_back({"Player " + std::to_string(i + 1), 10 * i});
        return profiles(list, 0);
    }

    PlayerPicker& open_picker(std::shared_ptr<Accounts> accounts) {
        Services services(std::move(accounts), std::make_shared<Settings>((dir / "settings.cfg").string()));
        auto made = std::make_unique<PlayerPicker>();
        made->configure(services);
        PlayerPicker& picker = root->add_child(std::move(made));
        picker.account_selected.connect([this](std::shared_ptr<Account> a, PlayerCard* card) {
            events.push_back("selected " + a->name);
            selected_card = card;
        });
        picker.account_delete_requested.connect(
            [this](std::shared_ptr<Account> a) { events.push_back("delete " + a->name); });
        picker.add_account_requested.connect([this] { events.push_back("add"); });
        picker.closed.connect([this] { events.push_back("closed"); });
        frame(3);
        return picker;
    }

    static std::string label_of(const engine::Button& button) {
        const auto* label = button.get_node<engine::Label>("Label");
        return label ? label->text() : "<no label>";
    }
    // The action pill showing that key.
    static engine::Button* action(PlayerPicker& picker, const std::string& key) {
        for (const auto& child : picker.actions()->children())
            if (auto* button = dynamic_cast<engine::Button*>(child.get()); button && label_of(*button) == key)
                return button;
        return nullptr;
    }
    engine::Image shoot_picker(const std::string& name) { return shoot_as("picker_" + name, {540, 960}); }

    std::filesystem::path dir;
    std::vector<std::string> events;
    PlayerCard* selected_card = nullptr;
};

}  // namespace picker_test

// The configuration file on any text: the typed reads never fail, and what it saves is
// stable: the saved text, read again, holds the same values and saves the same bytes.
// (save and load only add the file around to_text and parse; files are too slow here.)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/config_file.h"
#include "engine/base/log.h"
#include "fuzz/fuzz_check.h"

namespace {

void read_every_value(const engine::ConfigFile& cfg) {
    for (const std::string& section : cfg.sections()) {
        FUZZ_CHECK(cfg.has_section(section));
        for (const std::string& key : cfg.section_keys(section)) {
            FUZZ_CHECK(cfg.has_section_key(section, key));
            cfg.get_bool(section, key, false);
            cfg.get_int(section, key, 0);
            cfg.get_real(section, key, 0.0);
            cfg.get_string(section, key, "");
        }
    }
}

void check_same_values(const engine::ConfigFile& a, const engine::ConfigFile& b) {
    FUZZ_CHECK(a.sections() == b.sections());
    for (const std::string& section : a.sections()) {
        FUZZ_CHECK(a.section_keys(section) == b.section_keys(section));
        for (const std::string& key : a.section_keys(section)) {
            FUZZ_CHECK(a.get_value(section, key) == b.get_value(section, key));
            FUZZ_CHECK(a.get_int(section, key, 7) == b.get_int(section, key, 7));
            FUZZ_CHECK(a.get_string(section, key, "-") == b.get_string(section, key, "-"));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    engine::ConfigFile first;
    first.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    read_every_value(first);
    const std::string saved = first.to_text();

    engine::ConfigFile second;
    second.parse(saved);
    check_same_values(first, second);
    FUZZ_CHECK(second.to_text() == saved);
    return 0;
}

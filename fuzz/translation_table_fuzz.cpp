// The translation table read from any file: the reader ends, every language column it
// keeps is named, each key it keeps is trimmed and not empty, and every text, installed
// and looked up, fills its placeholders safely.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/base/translation_server.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_dir.h"
#include "scripts/locale/locale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchDir scratch;
    engine::LogCapture quiet;
    const std::string path = scratch.write("strings.csv", std::string(reinterpret_cast<const char*>(data), size));
    const Locale::Table table = Locale::read_table(path);
    for (const Locale::Column& column : table.columns) {
        FUZZ_CHECK(!column.code.empty());
        FUZZ_CHECK(table.texts(column.code) != nullptr);
        for (const auto& [key, text] : column.texts) {
            FUZZ_CHECK(!key.empty());
            FUZZ_CHECK(key.front() != ' ' && key.back() != ' ');
        }
        engine::TranslationServer::add_catalogue(column.code, column.texts);
        engine::TranslationServer::set_language(column.code);
        for (const auto& [key, text] : column.texts) engine::fill(engine::tr(key), {12, "x", -3});
    }
    engine::TranslationServer::clear();
    return 0;
}

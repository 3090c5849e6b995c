// The CSV reader on any text: it ends, every record it returns reads back the same once
// written out again (a line break inside a field always reads as LF), and the line numbers
// it reports never go backwards.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/csv_reader.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string quoted(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : fields[i]) out += c == '"' ? std::string("\"\"") : std::string(1, c);
        out += '"';
    }
    return out + "\n";
}

std::string with_lf(std::string field) {
    for (size_t at = field.find("\r\n"); at != std::string::npos; at = field.find("\r\n", at)) field.erase(at, 1);
    return field;
}

std::vector<std::vector<std::string>> read_all(const std::string& text, int* errors) {
    engine::CsvReader reader(text);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    int last_line = 0;
    while (reader.next(fields)) {
        FUZZ_CHECK(!fields.empty());
        FUZZ_CHECK(reader.line() > last_line);
        last_line = reader.line();
        records.push_back(fields);
    }
    *errors = int(reader.errors().size());
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int errors = 0;
    std::vector<std::vector<std::string>> records =
        read_all(std::string(reinterpret_cast<const char*>(data), size), &errors);
    std::string written;
    for (auto& record : records) {
        written += quoted(record);
        for (std::string& field : record) field = with_lf(field);
    }
    int errors_again = 0;
    FUZZ_CHECK(read_all(written, &errors_again) == records);
    FUZZ_CHECK(errors_again == 0);
    return 0;
}

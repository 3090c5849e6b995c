#pragma once
// Reader of comma-separated records (the translation table and other packaged tables).
//
// A field may be enclosed in double quotes; a quoted field may hold commas, line breaks
// and doubled quotes (""). Records end at LF or CRLF; a leading UTF-8 byte-order mark and
// blank lines are skipped. A malformed record (an unterminated quote, text after a closing
// quote, a quote inside an unquoted field) is skipped and noted in errors().
//
//     auto reader = engine::CsvReader::from_file(path);   // nullopt when unreadable
//     std::vector<std::string> fields;
//     while (reader->next(fields)) { ... }

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CsvReader {
public:
    explicit CsvReader(std::string text);
    // The whole file as the reader's text; nullopt when it cannot be opened or read.
    static std::optional<CsvReader> from_file(const std::string& path);

    // Reads the next well-formed record into `fields`; false at the end of the text.
    bool next(std::vector<std::string>& fields);
    // The 1-based line on which the record last returned by next() starts.
    int line() const { return _record_line; }
    // One message per malformed record skipped so far, such as "line 7: unterminated quote".
    const std::vector<std::string>& errors() const { return _errors; }

private:
    enum class Parse { Record, Malformed, End };

    Parse parse_record(std::vector<std::string>& fields, std::string& problem);
    bool parse_quoted(std::string& field, std::string& problem);
    bool parse_plain(std::string& field, std::string& problem);
    bool at_record_end() const;
    void skip_record_end();
    void skip_rest_of_line();
    void skip_blank_lines();

    std::string _text;
    size_t _pos = 0;
    int _line = 1;
    int _record_line = 0;
    std::vector<std::string> _errors;
};

}  // namespace engine

/*
 * Splits CSV text into records, one per call to next(), by moving a single cursor (_pos) forward
 * through _text while _line counts the newlines passed. parse_record() picks the quoted or plain
 * parser by each field's first character; those parsers stop on the comma or line ending, and
 * parse_record() consumes it. A malformed record does not end the reading: next() notes it in
 * _errors, drops the rest of the line the cursor is on and tries again, so its caller receives
 * only well-formed records.
 */
#include "engine/base/csv_reader.h"

#include <cstdio>
#include <memory>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(std::string text) : _text(std::move(text)) {
    // The mark would otherwise join the first field's text, or hide that field's opening quote.
    if (std::string_view(_text).starts_with(UTF8_BOM)) _pos = UTF8_BOM.size();
}

std::optional<CsvReader> CsvReader::from_file(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    char buffer[8192];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    // A directory opens but cannot be read.
    if (std::ferror(file.get())) return std::nullopt;
    return CsvReader(std::move(text));
}

bool CsvReader::next(std::vector<std::string>& fields) {
    for (;;) {
        std::string problem;
        switch (parse_record(fields, problem)) {
            case Parse::Record: return true;
            case Parse::End: return false;
            case Parse::Malformed:
                // _record_line is where the record began; a quoted field may have moved _line
                // further on.
                _errors.push_back(format("line %d: %s", _record_line, problem.c_str()));
                skip_rest_of_line();
                break;
        }
    }
}

CsvReader::Parse CsvReader::parse_record(std::vector<std::string>& fields, std::string& problem) {
    fields.clear();
    skip_blank_lines();
    if (_pos >= _text.size()) return Parse::End;
    _record_line = _line;
    for (;;) {
        std::string field;
        // After a trailing comma _pos may equal the text's length; a std::string reads as a null
        // character there, so parse_plain() yields the empty field.
        bool ok = _text[_pos] == '"' ? parse_quoted(field, problem) : parse_plain(field, problem);
        if (!ok) return Parse::Malformed;
        fields.push_back(std::move(field));
        if (at_record_end()) {
            skip_record_end();
            return Parse::Record;
        }
        ++_pos;  // the comma; a trailing one ends the record with an empty field
    }
}

bool CsvReader::parse_quoted(std::string& field, std::string& problem) {
    ++_pos;  // the opening quote
    while (_pos < _text.size()) {
        char c = _text[_pos];
        if (c == '"') {
            // A doubled quote stands for one, so "a""b" reads as a"b.
            if (_pos + 1 < _text.size() && _text[_pos + 1] == '"') {
                field += '"';
                _pos += 2;
                continue;
            }
            ++_pos;
            if (at_record_end() || _text[_pos] == ',') return true;
            problem = "text after a closing quote";
            return false;
        }
        if (c == '\r' && _pos + 1 < _text.size() && _text[_pos + 1] == '\n') ++_pos;  // CRLF reads as LF
        if (_text[_pos] == '\n') ++_line;
        field += _text[_pos];
        ++_pos;
    }
    problem = "unterminated quote";
    return false;
}

bool CsvReader::parse_plain(std::string& field, std::string& problem) {
    size_t start = _pos;
    while (!at_record_end() && _text[_pos] != ',') {
        if (_text[_pos] == '"') {
            problem = "quote inside an unquoted field";
            return false;
        }
        ++_pos;
    }
    field.assign(_text, start, _pos - start);
    return true;
}

bool CsvReader::at_record_end() const {
    if (_pos >= _text.size() || _text[_pos] == '\n') return true;
    // A carriage return ends a record only before a newline or at the end of the text; elsewhere
    // it is field data.
    return _text[_pos] == '\r' && (_pos + 1 == _text.size() || _text[_pos + 1] == '\n');
}

void CsvReader::skip_record_end() {
    if (_pos < _text.size() && _text[_pos] == '\r') ++_pos;
    if (_pos < _text.size() && _text[_pos] == '\n') {
        ++_pos;
        ++_line;
    }
}

void CsvReader::skip_rest_of_line() {
    while (!at_record_end()) ++_pos;
    skip_record_end();
}

// at_record_end() is also true at the end of the text, so the bounds check is what stops this
// loop.
void CsvReader::skip_blank_lines() {
    while (_pos < _text.size() && at_record_end()) skip_record_end();
}

}  // namespace engine

#pragma once
// The game's release notes, built into the program: dated English sentences, newest
// first, listed by the recent-updates popup. Never translated.
//
//   for (const Changelog::Entry& entry : Changelog::entries()) show(entry.date, entry.text);

#include <string>
#include <vector>

class Changelog {
public:
    static constexpr size_t MAX_TEXT = 80;  // characters of one entry's text

    struct Entry {
        std::string date;  // "2026-07-16"
        std::string text;  // one sentence
    };

    Changelog() = delete;

    // Newest first; several entries may share a date. Never empty.
    static const std::vector<Entry>& entries();
};

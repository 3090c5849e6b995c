/*
 * Keeps the release notes in one table, built on the first call and returned by reference, so
 * callers share it without copying.
 */
#include "scripts/shell/changelog.h"

const std::vector<Changelog::Entry>& Changelog::entries() {
    // Nothing here sorts the rows: a new note goes on top.
    static const std::vector<Entry> ENTRIES = {
        {"2026-07-16", "Endless levels now follow the campaign, with a new twist every pass."},
        {"2026-07-16", "Cookie blocks crumble bite by bite as you clear the cats beside them."},
        {"2026-07-14", "Rainbow cats swirl the board into a vortex when they fire."},
        {"2026-07-12", "Sparkle cats blast a diamond of cats and ice around them."},
        {"2026-07-11", "Cubes of up to three layers now guard the later levels."},
        {"2026-07-10", "Two-layer ice arrives, and the ice levels got more moves to beat it."},
        {"2026-07-08", "Fifteen campaign levels with line cats, ice and fish to collect."},
    };
    return ENTRIES;
}

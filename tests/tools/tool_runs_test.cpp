// The two difficulty tools run as programs: their switches, their output and their status.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "scripts/rules/levels.h"
#include "tools/sim_bot.h"

namespace {

struct ToolRun {
    std::string out;
    // Stays -1 when popen yields no pipe or the shell ends without a normal exit, so it cannot
    // match an expected exit code.
    int status = -1;
};

// The shell splits args at spaces, and the first word is the program's name inside TOOLS_DIR.
// Standard error is discarded, so an empty `out` says nothing about messages printed there.
ToolRun run(const std::string& args) {
    ToolRun r;
    std::string command = std::string(TOOLS_DIR) + "/" + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    // The pipe has been read to its end by now. Closing it earlier could stop a tool that is still
    // writing and change its status.
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

int count(const std::string& text, const std::string& needle) {
    int n = 0;
    // The search resumes one character on, so overlapping matches count: "aa" is found twice in
    // "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Blank lines are kept as empty strings, but the final newline adds no extra entry: "a\n\nb\n"
    // gives three. The fixed line indices in the tests below rely on this.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// With a start position of 0, rfind can match just at the front, so the rest of the text is not
// searched.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

template <class... Args>
std::string printed(const char* format, Args... args) {
    // Text beyond 511 characters would be cut off. The arguments go through C varargs, so they
    // must be plain numbers or C strings that match the format.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// What follows a batch line's last ')': "PASS", "BUDGET?" or nothing.
std::string flag_of(const std::string& line) {
    // Without a ')' rfind gives npos, and adding 1 wraps to 0, so the whole line becomes the flag.
    std::string flag = line.substr(line.rfind(')') + 1);
    // When nothing but spaces follows, npos makes this erase everything, and the next erase then
    // starts at 0 on an empty string.
    flag.erase(0, flag.find_first_not_of(' '));
    flag.erase(flag.find_last_not_of(' ') + 1);
    return flag;
}

// The win rate the tool computed, from its printed figure and the games played.
double win_pct(double shown, int games) {
    // One printed decimal is off by at most 0.05 points, far less than half a game at the counts
    // used here. With 30 games, 76.7 gives 23.01, so 23 wins and an exact 76.667 %.
    long wins = std::lround(shown * games / 100.0);
    return 100.0 * static_cast<double>(wins) / games;
}

// The median share of the budget left, from its printed percentage, as the tool computed it.
double remain_pct(double shown, int budget) {
    // Example: 10.5 % of a budget of 19 is 1.995, so 2 moves were left and the unrounded share is
    // 10.526 %.
    long left = std::lround(shown * budget / 100.0);
    return 100.0 * (static_cast<double>(left) / budget);
}

// The first of the values nearest to `aim`, as the tools pick; -1 for none.
int nearest(const std::vector<double>& values, double aim) {
    int best = -1;
    // The strict comparison keeps the earlier value on a tie: 75 and 85 with an aim of 80 give
    // index 0. The test for best < 0 comes first, so values[-1] is never read.
    for (size_t i = 0; i < values.size(); ++i)
        if (best < 0 || std::abs(values[i] - aim) < std::abs(values[best] - aim)) best = static_cast<int>(i);
    return best;
}

// A final of the tuning run, the budget co-tune or the level 6 probe.
struct Final {
    // The raw report line, kept for failure messages.
    std::string line;
    // The tuning run takes this from the level's heading and the level 6 probe from its loop,
    // while the co-tune reads it from the line itself.
    int moves = 0;
    double r = 0, l = 0, s = 0, win = 0, med = 0;
    std::string flag;
};

// The flag the two gates give: "PASS" in the win band with the median within the gate.
std::string expected_flag(const Final& f, int games, bool budget_flag) {
    // The band is tested on the recovered rate, since a rounded figure could fall on the other
    // side of a limit.
    const double pct = win_pct(f.win, games);
    const bool band = pct >= SimBot::WIN_LO && pct <= SimBot::WIN_HI;
    // Dividing by 3.0 keeps the fraction: 28 moves give a gate of 9.33, where integer division
    // would give 9 and turn away a median of 9.2.
    if (band && f.med <= f.moves / 3.0) return "PASS";
    // budget_flag tells whether the mode marks a batch that wins often enough but leaves too many
    // moves. The default tuning run does, the co-tune and the level 6 probe do not.
    return band && budget_flag ? "BUDGET?" : "";
}

// Checks that the pick line names the PASS final nearest to 80 % (the earlier on a tie).
void expect_pick_of(const std::vector<Final>& finals, int games, const std::string& pick_line, bool with_moves,
                    const std::string& none_line) {
    // These point into `finals`, which must stay unchanged meanwhile. passed[i] and pcts[i]
    // describe the same final, so the index from nearest serves both.
    std::vector<const Final*> passed;
    std::vector<double> pcts;
    for (const Final& f : finals) {
        if (f.flag != "PASS") continue;
        passed.push_back(&f);
        pcts.push_back(win_pct(f.win, games));
    }
    const int best = nearest(pcts, 80.0);
    // No PASS final at all: the tool must then print its refusal line instead of a pick.
    if (best < 0) {
        EXPECT_EQ(pick_line, none_line);
        return;
    }
    const Final& f = *passed[best];
    // The line is rebuilt from the figures parsed out of the chosen final, so the pick must repeat
    // them to the printed digit.
    EXPECT_EQ(pick_line, with_moves ? printed("PICK: moves=%d r=%.2f l=%.2f s=%.2f (win %.1f%%, med_left %.1f)",
                                              f.moves, f.r, f.l, f.s, f.win, f.med)
                                    : printed("PICK: r=%.2f l=%.2f s=%.2f (win %.1f%%, med_left %.1f)", f.r, f.l, f.s,
                                              f.win, f.med))
        << f.line;
}

// The text after "LV<n> " of a pick line.
std::string pick_text(const std::string& line) { return line.substr(line.find(' ', 4) + 1); }

}  // namespace

TEST(SimTuningTool, QuickRunIsReproducible) {
    ToolRun first = run("sim_tuning quick");
    ToolRun second = run("sim_tuning quick");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.out.rfind("QUICK MODE (plumbing/determinism check only)\n", 0), 0u);
    // The gate is a third of the budget: 28 / 3 prints as 9.3.
    EXPECT_EQ(count(first.out, "=== LV0 moves=28 (med_left gate: <= 9.3) | base r=0.00 l=0.06 s=0.00 ==="), 1);
    EXPECT_EQ(count(first.out, "=== LV4 moves=21"), 1);
    EXPECT_EQ(count(first.out, "  scan: "), 2);
    // The slash is part of the needle, so the "/36" line below is not counted here.
    EXPECT_EQ(count(first.out, "/6 combos advance to finals"), 1);
    EXPECT_EQ(count(first.out, "/36 combos advance to finals"), 1);
}

TEST(ProbeEndlessTool, SlotSwitch) {
    // A slot past the last one is no error: the tool prints nothing and still exits with 0.
    ToolRun past = run("probe_endless slot=85");
    EXPECT_EQ(past.status, 0);
    EXPECT_EQ(past.out, "");
    // The later slot= replaces the earlier one, and slotx=2 is ignored, so a single heading for
    // slot 84 is expected.
    ToolRun last = run("probe_endless slot=3 slot=84 slotx=2");
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(count(last.out, "=== slot "), 1);
    EXPECT_EQ(count(last.out, "=== slot 84 'ELV_SUMMIT' baked moves=15 (r=0.03 l=0.06 s=0.05, 200 trials/budget) ==="),
              1);
    // Budgets run from two below the baked 15 to two above. The two leading spaces keep the
    // heading's "baked moves=15" out of the count.
    EXPECT_EQ(count(last.out, "  moves="), 5);
    EXPECT_EQ(count(last.out, "  moves=13 -> "), 1);
    EXPECT_EQ(count(last.out, "  moves=17 -> "), 1);
    EXPECT_EQ(count(last.out, "  <- baked: "), 1);
    EXPECT_EQ(count(last.out, "  moves=15 -> "), 1);
}

// A switch is a whole argument: one merely containing a name selects nothing and the
// default tuning run runs. Its finals carry the gates' flags and its pick is the PASS final
// nearest to 80 %.
TEST(SimTuningTool, ArgumentsContainingASwitchNameRunTheTuning) {
    ToolRun quick = run("sim_tuning quick");
    // Each extra word resembles a switch without being one, so the report must equal that of plain
    // "quick".
    ToolRun odd = run("sim_tuning quick xallscan budget10= confirm10x lv6probe2 -budget");
    EXPECT_EQ(odd.status, 0);
    EXPECT_EQ(odd.out, quick.out);

    const std::vector<std::string> lines = lines_of(quick.out);
    // The level and budget of the latest heading, which apply to the lines below it until the next
    // heading.
    int index = -1, moves = 0;
    std::vector<Final> finals;
    for (const std::string& line : lines) {
        if (std::sscanf(line.c_str(), "=== LV%d moves=%d", &index, &moves) == 2) {
            // A pick is judged against its own level's finals, so those of the previous level must
            // go.
            finals.clear();
            continue;
        }
        Final f{line, moves};
        // Other lines yield fewer than five conversions and fall through to the checks below.
        if (std::sscanf(line.c_str(), "  r=%lf l=%lf s=%lf -> win %lf%%  med_left %lf", &f.r, &f.l, &f.s, &f.win,
                        &f.med) == 5) {
            f.flag = flag_of(line);
            EXPECT_EQ(f.flag, expected_flag(f, 30, true)) << line;
            finals.push_back(f);
        }
        int kept = 0, total = 0;
        if (std::sscanf(line.c_str(), "  scan: %d/%d", &kept, &total) == 2) {
            // The scan's total must be the full list of combinations for the level, whatever
            // number was kept.
            EXPECT_EQ(total, static_cast<int>(SimBot::_combos_for(index).size()));
        }
        // Reached after the level's finals have been collected, since the report prints the pick
        // below them.
        if (starts_with(line, printed("  LV%d", index))) {
            expect_pick_of(finals, 30, pick_text(line), false,
                           "NO combo passes both gates - needs per-level override or budget review");
        }
    }
    // Without these counts a report lacking its pick lines would pass, because the check in the
    // loop would never run.
    EXPECT_EQ(count(quick.out, "  LV0"), 1);
    EXPECT_EQ(count(quick.out, "  LV4"), 1);
}

// "quick" with "confirm10": still all nine levels, 30 games each, and the aggregate over them.
TEST(SimTuningTool, QuickConfirmPlaysEveryLevelAtThirtyGames) {
    ToolRun r = run("sim_tuning quick confirm10");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    // The quick line, then a blank and the heading, one line per level, and last the "---" rule
    // and the aggregate. Level i therefore stands at index 3 + i.
    ASSERT_EQ(lines.size(), 1u + 2 + SimBot::LEVELS.size() + 2);
    EXPECT_EQ(lines[0], "QUICK MODE (plumbing/determinism check only)");
    EXPECT_EQ(lines[2], "=== CONFIRM global r=0.04 l=0.06 s=0.05 (gated) | 30 trials/level ===");
    Levels catalogue;
    long wins = 0;
    for (size_t i = 0; i < SimBot::LEVELS.size(); ++i) {
        const int index = SimBot::LEVELS[i];
        const std::string& line = lines[3 + i];
        // The global chances are gated by level: r is dropped for level 0, s applies to level 6
        // alone, and l is the same everywhere.
        const std::string head =
            printed("  LV%d B=%2d r=%.2f l=0.06 s=%.2f -> win ", index, catalogue.get_level(index).moves,
                    index == 0 ? 0.0 : 0.04, index == 6 ? 0.05 : 0.0);
        EXPECT_TRUE(starts_with(line, head)) << line;
        double win = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + head.size(), "%lf", &win), 1) << line;
        // Whole wins are summed rather than percentages, so the rounding of nine printed figures
        // cannot add up in the aggregate.
        wins += std::lround(win * 30 / 100.0);
    }
    EXPECT_EQ(lines[3 + SimBot::LEVELS.size()], "  ---");
    const double all = 100.0 * static_cast<double>(wins) / (30 * SimBot::LEVELS.size());
    // The median is left unchecked, since the per-level lines do not hold the single games it
    // would need.
    EXPECT_TRUE(starts_with(lines.back(), printed("  AGGREGATE: win %.1f%%  median-remaining ", all))) << lines.back();
}

// "allscan": every level of the list, even under "quick", every combination at 10 games
// under "quick", nothing filtered or picked.
TEST(SimTuningTool, AllscanScansEveryLevelAndCombination) {
    ToolRun r = run("sim_tuning allscan quick");
    EXPECT_EQ(r.status, 0);
    Levels catalogue;
    std::string expected = "QUICK MODE (plumbing/determinism check only)\n";
    for (int index : SimBot::LEVELS) {
        const int moves = catalogue.get_level(index).moves;
        expected += printed("\n=== LV%d moves=%d gate<=%.1f ===\n", index, moves, moves / 3.0);
        // No newline after the arrow: the loop below cuts result lines there and drops their line
        // end too.
        for (const SimBot::Combo& c : SimBot::_combos_for(index))
            expected += printed("  r=%.2f l=%.2f s=%.2f -> ", c.r, c.l, c.s);
    }
    // The figures aside, the lines follow in that order.
    std::string shown;
    for (const std::string& line : lines_of(r.out)) {
        const size_t arrow = line.find("-> ");
        // Lines without an arrow, blank ones included, are kept whole, so headings and spacing are
        // compared as well.
        shown += arrow == std::string::npos ? line + "\n" : line.substr(0, arrow + 3);
        if (arrow != std::string::npos) {
            double win = 0, med = 0;
            EXPECT_EQ(std::sscanf(line.c_str() + arrow, "-> win %lf%%  med_left %lf", &win, &med), 2) << line;
            // Just multiples of 10 % survive the round trip: a shown 37.0 would become 4 wins and
            // print as 40.0.
            EXPECT_EQ(printed("%.1f", win_pct(win, 10)), printed("%.1f", win)) << line;  // ten games a combination
        }
    }
    EXPECT_EQ(shown, expected);
}

// "budget": both plans' budgets in order, the gates' flag on every final, and the pick
// of each plan the PASS final nearest to 80 %.
TEST(SimTuningTool, BudgetCoTunePicksThePassNearestEighty) {
    ToolRun r = run("sim_tuning quick budget");
    EXPECT_EQ(r.status, 0);
    Levels catalogue;
    const std::vector<std::pair<int, std::vector<int>>> plans = {{5, {16, 18, 20, 22, 24, 26}},
                                                                 {6, {14, 16, 18, 20, 22, 24, 26, 28, 30}}};
    const std::vector<std::string> lines = lines_of(r.out);
    size_t at = 1;
    for (const auto& [index, budgets] : plans) {
        const Level level = catalogue.get_level(index);
        ASSERT_LT(at + 1, lines.size());
        EXPECT_EQ(lines[at + 1],
                  printed("=== LV%d budget co-tune (base moves=%d, chances r=%.2f l=%.2f s=%.2f) ===", index,
                          level.moves, level.rainbow_chance, level.line_clear_chance, level.sparkle_chance));
        at += 2;
        std::vector<Final> finals;
        // This cursor moves forward only. Repeated or left-out budgets are accepted, such as 16,
        // 16, 20, but 20 followed by 18 runs off the end and fails.
        size_t budget = 0;
        for (; at < lines.size() && starts_with(lines[at], "  moves="); ++at) {
            Final f{lines[at]};
            double gate = 0;
            ASSERT_EQ(
                std::sscanf(lines[at].c_str(), "  moves=%d r=%lf l=%lf s=%lf -> win %lf%% med_left %lf (gate %lf)",
                            &f.moves, &f.r, &f.l, &f.s, &f.win, &f.med, &gate),
                7)
                << lines[at];
            while (budget < budgets.size() && budgets[budget] != f.moves) ++budget;
            EXPECT_LT(budget, budgets.size()) << lines[at];
            EXPECT_EQ(printed("%.1f", gate), printed("%.1f", f.moves / 3.0));
            f.flag = flag_of(lines[at]);
            EXPECT_EQ(f.flag, expected_flag(f, 30, false)) << lines[at];
            finals.push_back(f);
        }
        ASSERT_LT(at, lines.size());
        // A pick has a space after the level number and a refusal a colon. Testing for one of them
        // also keeps a longer number from matching.
        EXPECT_TRUE(starts_with(lines[at], printed("  LV%d ", index)) ||
                    starts_with(lines[at], printed("  LV%d:", index)));
        expect_pick_of(finals, 30, pick_text(lines[at]), true, "NO (moves, combo) passes both gates");
        ++at;
    }
    // Nothing may follow the second plan's pick.
    EXPECT_EQ(at, lines.size());
}

// "lv6probe": budgets 8 to 12, each with the four fixed combinations, 30 games under
// "quick", flagged by the gates, without a pick.
TEST(SimTuningTool, LevelSixProbeFlagsEveryBatch) {
    ToolRun r = run("sim_tuning quick lv6probe");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    const SimBot::Combo combos[] = {{0, 0, 0}, {0.02, 0, 0}, {0, 0.02, 0}, {0.02, 0.02, 0.02}};
    // Five budgets times four combinations plus the quick line, so this mode prints no headings or
    // blank lines.
    ASSERT_EQ(lines.size(), 1u + 5 * 4);
    // i runs on across the budgets and starts at 1 to skip the quick line. The order is budget
    // first, then combination.
    for (int m = 8, i = 1; m <= 12; ++m) {
        for (const SimBot::Combo& c : combos) {
            const std::string& line = lines[i++];
            // The budget comes from the loop, and expected_flag needs it for the gate. The head
            // check below proves that the line shows the same one.
            Final f{line, m};
            const std::string head = printed("  LV6 moves=%2d r=%.2f l=%.2f s=%.2f -> win ", m, c.r, c.l, c.s);
            ASSERT_TRUE(starts_with(line, head)) << line;
            ASSERT_EQ(std::sscanf(line.c_str() + head.size(), "%lf%% med %lf", &f.win, &f.med), 2) << line;
            EXPECT_NE(line.find(printed("(gate %.1f)", m / 3.0)), std::string::npos) << line;
            EXPECT_EQ(flag_of(line), expected_flag(f, 30, false)) << line;
        }
    }
}

struct LevelProbe {
    // The switches after the program name. "quick" in here also tells the test to expect the extra
    // first line.
    const char* args;
    int shown;  // the level's number as players see it
    std::vector<int> budgets;
};

class SimLevelProbe : public ::testing::TestWithParam<LevelProbe> {};

// The probes of the levels shown as 13 to 15: the level's own chances, 200 games per budget
// whether or not "quick" is given, and the median's share of the budget.
TEST_P(SimLevelProbe, PlaysEachBudgetWithTheLevelsOwnChances) {
    const LevelProbe& p = GetParam();
    ToolRun r = run(std::string("sim_tuning ") + p.args);
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> lines = lines_of(r.out);
    const bool quick = std::string(p.args).find("quick") != std::string::npos;
    if (quick) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "QUICK MODE (plumbing/determinism check only)");
        // With the quick line removed, both forms have a blank at index 0, the heading at 1 and
        // the budgets from 2 on.
        lines.erase(lines.begin());
    }
    ASSERT_EQ(lines.size(), 2 + p.budgets.size());
    // Players count from 1 and the catalogue from 0, so LV13 is index 12. The level is held by
    // value because the temporary Levels is gone after this statement.
    const Level level = Levels().get_level(p.shown - 1);
    EXPECT_EQ(lines[1], printed("=== LV%d probe (r=%.2f l=%.2f s=%.2f, 200 trials/budget) ===", p.shown,
                                level.rainbow_chance, level.line_clear_chance, level.sparkle_chance));
    for (size_t i = 0; i < p.budgets.size(); ++i) {
        const std::string& line = lines[2 + i];
        int moves = 0, stuck = 0;
        double win = 0, med = 0, share = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "  moves=%d -> win %lf%%  med_left %lf (%lf%%)  stuck %d", &moves, &win,
                              &med, &share, &stuck),
                  5)
            << line;
        EXPECT_EQ(moves, p.budgets[i]);
        // With 200 games the rate moves in steps of 0.5 %, so a figure such as 73.3 would come
        // back as 73.5 and fail. This is what proves the number of games under "quick".
        EXPECT_EQ(printed("%.1f", win_pct(win, 200)), printed("%.1f", win)) << line;
        EXPECT_EQ(printed("%4.1f", share), printed("%4.1f", 100.0 * med / moves)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, SimLevelProbe,
                         ::testing::Values(LevelProbe{"quick lv13probe", 13, {20, 22, 24, 25, 26, 28, 30, 32, 34, 36}},
                                           LevelProbe{"lv14probe", 14, {12, 13, 14, 15, 16, 17, 18, 20, 22, 25}},
                                           LevelProbe{"lv15probe quick", 15, {18, 19, 20, 21, 22, 24, 27}}),
                         [](const ::testing::TestParamInfo<LevelProbe>& info) {
                             // Names each case by its level, as in Probes/...LV13. The names must
                             // be unique within the suite.
                             return "LV" + std::to_string(info.param.shown);
                         });

// "budget10": each level's band of budgets in order at 200 games, and the pick: the budget
// with at least 60 % wins whose median share left lies nearest to 10 %, the smaller on a tie.
TEST(SimTuningTool, BudgetRetunePicksNearestTenPercentAtSixtyOrMore) {
    ToolRun r = run("sim_tuning budget10");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(
        lines[1],
        "=== BUDGET re-tune @ global r=0.04 l=0.06 s=0.05 | target med-remaining ~10%, win>=60% (200 trials) ===");
    // Lowest and highest budget for levels 0 to 6, both included. Later levels take their own
    // budget plus and minus 4, so 15 would give 11 to 19.
    const std::pair<int, int> bands[] = {{15, 22}, {6, 16}, {10, 20}, {6, 16}, {14, 24}, {10, 20}, {5, 16}};
    Levels catalogue;
    size_t at = 2;
    for (int index : SimBot::LEVELS) {
        const int own = catalogue.get_level(index).moves;
        const auto [lo, hi] = index < 7 ? bands[index] : std::pair{own - 4, own + 4};
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at++], printed("  LV%d (cur B=%d, r=%.2f l=0.06 s=%.2f):", index, own, index == 0 ? 0.0 : 0.04,
                                       index == 6 ? 0.05 : 0.0));
        // The three lists grow together, so one index gives a budget, its share left and its
        // printed figures.
        std::vector<std::string> rows;
        std::vector<double> remains;
        std::vector<int> budgets;
        for (int m = lo; m <= hi; ++m, ++at) {
            ASSERT_LT(at, lines.size());
            int moves = 0;
            double win = 0, remain = 0;
            ASSERT_EQ(
                std::sscanf(lines[at].c_str(), "      moves=%d -> win %lf%%  med_remain %lf%%", &moves, &win, &remain),
                3)
                << lines[at];
            EXPECT_EQ(moves, m);
            // Such a row is still checked for its place and budget but cannot be picked. Exactly
            // 120 wins of 200 is 60 % and stays in.
            if (win_pct(win, 200) < 60.0) continue;
            remains.push_back(remain_pct(remain, m));
            budgets.push_back(m);
            rows.push_back(printed("(win %.1f%%, med_remain %.1f%%)", win, remain));
        }
        ASSERT_LT(at, lines.size());
        // Budgets were added in rising order, so the first of two equal distances is the smaller
        // budget.
        const int best = nearest(remains, 10.0);
        EXPECT_EQ(lines[at++], best < 0 ? printed("    LV%d: no moves in band keeps win>=60%%", index)
                                        : printed("    PICK LV%d: moves=%d ", index, budgets[best]) + rows[best]);
    }
    EXPECT_EQ(at, lines.size());
}

// Each tool plays its games on every core; the report may not depend on how many.
TEST(ToolRuns, SameReportOnOneThreadAndOnFour) {
    struct Case {
        const char* run;
        const char* line;
        // How often `line` must occur. It keeps two equally empty reports from passing as the
        // same.
        int lines;
    };
    const Case cases[] = {{"sim_tuning quick", "  scan: ", 2}, {"probe_endless slot=84", "  moves=", 5}};
    for (const Case& c : cases) {
        ToolRun one = run(std::string(c.run) + " --jobs=1");
        ToolRun four = run(std::string(c.run) + " --jobs=4");
        EXPECT_EQ(one.status, 0) << c.run;
        EXPECT_EQ(four.status, 0) << c.run;
        EXPECT_EQ(count(one.out, c.line), c.lines) << c.run;
        EXPECT_EQ(one.out, four.out) << c.run;
    }
    // Without --jobs the tool chooses its own thread count, and that must not show in the report
    // either.
    EXPECT_EQ(run("sim_tuning quick").out, run("sim_tuning quick --jobs=1").out);
}

TEST(ToolRuns, JobsMustBeAWholeNumberOfAtLeastOne) {
    // Zero, a negative number, trailing text and an empty value.
    for (const char* jobs : {"--jobs=0", "--jobs=-3", "--jobs=4x", "--jobs="}) {
        for (const char* tool : {"sim_tuning quick ", "probe_endless slot=84 "}) {
            ToolRun r = run(std::string(tool) + jobs);
            EXPECT_EQ(r.status, 1) << tool << jobs;
            // The refusal must come before any report text, even the quick line.
            EXPECT_EQ(r.out, "") << tool << jobs;
        }
    }
}

// The two difficulty tools run as programs: their switches, their output and their status.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ToolRun {
    std::string out;
    int status = -1;
};

ToolRun run(const std::string& args) {
    ToolRun r;
    std::string command = std::string(TOOLS_DIR) + "/" + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

int count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(SimTuningTool, QuickRunIsReproducible) {
    ToolRun first = run("sim_tuning quick");
    ToolRun second = run("sim_tuning quick");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.out.rfind("QUICK MODE (plumbing/determinism check only)\n", 0), 0u);
    EXPECT_EQ(count(first.out, "=== LV0 moves=28 (med_left gate: <= 9.3) | base r=0.00 l=0.06 s=0.00 ==="), 1);
    EXPECT_EQ(count(first.out, "=== LV4 moves=21"), 1);
    EXPECT_EQ(count(first.out, "  scan: "), 2);
    EXPECT_EQ(count(first.out, "/6 combos advance to finals"), 1);
    EXPECT_EQ(count(first.out, "/36 combos advance to finals"), 1);
}

TEST(ProbeEndlessTool, SlotSwitch) {
    ToolRun past = run("probe_endless slot=85");
    EXPECT_EQ(past.status, 0);
    EXPECT_EQ(past.out, "");
    ToolRun last = run("probe_endless slot=3 slot=84 slotx=2");
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(count(last.out, "=== slot "), 1);
    EXPECT_EQ(count(last.out, "=== slot 84 'ELV_SUMMIT' baked moves=15 (r=0.03 l=0.06 s=0.05, 200 trials/budget) ==="), 1);
    EXPECT_EQ(count(last.out, "  moves="), 5);
    EXPECT_EQ(count(last.out, "  moves=13 -> "), 1);
    EXPECT_EQ(count(last.out, "  moves=17 -> "), 1);
    EXPECT_EQ(count(last.out, "  <- baked: "), 1);
    EXPECT_EQ(count(last.out, "  moves=15 -> "), 1);
}

// Each tool plays its games on every core; the report may not depend on how many.
TEST(ToolRuns, SameReportOnOneThreadAndOnFour) {
    struct Case { const char* run; const char* line; int lines; };
    const Case cases[] = {{"sim_tuning quick", "  scan: ", 2}, {"probe_endless slot=84", "  moves=", 5}};
    for (const Case& c : cases) {
        ToolRun one = run(std::string(c.run) + " --jobs=1");
        ToolRun four = run(std::string(c.run) + " --jobs=4");
        EXPECT_EQ(one.status, 0) << c.run;
        EXPECT_EQ(four.status, 0) << c.run;
        EXPECT_EQ(count(one.out, c.line), c.lines) << c.run;
        EXPECT_EQ(one.out, four.out) << c.run;
    }
    EXPECT_EQ(run("sim_tuning quick").out, run("sim_tuning quick --jobs=1").out);
}

TEST(ToolRuns, JobsMustBeAWholeNumberOfAtLeastOne) {
    for (const char* jobs : {"--jobs=0", "--jobs=-3", "--jobs=4x", "--jobs="}) {
        for (const char* tool : {"sim_tuning quick ", "probe_endless slot=84 "}) {
            ToolRun r = run(std::string(tool) + jobs);
            EXPECT_EQ(r.status, 1) << tool << jobs;
            EXPECT_EQ(r.out, "") << tool << jobs;
        }
    }
}

/*
 * Computes node positions directly from the index, with no stored list: whole gap cycles are
 * multiplied, and only the remainder is summed. Offsets grow upwards from node 0, while canvas
 * heights grow downwards.
 */
#include "scripts/shell/map_path.h"

#include <algorithm>
#include <cmath>

namespace {

// The gaps repeat every HAND_GAP.size() nodes, so a whole cycle is summed once.
double cycle_length() {
    static const double SUM = [] {
        double sum = 0;
        for (int k = 1; k <= int(MapPath::HAND_GAP.size()); ++k) sum += MapPath::gap(k);
        return sum;
    }();
    return SUM;
}

}  // namespace

int MapPath::node_count(int current_level) { return std::max(current_level, 0) + 1 + LOOKAHEAD; }

// Factor 0.82 gives 135.3, raised to 180.64; 1.25 gives 206.25 and stands.
double MapPath::gap(int k) { return std::max(V_SPACING * HAND_GAP[size_t(k) % HAND_GAP.size()], MIN_NODE_GAP); }

double MapPath::offset(int i) {
    if (i <= 0) return 0;
    int period = int(HAND_GAP.size());
    double sum = double(i / period) * cycle_length();
    for (int k = 1; k <= i % period; ++k) sum += gap(k);
    return sum;
}

// For 3000: one whole cycle (2791.45) starts the search at node 15; node 16 lies at 2972.09, so 17
// is returned.
int MapPath::first_at(double distance) {
    if (distance <= 0) return 0;
    int i = int(distance / cycle_length()) * int(HAND_GAP.size());  // the whole cycles below it
    while (offset(i) < distance) ++i;
    return i;
}

double MapPath::canvas_height(int count) { return TOP_MARGIN + BOTTOM_MARGIN + offset(count - 1); }

double MapPath::node_y(int i, double canvas_height) { return canvas_height - BOTTOM_MARGIN - offset(i); }

double MapPath::center(double y, double tile_height) {
    if (tile_height <= 0) return 0.5;
    double turns = std::fmod(y / tile_height, 1.0);
    if (turns < 0) turns += 1.0;
    double v = turns * double(CENTERLINE.size());
    int n = int(CENTERLINE.size());
    // A tiny negative turn plus 1 can round to exactly 1, making v 64; the modulo brings that back
    // to entry 0.
    int i0 = int(std::floor(v)) % n;
    int i1 = (i0 + 1) % n;  // the last entry blends into the first: tiles join seamlessly
    return std::lerp(CENTERLINE[size_t(i0)], CENTERLINE[size_t(i1)], v - std::floor(v));
}

double MapPath::node_x(double y, double width, double tile_height) {
    return std::clamp(center(y, tile_height), NODE_X_MARGIN, 1.0 - NODE_X_MARGIN) * width;
}

double MapPath::tilt_deg(int i) {
    double r = std::sin((i * 5.7 + 2.0) * 12.9898) * 43758.5453;
    // The fraction lies in [0, 1), so 0.75 gives 3 degrees.
    return (r - std::floor(r) - 0.5) * 2 * ROT_DEG;
}

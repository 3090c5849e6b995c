#pragma once
// Where the level map puts its nodes: the gaps between them, the height of the path, the
// painted path's centre line and each node's tilt. Static only, in double precision, which
// places a node exactly even ten million levels up the path; the map asks when a node comes
// into view, so nothing here runs on an idle frame.
//
//   double h = MapPath::canvas_height(MapPath::node_count(level));
//   double y = MapPath::node_y(i, h), x = MapPath::node_x(y, width, tile_h);

#include <array>

class MapPath {
public:
    MapPath() = delete;

    static constexpr int LOOKAHEAD = 10;                             // locked nodes shown beyond the frontier
    static constexpr double NODE_W = 92;                             // node width; height from the art's aspect
    static constexpr double NODE_ASPECT_MAX = 0.92;                  // the tallest node art's height over width
    static constexpr double V_SPACING = 165;                         // base distance between nodes
    static constexpr double PILL_W = 70, PILL_H = 34, PILL_GAP = 6;  // plaque, and its gap below the node
    static constexpr double NODE_GAP_MARGIN = 56;                    // free space between a plaque and the next node
    static constexpr double MIN_NODE_GAP = NODE_W * NODE_ASPECT_MAX + PILL_GAP + PILL_H + NODE_GAP_MARGIN;
    static constexpr double TOP_MARGIN = 210, BOTTOM_MARGIN = 170;  // above the last node, below the first
    static constexpr double NODE_X_MARGIN = 0.13;                   // nodes stay within this fraction of either edge
    static constexpr double ROT_DEG = 6;                            // largest tilt either way, degrees

    // Spacing factors by the upper node's index modulo 15: a hand-placed rhythm, not a grid.
    static constexpr std::array<double, 15> HAND_GAP = {1.0,  0.82, 1.18, 0.92, 1.25, 0.88, 1.05, 0.78,
                                                        1.22, 0.96, 0.84, 1.2,  1.0,  0.9,  1.12};
    // The painted path's horizontal centre (fraction of the tile's width) at 64 evenly
    // spaced heights of the path tile, from its top; traced from the shipped tile.
    static constexpr std::array<double, 64> CENTERLINE = {
        0.5432, 0.5485, 0.5524, 0.544,  0.5531, 0.5439, 0.5652, 0.5639, 0.5926, 0.5777, 0.6064, 0.604,  0.601,
        0.5915, 0.5877, 0.5712, 0.5764, 0.5556, 0.529,  0.4995, 0.4709, 0.4448, 0.4299, 0.4048, 0.3995, 0.3751,
        0.367,  0.3776, 0.3834, 0.4047, 0.3932, 0.4089, 0.4172, 0.445,  0.4777, 0.5118, 0.5487, 0.571,  0.5868,
        0.5961, 0.6111, 0.6325, 0.6496, 0.6,    0.588,  0.6085, 0.5867, 0.587,  0.5688, 0.5284, 0.5282, 0.5085,
        0.4841, 0.4714, 0.4535, 0.4511, 0.4318, 0.4329, 0.4421, 0.4581, 0.4866, 0.4776, 0.4777, 0.5243};

    // Nodes on the map of a profile whose frontier is current_level: up to LOOKAHEAD beyond it.
    static int node_count(int current_level);
    // Distance between node k - 1 and node k (k >= 1), never below MIN_NODE_GAP.
    static double gap(int k);
    // Sum of the gaps from node 1 up to node i; 0 for node 0.
    static double offset(int i);
    // The first node whose offset is at least `distance`; 0 for a distance of 0 or less.
    static int first_at(double distance);
    // Canvas height that holds `count` nodes with the margins above and below.
    static double canvas_height(int count);
    // Centre height of node i on a canvas of that height (index 0 lowest).
    static double node_y(int i, double canvas_height);
    // The path's centre as a fraction of the width at canvas height y, for tiles drawn
    // tile_height high; 0.5 when there is no tile (tile_height <= 0).
    static double center(double y, double tile_height);
    // A node's centre x on a view `width` wide: on the path, kept off the edges.
    static double node_x(double y, double width, double tile_height);
    // Node i's tilt in degrees, within +-ROT_DEG: a fixed hash of the index, so the same
    // node leans the same way on every visit.
    static double tilt_deg(int i);
};

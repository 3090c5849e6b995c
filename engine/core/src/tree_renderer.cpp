/*
 * Draws a node tree depth first, each parent before its children, so later siblings paint over
 * earlier ones. Transform and modulate build up on the way down; nodes that are not canvas items
 * pass them on unchanged. A hidden node hides its whole subtree.
 */
#include "engine/core/tree_renderer.h"

#include "engine/render/canvas.h"
#include "engine/core/canvas_item.h"

namespace engine {

namespace {

void render_node(Node& node, Canvas& canvas, const Transform2D& parent_to_canvas, const Color& parent_modulate) {
    if (!node.is_visible()) return;
    auto* item = dynamic_cast<CanvasItem*>(&node);
    Transform2D to_canvas = item ? parent_to_canvas * item->transform() : parent_to_canvas;
    Color modulate = item ? parent_modulate * item->modulate() : parent_modulate;
    bool clips = item && item->clip_children();
    if (item) {
        canvas.set_transform(to_canvas);
        // self_modulate tints this item alone; the children get modulate without it.
        canvas.set_modulate(modulate * item->self_modulate());
        canvas.set_material(item->material());
        item->draw(canvas);
        canvas.set_material(nullptr);
        if (clips) {
            canvas.set_transform(to_canvas);  // draw() may have changed it
            canvas.push_clip(*item->clip_children());
        }
    }
    for (size_t i = 0; i < node.children().size(); ++i) render_node(*node.children()[i], canvas, to_canvas, modulate);
    // Popped only after the children, which are what the clip is for.
    if (clips) canvas.pop_clip();
}

}  // namespace

void render_tree(Node& root, Canvas& canvas) { render_node(root, canvas, {}, {}); }

}  // namespace engine

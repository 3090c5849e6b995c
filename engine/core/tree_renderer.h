#pragma once
// Draws a node tree onto a canvas: visible CanvasItems in tree order (parents under their
// children, earlier siblings under later ones). Before each item's draw() the canvas gets
// the item's global transform, its inherited modulate times its self-modulate, and its
// material; a clip_children rectangle is pushed around its children. Plain Nodes between
// items pass transform and modulate through. The MainLoop calls it once a frame.

namespace engine {

class Canvas;
class Node;

void render_tree(Node& root, Canvas& canvas);

}  // namespace engine

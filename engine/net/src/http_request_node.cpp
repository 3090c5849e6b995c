#include "engine/net/http_request_node.h"

#include "engine/core/scene_tree.h"

namespace engine {

HttpRequestNode::~HttpRequestNode() { cancel(); }

HttpClient& HttpRequestNode::client() {
    static HttpClient shared;
    return shared;
}

bool HttpRequestNode::request(const HttpRequest& request) {
    if (_id != 0) return false;
    Ref<HttpRequestNode> self(this);
    _id = client().start(request, [self](HttpAnswer answer) {
        if (HttpRequestNode* node = self.get()) {
            node->_id = 0;
            node->set_process(false);
            node->request_completed.emit(std::move(answer));
        }
    });
    set_process(_id != 0);  // the answer is awaited frame by frame
    return _id != 0;
}

void HttpRequestNode::cancel() {
    if (_id == 0) return;
    client().cancel(_id);
    _id = 0;
    set_process(false);
}

// Every request node in flight gets here each frame; the shared client moves once a frame.
void HttpRequestNode::process(double) {
    static int64_t polled_frame = -1;
    if (_id == 0 || !tree() || tree()->frame_count() == polled_frame) return;
    polled_frame = tree()->frame_count();
    client().poll();
}

}  // namespace engine

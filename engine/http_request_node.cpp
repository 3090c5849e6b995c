#include "engine/http_request_node.h"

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
            node->request_completed.emit(std::move(answer));
        }
    });
    return _id != 0;
}

void HttpRequestNode::cancel() {
    if (_id == 0) return;
    client().cancel(_id);
    _id = 0;
}

// Several request nodes may poll in one frame; polling is cheap when nothing is ready.
void HttpRequestNode::process(double) {
    if (_id != 0) client().poll();
}

}  // namespace engine

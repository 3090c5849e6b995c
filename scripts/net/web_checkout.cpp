/*
 * Builds JavaScript snippets and has the hosting page evaluate them; the C++ side keeps no state
 * of its own. What lasts between calls lives in page globals: begin_checkout's script sets the
 * result record and the reserved tab, poll_result reads the record back as JSON text, and cancel
 * clears both. The order request runs asynchronously in the page, so a caller starts it once and
 * then polls until the record says done. Values enter the scripts as escaped string literals.
 */
#include "scripts/net/web_checkout.h"

#include "engine/base/log.h"
#include "engine/base/os.h"
#include "engine/base/web_page.h"
#include "scripts/net/api_error.h"

namespace {

// A JSON string literal is a JavaScript string literal too; ASCII-only output also escapes
// U+2028 and U+2029, which older engines reject inside literals.
std::string literal(const std::string& text) {
    // -1 asks for one line without indentation and true for ASCII only. The replace handler puts
    // U+FFFD in place of invalid UTF-8, where the default handler would throw.
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Arguments: endpoint, bearer, body text, wait text, and the code of a failure the server
// gave none for (ApiError::NETWORK). Every step a browser may refuse is guarded, and every
// path ends with the record's "done" set. Only http(s) payment addresses are followed, and
// the payment tab is cut off from this page (no opener).
const char* const CHECKOUT_SCRIPT = R"js((function (endpoint, bearer, bodyText, waitText, noAnswer) {
  var w = window;
  var result = {done: false, ok: false, orderId: "", url: "", navigated: false, error: noAnswer};
  w.__plimmPayResult = result;
  var tab = null;
  if (!w.__plimmPayNoReserve) {
    try { tab = w.open("", "_blank") || null; } catch (e) { tab = null; }
  }
  w.__plimmPayWin = tab;
  function isOpen(t) { try { return !!t && !t.closed; } catch (e) { return false; } }
  function closeTab(t) { try { if (isOpen(t)) t.close(); } catch (e) {} }
  function cutOff(t) { try { t.opener = null; } catch (e) {} }
  if (tab) {
    cutOff(tab);
    try {
      var d = tab.document;
      d.title = waitText;
      var style = d.createElement("style");
      style.textContent = "body{margin:0;min-height:100vh;display:flex;align-items:center;" +
        "justify-content:center;font:600 18px system-ui,sans-serif;color:#6b4a2f;background:#fdf3dc}";
      d.head.appendChild(style);
      var p = d.createElement("p");
      p.textContent = waitText;
      d.body.appendChild(p);
    } catch (e) {}
  }
  function fail() {
    if (result.done) return;
    closeTab(tab);
    result.done = true;
  }
  function text(v) { return v === undefined || v === null ? "" : String(v); }
  function finish(status, body) {
    var data = {};
    try { data = JSON.parse(body); } catch (e) { data = {}; }
    if (!data || typeof data !== "object") data = {};
    if (!(status >= 200 && status <= 299)) {
      if (text(data.code) !== "") result.error = text(data.code);
      fail();
      return;
    }
    var orderId = text(data.orderId), url = text(data.checkoutUrl);
    if (!/^https?:\/\//i.test(url)) url = "";
    if (orderId === "" || url === "") { fail(); return; }
    result.ok = true;
    result.orderId = orderId;
    result.url = url;
    result.error = "";
    if (isOpen(tab)) {
      var moved = false;
      try { tab.location.replace(url); moved = true; } catch (e) {
        try { tab.location.href = url; moved = true; } catch (e2) {}
      }
      if (moved) {
        result.navigated = true;
        try { tab.focus(); } catch (e) {}
      }
    }
    if (!result.navigated) {
      closeTab(tab);
      w.__plimmPayNoReserve = true;
      var fresh = null;
      try { fresh = w.open(url, "_blank") || null; } catch (e) { fresh = null; }
      if (fresh) {
        cutOff(fresh);
        result.navigated = true;
        try { fresh.focus(); } catch (e) {}
      }
    }
    result.done = true;
  }
  try {
    w.fetch(endpoint, {
      method: "POST",
      headers: {"Content-Type": "application/json", "Accept": "application/json",
                "Authorization": "Bearer " + bearer},
      body: bodyText
    }).then(function (resp) {
      return resp.text().then(function (body) { finish(resp.status, body); });
    }).catch(fail);
  } catch (e) {
    fail();
  }
}))js";

// Returns the record as text, so only a string has to cross from the page; an empty string stands
// for no record.
const char* const POLL_SCRIPT =
    "(function () { var r = window.__plimmPayResult; return r ? JSON.stringify(r) : \"\"; })()";

// The tab is copied to t before the globals are cleared, or there would be nothing left to close.
// A request still under way writes to the record object it holds itself, so its outcome no longer
// shows up in a poll.
const char* const CANCEL_SCRIPT =
    "(function () { var w = window, t = w.__plimmPayWin; w.__plimmPayWin = null; w.__plimmPayResult = null;"
    " try { if (t && !t.closed) t.close(); } catch (e) {} })()";

engine::WebPage* page_if_web() { return engine::OS::has_feature("web") ? engine::OS::web_page() : nullptr; }

// The warning names the calling method through `what` and leaves the address itself out of the
// log.
bool checked_url(const std::string& url, const char* what) {
    if (engine::OS::is_openable_url(url)) return true;
    engine::log_warning("WebCheckout.%s: not an http(s) address", what);
    return false;
}

}  // namespace

bool WebCheckout::available() const { return engine::OS::has_feature("web"); }

// CHECKOUT_SCRIPT is a function expression in parentheses, so the argument list appended here
// calls it. The order must match its parameters: endpoint, bearer, bodyText, waitText, noAnswer.
std::string WebCheckout::checkout_script(const std::string& endpoint, const std::string& bearer,
                                         const std::string& body_json, const std::string& wait_text) {
    return std::string(CHECKOUT_SCRIPT) + "(" + literal(endpoint) + ", " + literal(bearer) + ", " + literal(body_json) +
           ", " + literal(wait_text) + ", " + literal(ApiError::NETWORK) + ")";
}

void WebCheckout::begin_checkout(const std::string& endpoint, const std::string& bearer, const std::string& body_json,
                                 const std::string& wait_text) {
    // The script opens the blank tab before it sends the request, because browsers tie window.open
    // to the user's tap and the reply comes later. A 409 reply with a code puts that code in the
    // record's error; without one, NETWORK stays. If the reserved tab cannot be sent on, the
    // script tries a new one and skips the reservation in later checkouts. With ok true and
    // navigated false the order exists but no tab shows it, and url holds its address.
    if (engine::WebPage* page = page_if_web()) page->eval(checkout_script(endpoint, bearer, body_json, wait_text));
}

nlohmann::json WebCheckout::poll_result() {
    engine::WebPage* page = page_if_web();
    if (!page) return nlohmann::json::object();
    std::optional<engine::PageValue> answer = page->eval(POLL_SCRIPT);
    if (!answer || !answer->is_string() || answer->get<std::string>().empty()) return nlohmann::json::object();
    // With exceptions off, bad text parses to a discarded value, which is no object and so becomes
    // {} as well.
    nlohmann::json record = nlohmann::json::parse(answer->get<std::string>(), nullptr, false);
    return record.is_object() ? record : nlohmann::json::object();
}

void WebCheckout::cancel() {
    if (engine::WebPage* page = page_if_web()) page->eval(CANCEL_SCRIPT);
}

bool WebCheckout::open_new_tab(const std::string& url) {
    engine::WebPage* page = page_if_web();
    if (!page || !checked_url(url, "open_new_tab")) return false;
    // The opener is cut by hand because window.open with "noopener" returns null even on success,
    // which would look the same as a blocked tab.
    std::optional<engine::PageValue> opened = page->eval(
        "(function (u) { var t = null; try { t = window.open(u, \"_blank\"); } catch (e) {}"
        " if (!t) return false; try { t.opener = null; t.focus(); } catch (e) {} return true; })(" +
        literal(url) + ")");
    return opened && opened->is_boolean() && opened->get<bool>();
}

void WebCheckout::redirect(const std::string& url) {
    // Asks for the page directly, without page_if_web's feature test, so this works wherever the
    // OS has a page.
    engine::WebPage* page = engine::OS::web_page();
    if (!page || !checked_url(url, "redirect")) return;
    page->eval("window.location.href = " + literal(url) + ";");
}

#pragma once
// The checkout of the web build, run by the hosting page at the moment of the player's tap
// so the browser lets it open the payment tab: a script of ours reserves a blank tab,
// creates the order on the server from inside the page, then sends the tab to the payment
// page, leaving a result record in the page global __plimmPayResult that the game polls.
// Off the web (no "web" feature) every operation but redirect does nothing.
//
//   checkout.begin_checkout(api.checkout_endpoint(), api.token, body.dump(), tr("STORE_OPENING"));
//   nlohmann::json r = checkout.poll_result();   // {} until the page has a record
//   if (ApiShape::bool_field(r, "done", false)) ...

#include <string>

#include <nlohmann/json.hpp>

class WebCheckout {
public:
    bool available() const;

    // Has the page run the checkout script with the four values; returns at once.
    void begin_checkout(const std::string& endpoint, const std::string& bearer, const std::string& body_json,
                        const std::string& wait_text);
    // The page's current result record; {} when none is set, the answer is no text, or off the web.
    nlohmann::json poll_result();
    // Forgets the reserved tab and the result, closing the tab when it is still open.
    void cancel();
    // Opens an http(s) address in a new tab; false when the browser blocked it, or off the web.
    bool open_new_tab(const std::string& url);
    // Sends the game's own tab to an http(s) address.
    void redirect(const std::string& url);

    // The checkout script with its values in place, each as a JSON string literal.
    static std::string checkout_script(const std::string& endpoint, const std::string& bearer,
                                       const std::string& body_json, const std::string& wait_text);
};

/*
 * Builds each legal page from a shared HTML frame on its first use and returns a reference to that
 * same string on later calls. The texts describe how accounts, coins and deletion behave, so a
 * change to that behaviour needs a change here.
 */
#include "server/legal_pages.h"

namespace {

// Title and body are joined in without escaping, so both must already be valid HTML. The title
// appears twice, in the head and as the heading.
std::string page(const char* title, const char* body) {
    return std::string(
               "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>") +
           title +
           "</title><style>body{font:16px/1.5 system-ui,sans-serif;max-width:40em;margin:2em auto;padding:0 1em;"
           "color:#3b2a1d;background:#fdf3dc}h1{font-size:1.5em}</style></head><body><h1>" +
           title + "</h1>" + body + "</body></html>\n";
}

}  // namespace

const std::string& LegalPages::terms() {
    // A local static is initialised once even when several threads make the first call together,
    // and the reference stays valid after the call.
    static const std::string html =
        page("Terms of Use",
             "<p>The game is offered as it is, for personal entertainment. Your account is yours alone; keep your "
             "password to yourself.</p>"
             "<p>Coins are a game currency with no value outside the game. They are used for boosters, rerolls and "
             "extra moves, and cannot be exchanged back for money.</p>"
             "<p>Do not use the game or its server to cheat, to harm other players or to disturb the service. Accounts "
             "that do may be closed.</p>"
             "<p>You may delete your account at any time from the game's settings; your progress and coins are then "
             "removed for good.</p>");
    return html;
}

const std::string& LegalPages::privacy() {
    // The text lists what is stored for an account and what other players see of it; keep it in
    // step with the stored data.
    static const std::string html =
        page("Privacy Policy",
             "<p>When you create an account we keep your e-mail address, a one-way hash of your password (never the "
             "password itself), your player name and avatar, your level, your fish and your coin balance.</p>"
             "<p>Other players see your fish, your level and a shortened form of your name on the leaderboard; they "
             "never see your e-mail address.</p>"
             "<p>We use these data only to run the game. We do not sell them or share them for advertising.</p>"
             "<p>Deleting your account from the game's settings removes all of these data and ends every session.</p>");
    return html;
}

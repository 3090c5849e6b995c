#pragma once
// The play screen seen from the page, for the browser tests of a developer web build: the page
// function plimmTestBoard() leaves in window.plimmTestBoardState what a player sees of the
// round, in canvas pixels: the status, whether a move is still playing out, one legal swap
// (two cell centres to drag between) and the centre of the button that starts or leaves
// the round (the intro card's or the result panel's). Absent from players' builds.

#include <memory>

namespace engine {
class PageCallback;
}

class GameController;

class BoardProbe {
public:
    static constexpr const char* JS_FUNCTION = "plimmTestBoard";
    static constexpr const char* JS_STATE = "plimmTestBoardState";

    // Nothing unless this is a developer build in a page.
    explicit BoardProbe(GameController& game);
    ~BoardProbe();
    BoardProbe(const BoardProbe&) = delete;
    BoardProbe& operator=(const BoardProbe&) = delete;

private:
    void publish();

    GameController& _game;
    std::shared_ptr<engine::PageCallback> _callback;
};

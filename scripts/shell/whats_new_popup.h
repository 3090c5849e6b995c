#pragma once
// The recent updates: the release notes of Changelog, one dated block each, newest first,
// in a popup that closes on its close button or a press beside it. No actions.
//
//   auto& notes = add_child(std::make_unique<WhatsNewPopup>());
//   notes.closed.connect(this, [ref = engine::Ref<BasePopup>(&notes)] { if (ref) ref->queue_free(); });

#include "scripts/kit/base_popup.h"

class WhatsNewPopup : public BasePopup {
public:
    static constexpr const char* TITLE = "Recent Updates";  // English, like the notes
    static constexpr int BLOCK_SEPARATION = 2;
    static constexpr int DATE_FONT = 16;
    static constexpr int TEXT_FONT = 22;

protected:
    std::string _popup_title() const override { return TITLE; }
    bool _closes_on_backdrop() const override { return true; }
    void _populate() override;
};

#pragma once
#include "engine/core/TypeRegistry.h"

/// The contact panel: an e-mail or a chat with the maker. It is opened from screens that pause the game,
/// so each of its buttons sets the time scale back to 1.
class UI_ContactUs : public eng::Component {
    ENG_COMPONENT(UI_ContactUs)
    static void Reflect(eng::TypeBuilder<UI_ContactUs>& b);
    void SendEmail();
    /// "SendQQMsg" with the maker's contact number (MakerInfo::qq); its answer is not used.
    void SendQQ();
    void Back();
};

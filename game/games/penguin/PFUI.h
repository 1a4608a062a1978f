#pragma once
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MessageCenter.h"

/// The penguin scene's screen: the level title, the shape bar with its counts, the placing time, the
/// first introduction of each shape kind, the level list, the retry / next / exit buttons of the end
/// panels, the sun button and the help (the level's solution picture, earned by a rewarded video
/// after repeated failures).
class PFUI : public eng::Component {
    ENG_COMPONENT(PFUI)
    static constexpr const char* kScene = "保护企鹅";
    /// The solution picture of the current level has been earned (for the run, across reloads).
    static inline bool IsHelp = false;

    std::vector<eng::Ref<eng::Button>> _againBtns;
    eng::Ref<eng::Button> _nextBtn;
    std::vector<eng::Ref<eng::Button>> _exitBtns;
    eng::Ref<eng::Button> SunlightBtn;
    eng::Ref<eng::Button> _menuBtn;
    /// The level list: its own button (the backdrop) hides it; one child per level with a PFLevelBtn.
    eng::Ref<eng::Object> _levelBtns;
    std::vector<eng::Ref<eng::Text>> _levelUI;
    /// [0] the image filled and emptied, [1] the title that slides in.
    std::vector<eng::Ref<eng::Object>> _levelTipsUI;
    /// The shape bar: one child per kind, named by the kind.
    eng::Ref<eng::Object> _tipsUI;
    int _tipsIndex = 0;
    std::vector<std::string> _tipsTypes;
    /// One child per kind named by its AudioName, the close button last.
    eng::Ref<eng::Object> _nextShapeUI;
    eng::Ref<eng::RectTransform> _seekHelpBtn;
    eng::Ref<eng::Object> _seekHelpUI;
    /// The solution picture of each level index 0-14 (sprite resource paths).
    std::vector<std::string> _seekHelpPres;
    eng::Ref<eng::Object> _PFtipsUI;
    eng::Ref<eng::Text> _timeUI;
    /// The help is earned through a rewarded video (free when false).
    bool _watchVideoContinue = true;
    bool _isTime = false;
    float _time = 0;
    bool _isEndTime = false;

    static void Reflect(eng::TypeBuilder<PFUI>& b);
    void Start() override;
    void Update() override;

    void SetTipsType(const std::vector<std::string>& types);
    void NextTips();
    void NextShapeUI(const std::string& shapeName);
    static void AddTipsCount(eng::Object& tips, int symbol);
    void PlayTipsLevel();
    void SetFailCount();
    void MVContinuePFPenguin(const MessageEntity* msgEntity);
    void OnStartTime(const MessageEntity* msgEntity);
    void OnStopTime(const MessageEntity* msgEntity);

    /// The time display's text: seconds rounded half to even, without a fraction.
    static std::string TimeText(float seconds);
    /// The kinds of a list in order of first appearance.
    static std::vector<std::string> KindsOf(const std::vector<std::string>& types);

private:
    static void CancelDelays();
    static void Reload();
    void AfterTitle();
    MessageCenter::Subscription m_onContinue, m_onStart, m_onStop;
};

#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/MessageCenter.h"

/// The basketball screen: level and score, the four letter slots, the clean-shot and time-bonus
/// pop-ups, the tips panel, and the end of a level (victory or defeat panel, a fade to black, and
/// the scene again). Reaching the target score wins and stores the next level.
class UIBasketBallMgr : public eng::Component {
    ENG_COMPONENT(UIBasketBallMgr)
    static constexpr const char* kObjectName = "UIBasketBallCanvas";

    /// The letter slots, inactive until lit; each named after the letter template it stands for.
    std::vector<eng::Ref<eng::Object>> _letters;
    eng::Ref<eng::Object> _goCleanShot;
    eng::Ref<eng::Object> _goAddTime;
    /// The +2, +4 and +8 seconds pictures (sprite resource paths), by bonus index.
    std::vector<std::string> _addTimeSprite;
    eng::Ref<eng::Text> _txtCurScore;
    std::int32_t _curScore = 0;
    eng::Ref<eng::Text> _txtCurLevel;
    std::int32_t _curLevel = 0;
    std::int32_t _targetScore = 0;
    eng::Ref<eng::Image> _mask;
    eng::Ref<eng::Object> _victoryUI;
    eng::Ref<eng::Object> _defeatUI;
    eng::Ref<eng::Object> _goTips;

    static void Reflect(eng::TypeBuilder<UIBasketBallMgr>& b);
    void Awake() override;
    void Start() override;
    /// Ends the level and reloads the scene delay seconds later: the next level (stored) when
    /// isNextLevel, with the victory panel unless isGetFourLetters; else the defeat panel. A level
    /// ends once: later calls for the same level are ignored.
    void LoadLevel(bool isNextLevel, float delay, bool isGetFourLetters);
    bool LevelEnded() const { return m_ended; }

private:
    void OnSetUIData(const MessageEntity* e);
    void OnScore(const MessageEntity*);
    void OnCleanShot(const MessageEntity* e);
    void OnGetLetter(const MessageEntity* e);
    void AddPoint();
    /// Pops go up where it stands, or first at a world point.
    void PopUp(eng::Object& go, std::optional<eng::Vec3> worldAt);
    void FadeOutAndReload();

    MessageCenter::Subscription m_onSetUIData, m_onScore, m_onCleanShot, m_onGetLetter;
    bool m_ended = false;
};

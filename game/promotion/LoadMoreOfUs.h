#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"
#include "game/core/Singleton.h"

/// Raises the promotion pop-ups after minutes of play, each once per run: the app recommendation, the
/// rating request and the mini-game tip (which also unfolds the fold-out group). Kept for the whole run,
/// counting scaled play time across scenes; a copy in a later scene removes itself. The first two wait
/// for a paused game or a marked screen (UINotifier), the tip for the main scene or a marked screen.
class LoadMoreOfUs : public Singleton<LoadMoreOfUs> {
    ENG_COMPONENT(LoadMoreOfUs)
    /// Templates are made from "Prefabs/" + these names.
    static constexpr const char* kPrefabFolder = "Prefabs/";

    std::string strNameOfRecPrefabs = "自动弹出游戏推荐Canvas";
    /// Seconds of play before the recommendation may appear.
    float recTimer = 180;
    std::string strNameOfRatePrefabs = "自动弹出评分Canvas";
    float rateTimer = 360;
    /// The scene in which the mini-game tip may appear at any moment (the scene sets the real one).
    std::string mainSceneName = "MainScene";
    std::string strNameOfMiniPrefabs = "自动弹出小游戏点击提示Canvas";
    float miniTimer = 240;
    /// Seconds of play so far (scaled).
    float _time = 0;
    bool isRecShowed = false, isRateShowed = false, isClickMeInvoked = false;
    /// A marked screen (UINotifier) shows.
    bool isRightTime = false;
    /// Real seconds since the last once-a-second check (so the check also runs in a paused game).
    float _temp = 0;

    static void Reflect(eng::TypeBuilder<LoadMoreOfUs>& b);
    void Awake() override;
    void Update() override;

private:
    void OnOpen(const MessageEntity*) { isRightTime = true; }
    void OnClose(const MessageEntity*) { isRightTime = false; }
    void Raise(const std::string& name);
    MessageCenter::Subscription m_onOpen, m_onClose;
    bool m_duplicate = false;
};

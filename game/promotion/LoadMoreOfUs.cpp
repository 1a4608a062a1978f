/*
 * Raises three pop-ups from templates once enough play time has passed and the moment suits. Awake
 * subscribes to the open and close messages, which set and clear isRightTime; Update gathers time
 * and tests the three conditions about once a second. Each pop-up has its own flag, set right
 * after raising, so several may come up in one check but none repeats.
 */
#include "game/promotion/LoadMoreOfUs.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

ENG_REGISTER(LoadMoreOfUs);

void LoadMoreOfUs::Reflect(eng::TypeBuilder<LoadMoreOfUs>& b) {
    b.Field("strNameOfRecPrefabs", &LoadMoreOfUs::strNameOfRecPrefabs)
        .Field("recTimer", &LoadMoreOfUs::recTimer)
        .Field("strNameOfRatePrefabs", &LoadMoreOfUs::strNameOfRatePrefabs)
        .Field("rateTimer", &LoadMoreOfUs::rateTimer)
        .Field("mainSceneName", &LoadMoreOfUs::mainSceneName)
        .Field("strNameOfMiniPrefabs", &LoadMoreOfUs::strNameOfMiniPrefabs)
        .Field("miniTimer", &LoadMoreOfUs::miniTimer)
        .Field("_time", &LoadMoreOfUs::_time)
        .Field("isRecShowed", &LoadMoreOfUs::isRecShowed)
        .Field("isRateShowed", &LoadMoreOfUs::isRateShowed)
        .Field("isClickMeInvoked", &LoadMoreOfUs::isClickMeInvoked)
        .Field("isRightTime", &LoadMoreOfUs::isRightTime)
        .Field("_temp", &LoadMoreOfUs::_temp);
}

void LoadMoreOfUs::Awake() {
    m_onOpen = MessageCenter::AddMsgListener(Msg::kLoadMoreOfUsOpen, {this, &LoadMoreOfUs::OnOpen});
    m_onClose = MessageCenter::AddMsgListener(Msg::kLoadMoreOfUsClose, {this, &LoadMoreOfUs::OnClose});
    // When the rule answers false this copy is surplus, and Update then returns at once, so no
    // second timer raises the same pop-ups.
    m_duplicate = !ApplyPersistentRule();
}

void LoadMoreOfUs::Update() {
    if (m_duplicate) return;
    eng::World& world = GetWorld();
    _time += world.Time().deltaTime;
    // The once-a-second check runs on real time: on scaled time it would stop with the game, and the
    // pop-ups meant for a paused game could never be raised.
    _temp += world.Time().unscaledDeltaTime;
    if (_temp <= 1) return;
    // Set to zero instead of taking off one second, so a long frame leads to one check, not
    // several in a row.
    _temp = 0;
    eng::Log::Info("隔一秒执行一次");
    const bool paused = world.Time().timeScale == 0;
    // Scaled time stands still at time scale 0: a game paused at 170 seconds does not get to 180
    // during that pause, so the time must be reached beforehand.
    if (!isRecShowed && _time >= recTimer && (paused || isRightTime)) {
        Raise(strNameOfRecPrefabs);
        isRecShowed = true;
    }
    if (!isRateShowed && _time >= rateTimer && (paused || isRightTime)) {
        Raise(strNameOfRatePrefabs);
        isRateShowed = true;
    }
    if (!isClickMeInvoked && _time >= miniTimer && (world.ActiveSceneName() == mainSceneName || isRightTime)) {
        eng::Log::Info("UIMoreMgr_Display:打开小游戏折叠面板");
        MessageEntity e;
        e.Value.emplace();
        MessageCenter::DispatchMessage(Msg::kUIMoreMgrDisplay, e);
        Raise(strNameOfMiniPrefabs);
        isClickMeInvoked = true;
    }
}

void LoadMoreOfUs::Raise(const std::string& name) { GetWorld().InstantiateTemplate(kPrefabFolder + name); }

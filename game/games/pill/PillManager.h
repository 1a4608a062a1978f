#pragma once
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

namespace eng {
class ActivityBridge;
} // namespace eng
#include "game/games/pill/PillBG.h"
#include "game/games/pill/PillPlayer.h"
class PillUI;

/// The controller of "药丸小游戏": keeps the best distance and the star balance, marks a new record
/// with a firework (never in the very first run), and decides what a crash leads to: once per run, when
/// the game allows it and a video is ready, the offer to watch a video and continue; otherwise the
/// end-of-run panel.
class PillManager : public eng::Component {
    ENG_COMPONENT(PillManager)
    static constexpr const char* kStarKey = "PillStar";
    static constexpr const char* kRecordKey = "PillMaxLenth";
    /// Seconds the record firework stays.
    static constexpr float kFireworkSeconds = 20;

    /// The controller of the current scene, or nullptr.
    static PillManager* Instance() { return _instance.Get(); }

    eng::Ref<PillBG> _bg;
    eng::Ref<PillPlayer> _player;
    eng::Ref<PillUI> _ui;
    /// The end-of-run panel has not been shown yet.
    bool _isFail = true;
    /// A crash may be followed by the video offer.
    bool _watchVideoContinue = false;
    /// Crashes so far, counted 1 each when videos are allowed, 2 each when not.
    std::int32_t _watchvideocontinue = 0;
    eng::ActivityBridge* ajc = nullptr;
    /// The record firework (a particle-system template).
    eng::Ref<eng::Object> _texiao;
    /// The firework may still show in this run.
    bool _isteixo = true;
    /// The best distance in metres, this run included.
    std::int32_t _length = 0;

    static void Reflect(eng::TypeBuilder<PillManager>& b);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddStar();
    /// A crash happened.
    void SetAgainUI();
    /// l: metres run. Shows it and tracks the record.
    void SetLengthTextUI(float l);
    void CreateBG(float mapLength);
    PillPlayer* GetPillPlayer() const;

private:
    void OnVideoExit(const MessageEntity* msg);
    void OnCloseWatchVideo(const MessageEntity* msg);

    inline static eng::Ref<PillManager> _instance;
    MessageCenter::Subscription m_onExit;
    MessageCenter::Subscription m_onClose;
};

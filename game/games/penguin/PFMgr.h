#pragma once
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

class PFOnClickCtrl;
class PFUI;

/// The penguin scene's game controller: opens the current level, runs the placing clock, and ends the
/// level in victory (stars stored, the next level made current) or failure.
class PFMgr : public eng::Component {
    ENG_COMPONENT(PFMgr)
    static constexpr const char* kLevelKey = "PFLevelIndex";
    static constexpr int kLastLevel = 14;

    /// The PFMgr of the current scene.
    static inline eng::Ref<PFMgr> Instance;
    /// The penguin music has been started in this run.
    static inline bool IsPlayBGM = false;
    /// Failures and retries since the last level change (the help button shows above 1).
    static inline int FailCount = 0;

    eng::Ref<PFOnClickCtrl> _onClickScr;
    /// The 15 level roots, inactive in the scene; element i is level index i.
    std::vector<eng::Ref<eng::Object>> _levels;
    int _index = 0;
    eng::Ref<PFUI> _ui;
    eng::Ref<eng::Object> _nextUI;
    eng::Ref<eng::Object> _againUI;
    eng::Ref<eng::Object> _handTips;
    bool _isTime = false;
    /// Seconds on the placing clock (scaled time).
    float _time = 0;
    int _star = 0;
    bool _isEndTime = false;
    bool isFail = false;

    static void Reflect(eng::TypeBuilder<PFMgr>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void CreateShape();
    void Victory();
    void Fail();
    void JudgeStar();
    void SetMask();
    void OnStartTime(const MessageEntity* msgEntity);
    void OnStopTime(const MessageEntity* msgEntity);
    void PFOnTipsHand(const MessageEntity* msgEntity);
    void CreateNextShapeUI(const std::string& ShpaeName);
    void NextType();
    void SetIsShape(bool isShape);

    /// The level has been won (the sun crossed with the penguin unharmed).
    bool IsWon() const { return m_won; }

    /// Stars for a placing time: 3 under 20 s, 2 under 50 s, else 1.
    static int StarsFor(float seconds);

private:
    void PlayChildEffect(bool play);
    bool m_won = false;
    MessageCenter::Subscription m_onStart, m_onStop, m_onTips;
};

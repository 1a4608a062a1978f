#pragma once
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// The laundry "洗衣服": sorting (three white and six coloured pieces into their baskets), then washing:
/// a bundle into the machine of its colour, the lid, the detergent, the start button, two runs of the
/// drum, the door opens and 5 s later the hanging scene "晾衣服" loads. Every step is a message; the
/// lid, the bottle and the button get their components only when their turn comes, which is what makes
/// them answer.
class XiYiFuMgr : public eng::Component {
    ENG_COMPONENT(XiYiFuMgr)
    static constexpr int kWhitePieces = 3;
    static constexpr int kColorPieces = 6;
    static constexpr float kStageDelay = 5.0f;
    static constexpr float kCloseDelay = 0.3f;
    static constexpr int kWorkPlays = 2;
    static constexpr const char* kNextScene = "晾衣服";
    static constexpr const char* kWhiteBundle = "白色衣服";
    static constexpr const char* kColorBundle = "彩色衣服";
    static constexpr const char* kInside = "内部";

    /// The sorting stage (clothes, baskets), hidden when sorting is done.
    eng::Ref<eng::Object> _yiFuFenLei;
    int _whiteCount = 0;
    int _colorCount = 0;
    /// The washing stage, shown when sorting is done.
    eng::Ref<eng::Object> _washingClothe;
    /// The two machines: armatures with "Close", "Work" and "StaticOpenFill", and a child "内部".
    eng::Ref<eng::Armature> _whiteMachine;
    eng::Ref<eng::Armature> _colorMachine;
    eng::Ref<eng::Object> _gaiZi;
    eng::Ref<eng::Object> _xiYiYe;
    eng::Ref<eng::Object> _startObj;
    /// The machine's run has ended and been handled.
    bool _isRun = false;
    /// Kept as the scene lists them; no step of the chore reads them.
    std::vector<eng::Ref<eng::Object>> _clothes;
    eng::Ref<eng::Object> _whiteTrans;
    eng::Ref<eng::Object> _colorTrans;
    eng::Ref<eng::Object> _colTrans;

    static void Reflect(eng::TypeBuilder<XiYiFuMgr>& b);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool SortingDone() const { return m_sorted; }
    /// The machine shown for the wash; nullptr before a bundle goes in.
    eng::Armature* Machine() const { return m_machine.Get(); }

private:
    void OnSort(const MessageEntity* msg);
    void OnWash(const MessageEntity* msg);
    void OnAddDetergent(const MessageEntity* msg);
    void OnPoured(const MessageEntity* msg);
    void OnStart(const MessageEntity* msg);
    void OnRunComplete();
    void PlaceOnDrum(eng::Object* o, eng::Object& inside, eng::Vec3 local);

    bool m_sorted = false;
    eng::Ref<eng::Armature> m_machine;
    int m_listener = 0;
    MessageCenter::Subscription m_onSort, m_onWash, m_onAdd, m_onPoured, m_onStart;
};

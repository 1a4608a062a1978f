#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/chores/rooms/MoveItemLaJi.h"
#include "game/core/MessageCenter.h"

/// The living room "清洁客厅": the room seen whole with one "!" button per sub-chore (rubbish,
/// vacuuming, window). A press zooms the camera onto that corner and opens its pieces; each finished
/// sub-chore brings the camera back 4 seconds later, and the third ends the level and remembers it
/// under "KeTingFinish".
class KeTingEnter : public eng::Component {
    ENG_COMPONENT(KeTingEnter)
    /// Persisted once the room has been finished.
    static constexpr const char* kFinishKey = "KeTingFinish";
    /// Name of the parent of every piece of rubbish.
    static constexpr const char* kRubbishParent = "垃圾分类";
    /// Pieces of rubbish the scene holds.
    static constexpr int kRubbishCount = 7;
    /// Seconds from a finished sub-chore to the camera's return.
    static constexpr float kReturnDelay = 4.0f;

    eng::Ref<eng::Button> _btnLaJi;
    eng::Ref<eng::Button> _btnXiChen;
    eng::Ref<eng::Button> _btnChuangHu;
    eng::Ref<eng::Camera> _camera;
    /// Its sprite goes onto the three buttons when the room was finished before.
    eng::Ref<eng::Image> _imgChange;
    /// The dirty window as the room shows it; hidden when the window chore opens.
    eng::Ref<eng::Object> _spriteCH;
    eng::Ref<eng::Object> _ChuangHuObj;
    /// The dusty floor as the room shows it; hidden when vacuuming opens.
    eng::Ref<eng::Object> _spriteChenAi;
    eng::Ref<eng::Object> _ChenAiObj;
    /// Destroyed once every piece of rubbish is in the bin.
    eng::Ref<eng::Object> _LaJiObj;
    /// Easing rate of the zoom, per second; default 3.
    float _speed = 3;

    static void Reflect(eng::TypeBuilder<KeTingEnter>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void OnClickLaJi();
    void OnClickXiChen();
    void OnClickChuangHu();
    void OnPickLaJi(const MessageEntity* msg);
    void OnBackKeTing(const MessageEntity* msg);

    int Count() const { return _count; }
    int Score() const { return _score; }
    bool IsXiChen() const { return _isXiChen; }
    const std::vector<eng::Ref<MoveItemLaJi>>& LaJiArr() const { return _laJiArr; }
    const std::vector<eng::Ref<eng::Object>>& BtnList() const { return _btnList; }

private:
    void MoveCamera(float size, float y);
    void BackToRoom();
    void SetButtonShown(const eng::Ref<eng::Button>& btn, bool shown);
    void RemoveFromList(const eng::Ref<eng::Button>& btn);

    bool _isXiChen = false;
    std::vector<eng::Ref<MoveItemLaJi>> _laJiArr;
    std::vector<eng::Ref<eng::Object>> _btnList;
    float _cameraSize = 5.4f;
    float _originY = 0;
    float _cameraY = 0;
    float _targetSize = 5.4f;
    float _targetY = 0;
    bool _isMove = false;
    int _count = 0;
    int _score = 0;
    MessageCenter::Subscription m_onBack;
    MessageCenter::Subscription m_onPick;
};

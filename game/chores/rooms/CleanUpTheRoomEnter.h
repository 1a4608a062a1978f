#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"

/// The bedroom hub "整理房间入口": a "!" button on the bed opens the quilt "叠被子", one on the desk the
/// drawer "整理抽屉". Pressing a button marks its chore as begun ("叠被子" / "整理抽屉" stored as 1);
/// the hub shows every begun chore's mark with the done picture until the selection clears them.
class CleanUpTheRoomEnter : public eng::Component {
    ENG_COMPONENT(CleanUpTheRoomEnter)
    static constexpr const char* kBedKey = "叠被子";
    static constexpr const char* kDeskKey = "整理抽屉";
    static constexpr const char* kBedScene = "叠被子";
    static constexpr const char* kDeskScene = "整理抽屉";

    eng::Ref<eng::Button> _btnBed;
    eng::Ref<eng::Button> _btnDesk;
    /// The marks standing on the bed and on the desk.
    eng::Ref<eng::SpriteRenderer> _spBed;
    eng::Ref<eng::SpriteRenderer> _spDesk;
    /// Its sprite is the mark of a begun chore.
    eng::Ref<eng::SpriteRenderer> _spChange;

    static void Reflect(eng::TypeBuilder<CleanUpTheRoomEnter>& b);
    void Start() override;

    void OnClickBed();
    void OnClickDesk();

private:
    void Open(const char* key, const char* scene);
    bool m_opening = false;
};

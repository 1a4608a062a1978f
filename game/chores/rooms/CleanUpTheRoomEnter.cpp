/*
 * Turns stored flags into marks when the hub starts, and button presses into stored flags plus a
 * scene change. Open writes the flag that Start reads the next time the hub is built, so a mark
 * changes on return, not at the press.
 */
#include "game/chores/rooms/CleanUpTheRoomEnter.h"

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "game/audio/AudioManager.h"
#include "game/core/SceneMgr.h"

ENG_REGISTER(CleanUpTheRoomEnter);

void CleanUpTheRoomEnter::Reflect(eng::TypeBuilder<CleanUpTheRoomEnter>& b) {
    b.Field("_btnBed", &CleanUpTheRoomEnter::_btnBed)
        .Field("_btnDesk", &CleanUpTheRoomEnter::_btnDesk)
        .Field("_spBed", &CleanUpTheRoomEnter::_spBed)
        .Field("_spDesk", &CleanUpTheRoomEnter::_spDesk)
        .Field("_spChange", &CleanUpTheRoomEnter::_spChange);
}

void CleanUpTheRoomEnter::Start() {
    const auto& store = eng::KeyValueStore::Main();
    if (_spChange) {
        const auto done = _spChange->GetSprite();
        // A key that was never stored reads as 0, so the mark keeps its own sprite.
        if (_spBed && store.GetInt(kBedKey, 0) == 1) {
            _spBed->SetSprite(done);
            eng::Log::Info("床的标记换成 " + _spChange->sprite);
        }
        if (_spDesk && store.GetInt(kDeskKey, 0) == 1) {
            _spDesk->SetSprite(done);
            eng::Log::Info("书桌的标记换成 " + _spChange->sprite);
        }
    }
    // Wired outside the `_spChange` check, so the buttons work even without a done picture.
    if (_btnBed) _btnBed->onClick.AddListener(*this, [this] { OnClickBed(); });
    if (_btnDesk) _btnDesk->onClick.AddListener(*this, [this] { OnClickDesk(); });
}

void CleanUpTheRoomEnter::OnClickBed() { Open(kBedKey, kBedScene); }

void CleanUpTheRoomEnter::OnClickDesk() { Open(kDeskKey, kDeskScene); }

void CleanUpTheRoomEnter::Open(const char* key, const char* scene) {
    // The first press leaves the hub; a second tap while the loading screen comes up changes nothing.
    if (m_opening) return;
    // Nothing here resets this flag; a newly built hub starts with it false.
    m_opening = true;
    eng::Log::Info("点击感叹号声音");
    AudioManager::Instance()->PlayEffect("按钮3", false);
    eng::KeyValueStore::Main().SetInt(key, 1);
    SceneMgr::Instance().LoadNextScene(scene);
}

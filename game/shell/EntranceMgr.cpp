/*
 * Chooses in Awake between the intro cartoon and the entrance content, and starts the music in
 * Start.
 */
#include "game/shell/EntranceMgr.h"

#include "engine/core/Object.h"
#include "game/audio/AudioManager.h"

ENG_REGISTER(EntranceMgr);

bool EntranceMgr::_isPlayCartoon = false;

void EntranceMgr::Reflect(eng::TypeBuilder<EntranceMgr>& b) {
    b.Field("_tgCanvas", &EntranceMgr::_tgCanvas)
        .Field("_xyCanvas", &EntranceMgr::_xyCanvas)
        .Field("_StartCanvas", &EntranceMgr::_StartCanvas)
        .Field("_cartoonCanvas", &EntranceMgr::_cartoonCanvas);
}

void EntranceMgr::Awake() {
    if (_isPlayCartoon) {
        for (const auto& o : {_tgCanvas, _xyCanvas, _StartCanvas})
            if (o) o->SetActive(true);
    } else {
        if (_cartoonCanvas) _cartoonCanvas->SetActive(true);
        // The flag is static, so it survives a reload of the scene and the next EntranceMgr takes
        // the other branch.
        _isPlayCartoon = true;
    }
}

void EntranceMgr::Start() { AudioManager::Instance()->PlayBGM("BGM1"); }

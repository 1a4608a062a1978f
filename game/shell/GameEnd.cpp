/*
 * Answers the end-of-chore message by building that chore's celebration screen. Awake keeps a
 * single persistent listener; the handler maps the message key to a level index, instantiates the
 * template at that index, starts the spoken lines and tints the screen through its
 * Game_Animations.
 */
#include "game/shell/GameEnd.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/VoiceManager.h"
#include "game/core/MessageCenter.h"
#include "game/shell/Game_Animations.h"

ENG_REGISTER(GameEnd);

namespace {}

void GameEnd::Reflect(eng::TypeBuilder<GameEnd>& b) {
    b.Field("colors", &GameEnd::colors)
        .Field("BtnColors", &GameEnd::BtnColors)
        .Field("prefAnimations", &GameEnd::prefAnimations)
        .Field("_obj", &GameEnd::_obj);
}

void GameEnd::Awake() {
    // Two listeners would build two screens for one finished chore.
    if (s_instance && s_instance.Get() != this) {
        GetWorld().Destroy(GetObject());
        // Returning here keeps the duplicate from replacing s_instance or subscribing to the
        // message.
        return;
    }
    s_instance = eng::Ref<GameEnd>(this);
    GetWorld().MarkPersistent(GetObject());
    m_onPlay = MessageCenter::AddMsgListener(Msg::kPlayGameEndAnim, {this, &GameEnd::OnPlayGameEndAnim});
}

int GameEnd::LevelIndex(const std::string& key) {
    for (size_t i = 0; i < kLevels.size(); ++i)
        if (key == kLevels[i]) return static_cast<int>(i);
    return -1;
}

void GameEnd::OnPlayGameEndAnim(const MessageEntity* me) {
    if (!me || !me->Key) return;
    const int level = LevelIndex(*me->Key);
    if (level < 0) return;
    // A template list shorter than kLevels and an empty path are treated alike: a warning and no
    // screen.
    if (static_cast<size_t>(level) >= prefAnimations.size() || prefAnimations[static_cast<size_t>(level)].empty()) {
        eng::Log::Warning("GameEnd: no celebration screen for " + *me->Key);
        return;
    }
    eng::Object* screen = GetWorld().InstantiateTemplate(prefAnimations[static_cast<size_t>(level)], &GetObject());
    if (!screen) return;
    _obj = eng::Ref<eng::Object>(screen);
    if (VoiceManager* voices = VoiceManager::Instance()) {
        const std::string k = *me->Key;
        // The key 整理房间 gives the lines 整理房间1, 整理房间2 and 整理房间3.
        voices->PlayVoices(std::vector<std::string>{k + "1", k + "2", k + "3"});
    }

    auto* anim = screen->GetComponent<Game_Animations>();
    eng::Random& rng = GetWorld().Rng();
    // The upper bound is inclusive, hence the minus one: three colours give an index from 0 to 2.
    // With no colours, -1 skips the tinting.
    const int colorIndex = colors.empty() ? -1 : rng.IntInclusive(0, static_cast<int>(colors.size()) - 1);
    const int btnIndex = BtnColors.empty() ? -1 : rng.IntInclusive(0, static_cast<int>(BtnColors.size()) - 1);
    // Tested after both draws, so a screen without Game_Animations uses up as many random numbers
    // as one with it.
    if (!anim) return;
    if (colorIndex >= 0)
        for (const auto& img : anim->imgs)
            if (img) img->color = colors[static_cast<size_t>(colorIndex)];
    if (btnIndex >= 0 && anim->_btnSkip)
        if (eng::Graphic* g = anim->_btnSkip->TargetGraphic()) g->color = BtnColors[static_cast<size_t>(btnIndex)];
}

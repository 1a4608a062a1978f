/*
 * Drives the ball: Update speeds it up, rolls and moves it, asks PillManager for corridor pieces,
 * carries the camera along, reports the metres, switches lanes on a tap and runs the power-up
 * timers. OnTriggerEnter2D sorts what the ball touches into record mark, obstacle, hint or star.
 * The power-up methods mostly set flags that Update and the trigger handler act on. After a crash
 * the object is only switched off, so a watched video can bring it back through OnContinue.
 */
#include "game/games/pill/PillPlayer.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"
#include "game/core/CheckClickUIObj.h"
#include "game/core/Messages.h"
#include "game/core/WaitToDoSomething.h"
#include "game/games/pill/PillBG.h"
#include "game/games/pill/PillManager.h"
#include "game/games/pill/PillStar.h"
#include "game/games/pill/PromptingHand.h"

ENG_REGISTER(PillPlayer);

namespace {
constexpr float kLaneSwitchSeconds = 0.2f;
constexpr float kCameraAhead = 7;
constexpr float kCameraZ = -10;

void Effect(const char* name, bool loop = false) {
    if (auto* a = AudioManager::Instance()) a->PlayEffect(name, loop);
}
void StopEffect(const char* name) {
    if (auto* a = AudioManager::Instance()) a->StopEffect(name);
}
void Voice(const char* line) {
    if (auto* v = VoiceManager::Instance()) v->PlayVoices(std::string(line));
}
/// Stores 1 under key and speaks the line, the first time only.
void FirstTimeVoice(const char* key, const char* line) {
    auto& store = eng::KeyValueStore::Main();
    if (store.GetInt(key, 0) > 0) return;
    store.SetInt(key, 1);
    Voice(line);
}
} // namespace

void PillPlayer::Reflect(eng::TypeBuilder<PillPlayer>& b) {
    b.Field("_mapLength", &PillPlayer::_mapLength)
        .Field("_value", &PillPlayer::_value)
        .Field("_selfY", &PillPlayer::_selfY)
        .Field("_playerSpeed", &PillPlayer::_playerSpeed)
        .Field("_rotSpeed", &PillPlayer::_rotSpeed)
        .Field("_players", &PillPlayer::_players)
        .Field("_decelerateBool", &PillPlayer::_decelerateBool)
        .Field("_decelerateTexiao", &PillPlayer::_decelerateTexiao)
        .Field("_protectionBool", &PillPlayer::_protectionBool)
        .Field("_protectionDB", &PillPlayer::_protectionDB)
        .Field("_invincibleBool", &PillPlayer::_invincibleBool)
        .Field("_invincibleTime", &PillPlayer::_invincibleTime)
        .Field("_invincibleTexiao", &PillPlayer::_invincibleTexiao)
        .Field("_isMove", &PillPlayer::_isMove)
        .Field("_isAudio", &PillPlayer::_isAudio)
        .Field("_dieTexiaos", &PillPlayer::_dieTexiaos)
        .Field("_defaultDieTexiao", &PillPlayer::_defaultDieTexiao)
        .Op("Invincible", &PillPlayer::Invincible)
        .Op("Decelerate", &PillPlayer::Decelerate)
        .Op("Protection", &PillPlayer::Protection);
}

void PillPlayer::Start() {
    const int suck = eng::KeyValueStore::Main().GetInt("PillSuck", 0);
    // The third sprite serves every count from 2 up: 0 gives index 0, 1 gives 1, and 5 gives 2.
    // When the list is too short the ball keeps its scene sprite.
    const size_t skin = suck == 0 ? 0 : suck == 1 ? 1 : 2;
    if (eng::Object* ball = GetObject().Child(0); ball && skin < _players.size())
        if (auto* sr = ball->GetComponent<eng::SpriteRenderer>()) sr->sprite = _players[skin];
    m_onContinue = MessageCenter::AddMsgListener(Msg::kPillWatchVideoContinue, {this, &PillPlayer::OnContinue});
    // _value is the x at which the next piece is requested: the middle of the first piece, then
    // one length further each time. A length of 20 gives 10, 30, 50.
    _value = _mapLength * 0.5f;
    if (eng::Object* o = GetObject().Child("无敌")) _invincibleTexiao = o->GetComponent<eng::ParticleSystem>();
    if (eng::Object* o = GetObject().Child("减速")) _decelerateTexiao = o->GetComponent<eng::ParticleSystem>();
}

// Ten units make a metre, and a position left of the origin counts as 0.
float PillPlayer::Metres() const {
    const float x = GetTransform().Position().x;
    return x >= 0 ? x / 10 : 0;
}

void PillPlayer::Update() {
    const float dt = GetWorld().DeltaTime();
    auto& t = GetTransform();
    // Gains 0.1 per second, so 10 seconds of running add 1. Standing at a hint adds nothing.
    if (_isMove) _playerSpeed += dt * 0.1f;

    // From the second claimed ball on, the runner attracts stars: each one in the radius gets the
    // runner as its target, again in each frame it is in range.
    if (eng::KeyValueStore::Main().GetInt("PillSuck", 0) >= 2) {
        const eng::Vec3 p = t.Position();
        for (eng::Collider2D* c : eng::Physics2D::OverlapCircleAll({p.x, p.y}, kMagnetRadius))
            if (c && c->GetObject().CompareTag("Star"))
                if (auto* star = c->GetObject().GetComponent<PillStar>()) star->SetSuck(GetObject());
    }

    if (_isMove) {
        // _rotSpeed holds the angle reached, not a rate. At speed 4 with _selfY = 1 it changes by
        // -100 degrees a second; in the other lane the sign flips, so the ball rolls the other
        // way.
        _rotSpeed += dt * _playerSpeed * (-50.0f) * static_cast<float>(_selfY) * 0.5f;
        if (eng::Object* ball = GetObject().Child(0)) ball->GetTransform().SetLocalEuler({0, 0, _rotSpeed});
        t.Translate({dt * _playerSpeed, 0, 0});
    }

    PillManager* mgr = PillManager::Instance();
    // One piece at most is requested per frame, and _value moves on even when there is no manager.
    if (t.Position().x >= _value) {
        _value += _mapLength;
        if (mgr) mgr->CreateBG(_mapLength);
    }

    // Placed after the move, so the camera does not lag a frame behind. Its y stays 0, so lane
    // switches do not shake the view.
    if (eng::Object* cam = GetWorld().Find("Main Camera"))
        cam->GetTransform().SetPosition({t.Position().x + kCameraAhead, 0, kCameraZ});

    if (mgr) mgr->SetLengthTextUI(Metres());

    auto& input = GetWorld().Sys<eng::InputSystem>();
    // A tap on a UI object must not switch lanes as well.
    if (input.GetMouseButtonDown(0) && !CheckClickUIObj::CheckIsClickUIObj()) {
        Effect("通用动作1");
        // The same tap also restarts a ball that a hint has stopped.
        _isMove = true;
        // The lanes are the two signs of _selfY, which therefore must not be 0: from 1 the ball
        // goes to y = -1, and back with the next tap.
        _selfY = -_selfY;
        eng::Tweens::DOMoveY(t, static_cast<float>(_selfY), kLaneSwitchSeconds);
    }

    if (_invincibleBool) {
        _invincibleTime -= dt;
        // Ends with 0.1 s still on the timer and undoes the sound, the particles and the body type
        // set in Invincible. The extra speed stays.
        if (_invincibleTime <= 0.1f) {
            _invincibleBool = false;
            StopEffect(kThunder);
            if (_invincibleTexiao) _invincibleTexiao->Stop();
            if (auto* rb = GetObject().GetComponent<eng::Rigidbody2D>()) rb->bodyType = eng::BodyType::Dynamic;
        }
    }

    if (_decelerateBool) {
        if (_playerSpeed >= kSlowDownFloor) {
            // Takes 1 off per frame, whatever the frame time, until the speed is under the floor;
            // the last step can end up to 1 below it.
            _playerSpeed -= 1;
        } else {
            // Cleared at once so the wait is started a single time. When it ends, the speed is set
            // to a fixed value and not to the one before the slow-down.
            _decelerateBool = false;
            // The wait may outlive the runner, so the callback holds a Ref and does nothing once
            // it is gone.
            eng::Ref<PillPlayer> self(this);
            if (auto* wait = WaitToDoSomething::Instance())
                wait->WaitForTimeToDo(kSlowDownHold, [self] {
                    PillPlayer* p = self.Get();
                    if (!p) return;
                    p->_playerSpeed = kSpeedAfterSlowDown;
                    if (p->_decelerateTexiao) p->_decelerateTexiao->Stop();
                });
        }
    }
}

void PillPlayer::Invincible() {
    // The sound loops, so a running one is stopped before it starts again.
    StopEffect(kThunder);
    Effect(kThunder, true);
    // The trigger handler does not look at _invincibleBool; what changes for collisions is the
    // body type, until Update sets it back to Dynamic.
    if (auto* rb = GetObject().GetComponent<eng::Rigidbody2D>()) rb->bodyType = eng::BodyType::Static;
    // A second use restarts the time instead of adding to it, but adds another 3 to the speed.
    _invincibleTime = kInvincibleSeconds;
    _invincibleBool = true;
    if (_invincibleTexiao) _invincibleTexiao->Play();
    _playerSpeed += 3;
}

void PillPlayer::Decelerate() {
    Effect("结冰1");
    // Only raises the flag; Update does the slowing, frame by frame.
    _decelerateBool = true;
    if (_decelerateTexiao) _decelerateTexiao->Play();
}

void PillPlayer::Protection() {
    Effect("点击音效3");
    // Set before the check for the animation, so the shield works without one.
    _protectionBool = true;
    if (!_protectionDB) return;
    _protectionDB->GetObject().SetActive(true);
    // A shield taken while "Hit" is still playing would otherwise leave two listeners, and only
    // the newer id would be kept.
    StopShieldListening();
    _protectionDB->Play("Hit", 1);
    eng::Ref<PillPlayer> self(this);
    m_shieldListener = _protectionDB->AddEventListener(eng::Armature::kComplete, [self](const eng::ArmatureEvent&) {
        if (PillPlayer* p = self.Get()) p->OnShieldEvent(eng::Armature::kComplete);
    });
}

void PillPlayer::OnShieldEvent(const std::string&) {
    // Dropped before "Static" starts, so the end of a later animation does not come back here.
    StopShieldListening();
    if (_protectionDB) _protectionDB->Play("Static", 0);
}

// -1 means that no listener is registered, so repeated calls do nothing.
void PillPlayer::StopShieldListening() {
    if (m_shieldListener >= 0 && _protectionDB) _protectionDB->RemoveEventListener(m_shieldListener);
    m_shieldListener = -1;
}

// The record mark is known by its object name and is tested first; the other objects are told
// apart by tag.
void PillPlayer::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::Object& o = other.GetObject();
    if (o.Name() == kRecordTrigger) {
        if (_isAudio) {
            _isAudio = false;
            eng::Log::Info("冲破记录");
            Effect("PM时间到");
        }
        return;
    }
    if (o.CompareTag("Obstacle")) {
        if (_protectionBool) {
            Effect("反弹1");
            Effect("win");
            // Without this, an unfinished "Hit" would leave its listener in place, and the end of
            // "Die" would start "Static" and show the spent shield again.
            StopShieldListening();
            _protectionBool = false;
            if (_protectionDB) _protectionDB->Play("Die", 1);
            return;
        }
        Crash(o);
        return;
    }
    if (o.CompareTag("Tips")) {
        // Stops the rolling, the forward move and the speeding up; the next tap outside the UI
        // lets the ball run on.
        _isMove = false;
        if (auto* hand = PromptingHand::Instance()) hand->OnTipsPlay();
        FirstTimeVoice("PillTips1", "点击屏幕改变球的位置，避开障碍物");
        return;
    }
    if (o.CompareTag("Star")) {
        auto* star = o.GetComponent<PillStar>();
        // A star can touch the ball again after it was taken, and must not be counted or heard
        // twice.
        if (star && star->Collected()) return;
        Effect("触发");
        FirstTimeVoice("PillTips2", "收集金币可以购买道具哦");
        if (auto* mgr = PillManager::Instance()) mgr->AddStar();
        // As a child of the camera the star moves along with the view from here on, instead of
        // being left behind.
        if (eng::Object* cam = GetWorld().Find("Main Camera")) o.GetTransform().SetParent(&cam->GetTransform());
        if (star) star->SetDes();
    }
}

void PillPlayer::Crash(eng::Object& obstacle) {
    // The wait runs elsewhere and its callback uses nothing of the runner, so the loop is stopped
    // even though this object is switched off below.
    if (auto* wait = WaitToDoSomething::Instance()) wait->WaitForTimeToDo(1, [] { StopEffect(kThunder); });
    eng::Log::Info("死亡");
    if (auto* mgr = PillManager::Instance()) mgr->SetAgainUI();

    struct Kind {
        const char* name;
        const char* sound;
    };
    // An entry's position here is also its index in _dieTexiaos, so both lists need the same
    // order. The names carry the "(Clone)" ending because obstacles are copies of templates.
    static constexpr Kind kKinds[] = {
        {"细菌(Clone)", "晕倒"}, {"夹子(Clone)", "打中地鼠"}, {"风车(Clone)", "金属碰撞"}, {"摆锤(Clone)", "墙破碎"}};
    // An obstacle of another name still crashes: it gets the default effect and a plain bump.
    eng::Object* effect = _defaultDieTexiao.Get();
    const char* sound = "反弹1";
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        if (obstacle.Name() != kKinds[i].name) continue;
        // A known obstacle without an effect in the list gets its sound and no particles; the
        // default effect is not used for it.
        effect = i < _dieTexiaos.size() ? _dieTexiaos[i].Get() : nullptr;
        sound = kKinds[i].sound;
        break;
    }
    // The string_view makes this compare the text and not the pointers.
    if (effect == _defaultDieTexiao.Get() && sound == std::string_view("反弹1")) eng::Log::Info("未知障碍物: " + obstacle.Name());
    Effect(sound);
    if (effect) {
        if (eng::Object* copy = GetWorld().Instantiate(*effect)) {
            copy->SetActive(true);
            copy->GetTransform().SetPosition(GetTransform().Position());
            if (auto* ps = copy->GetComponent<eng::ParticleSystem>()) ps->Play();
            GetWorld().Destroy(*copy, 3);
        }
    }
    // Switched off and not destroyed, so the position, the lane and the subscription to the
    // continue message are kept.
    GetObject().SetActive(false);
}

void PillPlayer::OnContinue(const MessageEntity*) {
    GetObject().SetActive(true);
    // The ball comes back where it crashed, with the obstacle possibly still there, so it starts
    // out invincible.
    Invincible();
}

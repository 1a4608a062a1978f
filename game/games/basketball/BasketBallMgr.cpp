/*
 * Runs one level from start to end, driven by messages. Awake settles the level and the ball
 * template, which Start needs to make the first ball and basket; after that each kNextBall makes
 * the next pair. _isFinishCurLevel gates both creators, so a kNextBall that arrives after the end
 * makes nothing, and OnContinue has to clear the flag before it can refill the court. Letters run
 * alongside: _index counts those collected and also picks the next one from the shuffled
 * _indexArr.
 */
#include "game/games/basketball/BasketBallMgr.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "game/audio/AudioManager.h"
#include "game/games/basketball/BasketMove.h"
#include "game/games/basketball/CountdownCtrl.h"
#include "game/games/basketball/UIBasketBallMgr.h"

ENG_REGISTER(BasketBallMgr);

namespace {
const char* const kSuffix[] = {"", "2", "3"};
} // namespace

void BasketBallMgr::Reflect(eng::TypeBuilder<BasketBallMgr>& b) {
    b.Field("_preBalls", &BasketBallMgr::_preBalls)
        .Field("_preBasket", &BasketBallMgr::_preBasket)
        .Field("_letters", &BasketBallMgr::_letters)
        .Field("_curPlayer", &BasketBallMgr::_curPlayer)
        .Field("_scene1", &BasketBallMgr::_scene1)
        .Field("_scene2", &BasketBallMgr::_scene2)
        .Field("_indexArr", &BasketBallMgr::_indexArr)
        .Field("_index", &BasketBallMgr::_index)
        .Field("_curBasket", &BasketBallMgr::_curBasket)
        .Field("_curLetter", &BasketBallMgr::_curLetter)
        .Field("_curBall", &BasketBallMgr::_curBall)
        .Field("_curBallPref", &BasketBallMgr::_curBallPref)
        .Field("_isFinishCurLevel", &BasketBallMgr::_isFinishCurLevel)
        .Field("_curLevel", &BasketBallMgr::_curLevel)
        .Field("_psCanvas", &BasketBallMgr::_psCanvas)
        .Op("QuickFinish", &BasketBallMgr::QuickFinish);
}

void BasketBallMgr::Awake() {
    auto& store = eng::KeyValueStore::Main();
    const int stored = store.GetInt(kLevelKey, 0);
    // ValidLevel returns its argument unchanged only for 1 to 9, so a stored 12 is rewritten as 1,
    // and so is a missing key, which reads as 0.
    if (ValidLevel(stored) != stored || !store.HasKey(kLevelKey)) store.SetInt(kLevelKey, 1);
    _curLevel = ValidLevel(stored);
    // The court changes after level 5 but ball and outfit change after levels 3 and 6, so level 6
    // pairs _scene2 with index 1.
    if (eng::Object* court = (_curLevel > 5 ? _scene2 : _scene1).Get()) court->SetActive(true);
    const int kind = BallIndex(_curLevel);
    // kind is 0, 1 or 2 and fits kSuffix, but the length of _preBalls is not fixed by this class,
    // so it is checked; with no template set, CreateBall does nothing.
    if (static_cast<size_t>(kind) < _preBalls.size()) _curBallPref = _preBalls[static_cast<size_t>(kind)];
    if (_curPlayer) _curPlayer->SetPlayAnimAdd(kSuffix[kind]);
    m_onNextBall = MessageCenter::AddMsgListener(Msg::kNextBall, {this, &BasketBallMgr::OnNextBall});
    m_onGetLetter = MessageCenter::AddMsgListener(Msg::kGetLetter, {this, &BasketBallMgr::OnGetLetter});
    m_onFinish = MessageCenter::AddMsgListener(Msg::kFinishCurLevel, {this, &BasketBallMgr::OnFinishCurLevel});
    m_onContinue = MessageCenter::AddMsgListener(Msg::kWVContinueBasketball, {this, &BasketBallMgr::OnContinue});
    eng::Screen::SetOrientation(eng::Orientation::Portrait);
}

void BasketBallMgr::Start() {
    auto& rng = GetWorld().Rng();
    _indexArr = {0, 1, 2, 3};
    // A Fisher-Yates shuffle: slot i swaps with a random slot from 0 to i, itself included, which
    // makes all orders equally likely.
    for (int i = kLetters - 1; i >= 1; --i)
        std::swap(_indexArr[static_cast<size_t>(i)], _indexArr[static_cast<size_t>(rng.IntInclusive(0, i))]);
    CreateBall();
    CreateBasket();
    // The goal table starts at level 1, so level 4 reads entry 3, which is 18. ValidLevel has kept
    // the index within 0 to 8.
    MessageCenter::DispatchMessage(Msg::kSetUIData, MessageEntity(std::nullopt, static_cast<int>(_curLevel),
                                                                  _levelGoal[static_cast<size_t>(_curLevel - 1)]));
    AudioManager::Instance()->PlayBGM("BGM1");
}

void BasketBallMgr::Update() {
    if (GetWorld().Sys<eng::InputSystem>().GetKeyDown("A")) QuickFinish();
}

void BasketBallMgr::CreateBall() {
    if (_isFinishCurLevel || !_curBallPref) return;
    _curBall = GetWorld().Instantiate(*_curBallPref);
    if (_curBall) _curBall->SetActive(true);
}

void BasketBallMgr::CreateBasket() {
    if (_isFinishCurLevel || !_preBasket) return;
    // A letter that was not collected goes away with its basket. _index has not moved in that
    // case, so the next letter offered is the same one.
    if (_curBasket) GetWorld().Destroy(*_curBasket);
    if (_curLetter) GetWorld().Destroy(*_curLetter);
    auto& rng = GetWorld().Rng();
    const float x = rng.Float(0.0f, 3.0f);
    const float y = rng.Float(-2.5f, 6.0f);
    eng::Object* basket = GetWorld().Instantiate(*_preBasket);
    if (!basket) return;
    _curBasket = basket;
    basket->GetTransform().SetPosition({x, y, 0});
    basket->SetActive(true);
    const int r = rng.IntInclusive(0, 9);
    auto* move = basket->GetComponent<BasketMove>();
    // Of ten equally likely values, 0 and 1 ask for a letter, 2 for a sideways slide, 3 for a
    // vertical one, and 4 to 9 leave the basket still.
    if (r <= 1) CreateLetter();
    else if (r == 2 && move) move->MoveHorizontal();
    else if (r == 3 && move) move->MoveVertical();
}

void BasketBallMgr::CreateLetter() {
    // This bound must be tested before _indexArr is read, as the array holds just kLetters
    // entries.
    if (_index >= kLetters || !_curBasket) return;
    const size_t which = static_cast<size_t>(_indexArr[static_cast<size_t>(_index)]);
    if (which >= _letters.size() || !_letters[which]) return;
    auto& rng = GetWorld().Rng();
    const float dx = rng.Float(-3.0f, -2.5f);
    const int dy = rng.IntInclusive(-1, 3);
    eng::Object* letter = GetWorld().Instantiate(*_letters[which]);
    if (!letter) return;
    // The letter stands 2.5 to 3 units to the left of the basket, and from 1 below to 3 above it
    // in whole steps.
    letter->GetTransform().SetPosition(_curBasket->GetTransform().Position() + eng::Vec3{dx, static_cast<float>(dy), 0});
    letter->SetActive(true);
    _curLetter = letter;
}

void BasketBallMgr::OnNextBall(const MessageEntity*) {
    CreateBall();
    CreateBasket();
}

void BasketBallMgr::OnGetLetter(const MessageEntity*) {
    ++_index;
    // Equality rather than >= lets only the fourth letter finish the level; a further letter
    // message would not do it again.
    if (_index == kLetters) QuickFinish();
}

void BasketBallMgr::QuickFinish() {
    // Set before anything is dispatched, so no new ball or basket appears during the finish. The
    // false sent next stops the clock, which could otherwise run out and fail a level already won.
    _isFinishCurLevel = true;
    MessageCenter::DispatchMessage(Msg::kCountdown, MessageEntity(std::nullopt, false));
    if (_psCanvas) _psCanvas->SetActive(true);
    if (eng::Object* canvas = GetWorld().Find(UIBasketBallMgr::kObjectName))
        if (auto* ui = canvas->GetComponent<UIBasketBallMgr>()) ui->LoadLevel(true, 4, true);
}

void BasketBallMgr::OnContinue(const MessageEntity*) {
    // Cleared first, or CreateBall and CreateBasket below would return at once.
    _isFinishCurLevel = false;
    if (eng::Object* clock = GetWorld().Find("CountDown"))
        if (auto* countdown = clock->GetComponentInChildren<CountdownCtrl>()) countdown->TotalTime = 30;
    // A ball still on the court is removed before the new one is made, so the player does not get
    // two.
    if (_curBall) GetWorld().Destroy(*_curBall);
    CreateBall();
    CreateBasket();
}

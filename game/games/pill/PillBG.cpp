#include "game/games/pill/PillBG.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

ENG_REGISTER(PillBG);

void PillBG::Reflect(eng::TypeBuilder<PillBG>& b) {
    b.Field("_obstacle", &PillBG::_obstacle)
        .Field("_map", &PillBG::_map)
        .Field("_mapLength", &PillBG::_mapLength)
        .Field("_bg", &PillBG::_bg)
        .Field("_num", &PillBG::_num)
        .Field("_star", &PillBG::_star)
        .Op("CreateMap", &PillBG::CreateMap);
}

void PillBG::Start() { _num = 2; }

void PillBG::Update() {
    if (!_bg) return;
    auto& t = _bg->GetTransform();
    if (t.LocalPosition().x <= -kFarBackgroundPeriod) t.SetLocalPosition({0, 0, 10});
    t.SetLocalPosition(t.LocalPosition() - eng::Vec3{GetWorld().DeltaTime(), 0, 0});
}

void PillBG::CreateMap(float mapLength) {
    if (!_map) {
        eng::Log::Info("PillBG: 没有地图模板");
        return;
    }
    _mapLength = mapLength;
    eng::World& world = GetWorld();
    eng::Object* piece = world.Instantiate(*_map, &GetObject());
    if (!piece) return;
    piece->SetActive(true);
    _num += 2;
    piece->GetTransform().SetLocalPosition({_mapLength * 0.5f * static_cast<float>(_num), 0, 0});
    if (_num < 6) return;

    // The oldest piece goes at the end of the frame, so it still counts among the children here: the
    // piece just placed is the fourth.
    const auto& pieces = GetObject().Children();
    if (!pieces.empty()) world.Destroy(*pieces.front());
    if (pieces.size() < 4 || _obstacle.empty()) return;
    eng::Object* holder = pieces[3].get();
    eng::Random& rng = world.Rng();
    eng::Object* tmpl = _obstacle[static_cast<size_t>(rng.IntInclusive(0, static_cast<int>(_obstacle.size()) - 1))].Get();
    if (!tmpl) return;
    eng::Object* obstacle = world.Instantiate(*tmpl, holder);
    if (!obstacle) return;
    obstacle->SetActive(true);
    auto& ot = obstacle->GetTransform();
    if (rng.IntInclusive(0, 1) == 0) {
        ot.SetLocalPosition({0, kLaneY, 0});
    } else {
        ot.SetLocalPosition({0, -kLaneY, 0});
        const eng::Vec3 s = ot.LocalScale();
        ot.SetLocalScale({s.x, -s.y, s.z});
    }
    if (rng.IntInclusive(0, 1) == 0 && _star) {
        // The star goes with its piece: a star the ball leaves behind would otherwise stay for the
        // rest of the run, and a long run would pile them up.
        if (eng::Object* star = world.Instantiate(*_star, holder)) {
            star->SetActive(true);
            star->GetTransform().SetPosition(ot.Position() + eng::Vec3{kStarBehind, 0, 0});
        }
    }
}

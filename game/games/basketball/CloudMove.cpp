/*
 * Loops without an Update: WaitAndCross schedules Cross, whose tween schedules WaitAndCross again
 * on completion. Both callbacks hold a Ref instead of a raw pointer, since the cloud may be gone
 * when they run.
 */
#include "game/games/basketball/CloudMove.h"

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(CloudMove);

void CloudMove::Reflect(eng::TypeBuilder<CloudMove>& b) {
    b.Field("DelayTime", &CloudMove::DelayTime).Field("Duration", &CloudMove::Duration);
}

void CloudMove::Start() { WaitAndCross(); }

void CloudMove::WaitAndCross() {
    eng::Ref<CloudMove> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(DelayTime, [self] {
        if (CloudMove* cloud = self.Get()) cloud->Cross();
    });
}

void CloudMove::Cross() {
    eng::Ref<CloudMove> self(this);
    eng::Tweens::DOMoveX(GetTransform(), -13.0f, Duration).SetEase(eng::Ease::Linear).OnComplete([self] {
        CloudMove* cloud = self.Get();
        if (!cloud) return;
        auto& rng = cloud->GetWorld().Rng();
        cloud->GetTransform().SetPosition({12.0f, rng.Float(4.0f, 8.5f), 0});
        // The way from 12 to -13 is 25 units, so a duration of 25 means one unit per second and a
        // shorter one a faster cloud.
        cloud->Duration = static_cast<float>(rng.IntInclusive(18, 29));
        cloud->WaitAndCross();
    });
}

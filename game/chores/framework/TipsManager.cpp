/*
 * Hands out arrows from one list, reusing hidden ones before copying the template. Each Show asks
 * FreeArrow first and falls back on NewArrow; both return an arrow already switched on. Closing
 * only deactivates an arrow, and that alone makes it free for the next Show.
 */
#include "game/chores/framework/TipsManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

ENG_REGISTER(TipsManager);

void TipsManager::Reflect(eng::TypeBuilder<TipsManager>& b) {
    // The cast picks the Close without arguments, as the bare name would be ambiguous between the
    // two overloads.
    b.Field("prefArrow", &TipsManager::prefArrow)
        .Op("Close", static_cast<void (TipsManager::*)()>(&TipsManager::Close))
        .Op("Clear", &TipsManager::Clear);
}

eng::Object* TipsManager::FreeArrow() {
    // Arrows made under an object die with it; they are skipped, never reused.
    for (auto& a : listTipArrows)
        if (a && !a->ActiveSelf()) {
            // Activating here marks the arrow as taken, so the next call cannot hand it out again.
            a->SetActive(true);
            return a.Get();
        }
    return nullptr;
}

eng::Object* TipsManager::NewArrow() {
    if (!prefArrow) {
        eng::Log::Info("TipsManager: no arrow template");
        return nullptr;
    }
    eng::Object* arrow = GetWorld().Instantiate(*prefArrow);
    if (!arrow) return nullptr;
    arrow->SetActive(true);
    listTipArrows.emplace_back(arrow);
    return arrow;
}

eng::Object* TipsManager::Show(eng::Vec2 pos) {
    if (eng::Object* a = FreeArrow()) {
        a->GetTransform().SetPosition({pos, 0});
        return a;
    }
    eng::Object* a = NewArrow();
    if (!a) return nullptr;
    // Parent first, world position second, so the manager's own transform does not shift the
    // arrow.
    a->GetTransform().SetParent(&GetTransform(), false);
    a->GetTransform().SetPosition({pos, 0});
    return a;
}

eng::Object* TipsManager::Show(eng::Transform& parent, float height) {
    if (eng::Object* a = FreeArrow()) {
        a->GetTransform().SetPosition(parent.Position());
        return a;
    }
    eng::Object* a = NewArrow();
    if (!a) return nullptr;
    // Set before parenting: SetParent with false keeps these numbers as local ones, so a height of
    // 2 ends up 2 units above the parent's origin.
    a->GetTransform().SetPosition({0, height, 0});
    a->GetTransform().SetParent(&parent, false);
    return a;
}

eng::Object* TipsManager::Show(eng::Transform& parent, eng::Vec3 pos, float dir) {
    if (eng::Object* a = FreeArrow()) {
        a->GetTransform().SetPosition(parent.Position());
        return a;
    }
    eng::Object* a = NewArrow();
    if (!a) return nullptr;
    a->GetTransform().SetPosition(pos);
    a->GetTransform().SetEuler({0, 0, dir});
    a->GetTransform().SetParent(&parent, false);
    return a;
}

void TipsManager::Close(eng::Object* obj) {
    if (obj) obj->SetActive(false);
}

void TipsManager::Close() {
    for (auto& a : listTipArrows)
        if (a) a->SetActive(false);
}

void TipsManager::Clear() {
    // Hidden before the list is emptied, because afterwards Close could no longer reach these
    // arrows.
    Close();
    listTipArrows.clear();
}

/*
 * Keeps a table of 32-bit masks, one per layer, saying which layers collide, and drives a
 * PhysicsScene made on first demand. Steps, syncs, contact refreshes and unloads are passed on
 * only if that scene exists, so a world that never asks for one does no physics work. The scene
 * reads the masks from here, so every change to them ends in ApplyMatrixChange, which refilters
 * existing fixtures.
 */
#include "engine/physics/PhysicsSystem.h"

#include <fstream>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"

namespace eng {
namespace {

// A layer serves as both table index and shift count in a 32-bit mask, hence 0 to 31.
bool ValidLayer(int l) { return l >= 0 && l < 32; }

int LayerOf(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int l = j.get<int>();
        return ValidLayer(l) ? l : -1;
    }
    if (j.is_string()) return Layers::NameToLayer(j.get<std::string>());
    return -1;
}

} // namespace

PhysicsSystem::PhysicsSystem() {
    m_masks.fill(0xFFFFFFFFu);
    // Systems are made by World::Sys on the world in use, which is the current one.
    if (World* world = World::Current()) {
        std::ifstream in(world->AssetsDir() / "project.json");
        if (in) {
            // With exceptions off, malformed text gives a discarded value, which fails the
            // is_object() test below.
            auto doc = nlohmann::json::parse(in, nullptr, false);
            if (doc.is_object()) LoadCollisionMatrix(doc);
            else Log::Error("project.json is not valid JSON");
        }
    }
}

// Defined here because deleting the owned scene needs the complete PhysicsScene type.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Of(World& world) { return world.Sys<PhysicsSystem>(); }

PhysicsScene& PhysicsSystem::Scene() {
    if (!m_scene) m_scene = std::make_unique<PhysicsScene>(*this);
    return *m_scene;
}

void PhysicsSystem::OnPhysicsStep(World&, float dt) {
    // Counts calls, including those with no scene or a zero dt.
    ++m_steps;
    if (m_scene && dt > 0) m_scene->Step(dt);
}

void PhysicsSystem::OnSceneUnloading(World&) {
    if (m_scene) m_scene->Reset();
}

void PhysicsSystem::SyncTransforms() {
    if (m_scene) m_scene->SyncAll();
}

void PhysicsSystem::RefreshContacts() {
    if (m_scene) m_scene->RefreshContacts();
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning("IgnoreLayerCollision: layer out of range");
        return;
    }
    // Both rows change to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of mask 3 and
    // bit 3 of mask 5.
    const uint32_t ba = 1u << a, bb = 1u << b;
    if (ignore) {
        m_masks[static_cast<size_t>(a)] &= ~bb;
        m_masks[static_cast<size_t>(b)] &= ~ba;
    } else {
        m_masks[static_cast<size_t>(a)] |= bb;
        m_masks[static_cast<size_t>(b)] |= ba;
    }
    ApplyMatrixChange();
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
    // An invalid layer reads as not ignored here, yet gets an empty mask from LayerCollisionMask.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return ((m_masks[static_cast<size_t>(a)] >> b) & 1u) == 0;
}

uint32_t PhysicsSystem::LayerCollisionMask(int layer) const {
    return ValidLayer(layer) ? m_masks[static_cast<size_t>(layer)] : 0;
}

void PhysicsSystem::LoadCollisionMatrix(const nlohmann::json& project) {
    // Starting from all layers colliding means a reload replaces earlier settings, including those
    // from IgnoreLayerCollision.
    m_masks.fill(0xFFFFFFFFu);
    auto it = project.find("collision");
    if (it != project.end()) {
        if (!it->is_array()) {
            Log::Warning("project.json: \"collision\" should be a list of layer pairs");
        } else {
            for (const auto& pair : *it) {
                int a = pair.is_array() && pair.size() == 2 ? LayerOf(pair[0]) : -1;
                int b = pair.is_array() && pair.size() == 2 ? LayerOf(pair[1]) : -1;
                if (a < 0 || b < 0) {
                    Log::Warning("project.json: collision pair " + pair.dump() + " names an unknown layer");
                    // A bad pair is skipped; the rest still apply.
                    continue;
                }
                m_masks[static_cast<size_t>(a)] &= ~(1u << b);
                m_masks[static_cast<size_t>(b)] &= ~(1u << a);
            }
        }
    }
    ApplyMatrixChange();
}

void PhysicsSystem::ApplyMatrixChange() {
    if (m_scene) m_scene->RefilterAll();
}

} // namespace eng

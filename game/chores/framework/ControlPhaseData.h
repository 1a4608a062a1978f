#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

/// The gesture of one phase of a touch step.
enum class MoveType : int32_t { left = 0, right = 1, up = 2, down = 3, rotateRight = 4, rotateLeft = 5, holdClick = 6 };

ENG_ENUM_NAMES(MoveType, "left", "right", "up", "down", "rotateRight", "rotateLeft", "holdClick")

/// One phase of a touch step, as authored in the scene.
struct ControlPhaseData {
    /// What must be touched; shown while the phase is current.
    eng::Ref<eng::Object> objTouchTarget;
    /// The armature animation of the phase.
    std::string animationName;
    /// Effect sound played when the phase completes.
    std::string AudioName;
    /// Progress needed: world units for swipes, radians for turns, seconds for holds.
    float moveLength = 0;
    MoveType moveType = MoveType::left;

    static void Reflect(eng::FieldList<ControlPhaseData>& l) {
        l.Field("objTouchTarget", &ControlPhaseData::objTouchTarget)
            .Field("animationName", &ControlPhaseData::animationName)
            .Field("AudioName", &ControlPhaseData::AudioName)
            .Field("moveLength", &ControlPhaseData::moveLength)
            .Field("moveType", &ControlPhaseData::moveType);
    }
};

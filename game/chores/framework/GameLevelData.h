#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

/// One step of a level as a scene may list it (nothing reads it).
struct GameLevelData {
    std::string SceneLevel;
    std::string Step;

    static void Reflect(eng::FieldList<GameLevelData>& l) {
        l.Field("SceneLevel", &GameLevelData::SceneLevel).Field("Step", &GameLevelData::Step);
    }
};

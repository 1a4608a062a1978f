#pragma once
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "game/chores/framework/GameLevelData.h"

/// A named level and its steps as a scene may list them (nothing reads it).
struct GameLevel {
    std::string GameLevelName;
    std::vector<GameLevelData> LevelDataArr;

    static void Reflect(eng::FieldList<GameLevel>& l) {
        l.Field("GameLevelName", &GameLevel::GameLevelName).Field("LevelDataArr", &GameLevel::LevelDataArr);
    }
};

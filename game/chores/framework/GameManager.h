#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/chores/framework/GameLevel.h"

/// A scene's list of levels, kept as configuration only.
class GameManager : public eng::Component {
    ENG_COMPONENT(GameManager)
    std::vector<GameLevel> GameLevels;

    static void Reflect(eng::TypeBuilder<GameManager>& b) { b.Field("GameLevels", &GameManager::GameLevels); }
};

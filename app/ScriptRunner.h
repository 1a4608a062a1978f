#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace eng {
class World;
} // namespace eng

/// Plays an input script (a JSON array of steps, each finishing before the next) through the input
/// system, one frame at a time. A step that cannot be carried out ends the script with an error.
class ScriptRunner {
public:
    /// Checks the whole script up front; nullopt and a one-line error when it is malformed.
    static std::optional<ScriptRunner> Parse(const nlohmann::json& script, std::string& error);

    /// Called before every frame: starts steps and feeds this frame's input.
    void BeforeFrame(eng::World& world);
    /// Called after every frame: finishes steps whose condition now holds.
    void AfterFrame(eng::World& world);

    bool Done() const { return m_index >= m_steps.size() || Failed(); }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    /// Takes a screenshot; set by the runner (false when it could not).
    std::function<bool(const std::filesystem::path&)> screenshot;

private:
    struct Step {
        nlohmann::json data;
        std::string kind;
    };
    void Start(eng::World& world);
    void Fail(const std::string& why);
    /// Takes the step's "held" screenshot, if it names one; false (the run failed) when it cannot be written.
    bool ShootHeld(const Step& s);
    void Finish();
    std::optional<eng::Vec2> Resolve(eng::World& world, const nlohmann::json& target);
    eng::Vec2 PathPoint(float t) const;

    std::vector<Step> m_steps;
    size_t m_index = 0;
    bool m_started = false;
    std::string m_error;
    // State of the running step.
    double m_startTime = 0;
    int64_t m_startFrame = 0;
    int m_phase = 0;
    float m_seconds = 0;
    std::vector<eng::Vec2> m_points;
    std::vector<float> m_lengths; // cumulative along m_points
    size_t m_messageCursor = 0;
};

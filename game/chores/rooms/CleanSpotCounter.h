#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"

/// A cleaning tool's trigger that counts the dirt spots it passes over. Each spot with the counter's
/// tag counts once (it is hidden when touched) with a sound; after the last one `sr` fades in (then
/// hides) and the chore is told once through OnAllSpotsPassed. In the living room that is
/// "FINISH_LEVEL" with particle system 1, `_goTarget` removed 2 seconds later and "返回客厅" sending the
/// camera home. CleanFloorCollider and CleanWindowCollider set tag and sound; CleanObj (the quilt)
/// finishes its own way.
class CleanSpotCounter : public eng::Component {
    ENG_COMPONENT(CleanSpotCounter)
    /// Seconds from the last spot to the removal of `_goTarget`.
    static constexpr float kRemoveDelay = 2.0f;

    /// Spots still to touch; default 9.
    int ColCount = 9;
    /// Removed 2 seconds after the last spot.
    eng::Ref<eng::Object> _goTarget;
    /// Faded in once the last spot is touched, then hidden.
    eng::Ref<eng::SpriteRenderer> sr;

    static void Reflect(eng::TypeBuilder<CleanSpotCounter>& b);
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

    bool BrushOver() const { return brushOver; }
    /// Tag of the spots the tool must pass over.
    const std::string& SpotTag() const { return m_spotTag; }

protected:
    CleanSpotCounter(std::string spotTag, std::string logLine, std::string sound)
        : m_spotTag(std::move(spotTag)), m_logLine(std::move(logLine)), m_sound(std::move(sound)) {}
    /// Runs once, when the count reaches 0.
    virtual void OnAllSpotsPassed();

private:
    std::string m_spotTag, m_logLine, m_sound;
    bool brushOver = false;
    bool m_finished = false;
};

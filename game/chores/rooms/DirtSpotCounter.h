#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

/// A cleaning tool's trigger that counts the spots it passes: any object whose tag contains
/// "DirtyCollider" (so "DirtyCollider", "ShuiZiDirtyCollider"... all count). A spot counts once: it is
/// hidden at the first touch. When the count reaches 0 the tool's message goes out once, after a delay,
/// however many spots the scene holds beyond the count. CaCeSuoCol and CaShuiZiCol are the two tools.
class DirtSpotCounter : public eng::Component {
    ENG_COMPONENT(DirtSpotCounter)
    /// What a spot's tag contains.
    static constexpr const char* kSpotTag = "DirtyCollider";

    /// Spots still to pass; default 9.
    int ColCount = 9;

    static void Reflect(eng::TypeBuilder<DirtSpotCounter>& b);
    void OnTriggerEnter2D(eng::Collider2D& other) override;

    /// True for an object whose tag contains kSpotTag.
    static bool IsSpot(const eng::Object& o);
    bool Finished() const { return m_finished; }

protected:
    DirtSpotCounter(std::string doneMessage, float doneDelay) : m_doneMessage(std::move(doneMessage)), m_doneDelay(doneDelay) {}
    /// Runs for each counted spot before it is hidden.
    virtual void OnSpot() {}
    /// Runs after each counted spot has taken ColCount down.
    virtual void AfterCount() {}

private:
    std::string m_doneMessage;
    float m_doneDelay;
    bool m_finished = false;
};

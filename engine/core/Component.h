#pragma once
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Value.h"

namespace eng {

class Object;
class Transform;
class World;
struct TypeInfo;
class Collider2D;
struct Collision2D;
struct PointerEventData;

/// Base of every component. The object owns its components; the engine calls the lifecycle virtuals
/// below in a fixed order (see World). A disabled component, or one on an inactive object, gets no
/// frame, step or pointer callbacks.
class Component : public Handled {
public:
    Component() = default;
    ~Component() override;

    /// The registered type (declared by ENG_COMPONENT).
    virtual const TypeInfo& Type() const = 0;

    Object& GetObject() const { return *m_object; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    /// The enabled flag (default true). Turning it off calls OnDisable, on calls OnEnable (when the
    /// object is active).
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    /// Destroy has been asked for and will be carried out at the end of the frame.
    bool IsDestroyPending() const { return m_destroyPending; }

    // ---- lifecycle (each default does nothing) ----
    /// Once, when the object is created or loaded and is active (or later, when it first becomes active).
    virtual void Awake() {}
    /// Each time the component becomes enabled on an active object.
    virtual void OnEnable() {}
    /// Each time it stops being enabled on an active object (also before destruction).
    virtual void OnDisable() {}
    /// Once, before the first frame in which the component is active and enabled.
    virtual void Start() {}
    /// Every frame.
    virtual void Update() {}
    /// Every fixed physics step, before the physics world steps.
    virtual void FixedUpdate() {}
    /// When destruction is carried out (only if Awake ran).
    virtual void OnDestroy() {}

    /// Physics events (delivered after a step) with the other collider.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}

    /// Pointer events on this object's collider (world objects).
    virtual void OnMouseDown() {}
    /// Every frame while the pointer that went down on the collider is held, moving or not.
    virtual void OnMouseDrag() {}
    /// The release of that pointer, wherever it is.
    virtual void OnMouseUp() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}

    /// Pointer events on this object's UI graphic.
    virtual void OnPointerDown(const PointerEventData& /*e*/) {}
    virtual void OnPointerUp(const PointerEventData& /*e*/) {}
    virtual void OnPointerClick(const PointerEventData& /*e*/) {}
    virtual void OnPointerEnter(const PointerEventData& /*e*/) {}
    virtual void OnPointerExit(const PointerEventData& /*e*/) {}
    virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
    virtual void OnDrag(const PointerEventData& /*e*/) {}
    virtual void OnEndDrag(const PointerEventData& /*e*/) {}

    // ---- sequences ----
    /// Starts a sequence owned by this component; it runs to its first wait at once. It ends when the
    /// object is deactivated or destroyed.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();

    // ---- calls by name ----
    /// Calls the operation after delay seconds of scaled time.
    void Invoke(std::string operation, float delaySeconds);
    /// Calls the operation after delay seconds, then every rate seconds (scaled time).
    void InvokeRepeating(std::string operation, float delaySeconds, float rateSeconds);
    /// Cancels every pending call by name of this component.
    void CancelInvoke();
    /// Cancels the pending calls of one operation.
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;
    /// Calls a registered operation of this component by name; false (and a log line) when it has none.
    bool CallOperation(std::string_view operation, const Value& argument = {});

protected:
    /// Engine-internal hooks for engine components (colliders, renderers); run before OnEnable, after
    /// OnDisable and before OnDestroy respectively, so overriding the public callbacks cannot skip them.
    virtual void EngineEnable() {}
    virtual void EngineDisable() {}
    virtual void EngineDestroy() {}

private:
    friend class Object;
    friend class World;
    Object* m_object = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;  // Awake has run
    bool m_live = false;    // OnEnable has run and OnDisable has not since
    bool m_started = false; // Start has run
    bool m_startQueued = false;
    bool m_destroyPending = false;
    size_t m_index = 0; // slot in the world's component list
};

} // namespace eng

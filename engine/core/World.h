#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/BuildPaths.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Sequence.h"
#include "engine/core/System.h"

namespace eng {

/// The frame clock. All values in seconds.
struct TimeState {
    float deltaTime = 0;         ///< scaled duration of this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0; ///< real duration of this frame
    double time = 0;             ///< scaled time since start
    double unscaledTime = 0;     ///< real time since start
    float timeScale = 1;         ///< 0 freezes scaled time, physics and scaled waits
    /// The project's physics step, which every scene starts with.
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    /// Most scaled time that one frame turns into physics steps: 8 steps of the default step. A finer
    /// step runs more steps in a frame, so it covers the same time; a stall beyond it is dropped.
    static constexpr float kMaxFixedTimePerFrame = 8 * kDefaultFixedDeltaTime;

    float fixedDeltaTime = kDefaultFixedDeltaTime; ///< the physics step; changeable at run time
    float maximumDeltaTime = 0.25f;                ///< longest scaled frame (guards against stalls)
    int64_t frameCount = 0;                        ///< frames started so far (the first frame is 1)
    bool inFixedStep = false;
};

/// An asynchronous scene load. Progress stops at 0.9 while activation is held back; the switch happens
/// at the end of the first frame in which allowSceneActivation is true.
struct AsyncLoad {
    std::string sceneName;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

/// What a World starts with.
struct WorldConfig {
    std::filesystem::path assetsDir = BuiltAssetsDir(); ///< where scenes/ and templates/ are read
    /// Scenes that are not the game's (demos of the engine and the framework), looked for after
    /// assetsDir/scenes; empty for none (an installed game has none).
    std::filesystem::path extraScenesDir = BuiltDemosDir() / "scenes";
    uint64_t seed = 1;
};

/// The key to the world's internal section: only the object model itself (objects, components,
/// transforms, the scene builder) can make one.
class WorldAccess {
    friend class Object;
    friend class Component;
    friend class Transform;
    friend class SceneIO;
    friend class World;
    WorldAccess() = default;
};

/// The running game: every object, the clock, the scenes, the systems and the frame loop. One World is
/// current at a time (World::Current()); game code reaches it through its components.
///
/// Life of a component, in one place (BringToLife and TakeDown in World.cpp):
/// - Awake: once, when the component is attached to an object that is active in the hierarchy, or when
///   its object first becomes active. An object that becomes active wakes its own components first,
///   in their order, then its children's (parent first, as in scene order).
/// - OnEnable: right after Awake, and whenever the component or its object comes back, when the
///   component is enabled; Start is queued then and runs once, before the component's first Update.
/// - OnDisable: when the component is disabled or its object leaves the active hierarchy (parent first,
///   like OnEnable). Leaving the hierarchy also stops the component's sequences; disabling does not.
/// - OnDestroy: when a destroyed object is carried out at the end of the frame: first the whole tree
///   is disabled (parent first), then OnDestroy runs children first, each object's components in order,
///   and only for components that were awoken.
/// While a scene or a copy is being built (BuildGuard) nothing is called; the builder brings the new
/// objects to life once every field has been read.
class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world made last and not yet destroyed.
    static World* Current();

    // ---- objects ----
    /// Creates an active object at the root of the scene, or under parent.
    Object& CreateObject(std::string name, Object* parent = nullptr);
    /// Destroys the object (with its children) at the end of this frame, or after delay seconds of
    /// scaled time. Handles to it read as absent from then on.
    void Destroy(Object& object, float delaySeconds = 0);
    /// Destroys one component at the end of the frame (or after a delay).
    void Destroy(Component& component, float delaySeconds = 0);
    /// A deep copy of original named "<name>(Clone)", under parent (or at the root), keeping the
    /// original's local transform. References inside the copied tree point into the copy.
    Object* Instantiate(const Object& original, Object* parent = nullptr);
    /// Makes an object from assets/templates/<path>.json (a single object, or the first of "objects");
    /// nullptr and a log line when missing.
    Object* InstantiateTemplate(std::string_view path, Object* parent = nullptr);
    /// The object survives scene loads (it is moved to the root first).
    void MarkPersistent(Object& object);

    /// Root objects, in order.
    const std::vector<std::unique_ptr<Object>>& Roots() const { return m_roots; }
    /// An active object by name (anywhere) or by "a/b" path from a root; nullptr when none.
    Object* Find(std::string_view nameOrPath) const;
    /// As Find, inactive objects included.
    Object* FindIncludingInactive(std::string_view nameOrPath) const;
    /// The first active object with the tag, in scene order.
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    /// Visits every object depth first in scene order (inactive ones when includeInactive).
    void ForEachObject(const std::function<void(Object&)>& visit, bool includeInactive = true) const;
    /// The first T on an active object (or any object when includeInactive), in scene order.
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (const auto& r : m_roots)
            if (auto* p = r->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& r : m_roots) {
            auto v = r->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }
    /// Calls an operation by name on every component of the first active object with that name; false
    /// (and a log line) when there is no such object or no component has the operation.
    bool SendMessage(std::string_view objectName, std::string_view operation, const Value& argument = {});

    // ---- time ----
    const TimeState& Time() const { return m_time; }
    float DeltaTime() const { return m_time.inFixedStep ? m_time.fixedDeltaTime : m_time.deltaTime; }
    void SetTimeScale(float scale) { m_time.timeScale = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(float seconds);
    Random& Rng() { return m_random; }

    // ---- scenes ----
    /// Replaces every non-persistent object with the scene's at the end of this frame. Returns false
    /// (and logs) when the scene file does not exist.
    bool LoadScene(std::string_view name);
    /// Starts an asynchronous load; nullptr (and a log line) when the scene does not exist.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
    /// The data of a scene loaded asynchronously while it waits for activation (a loading screen shows
    /// meanwhile), else nullptr; name is set to its name.
    const nlohmann::json* WaitingScene(std::string& name) const {
        if (!m_pendingScene || !m_pendingScene->async || m_pendingScene->async->allowSceneActivation) return nullptr;
        name = m_pendingScene->name;
        return &m_pendingScene->data;
    }
    /// Loads at once, outside the frame (start-up and tests).
    bool LoadSceneNow(std::string_view name);
    /// Loads a scene from JSON at once (tests), named name.
    bool LoadSceneFromJson(const nlohmann::json& scene, std::string_view name);
    /// Reloads the active scene at the end of this frame.
    void ReloadScene() { LoadScene(m_activeScene); }
    const std::string& ActiveSceneName() const { return m_activeScene; }
    /// True when assets/scenes/<name>.json, or the extra scenes folder's, exists.
    bool SceneExists(std::string_view name) const;
    const std::filesystem::path& AssetsDir() const { return m_config.assetsDir; }
    void SetAssetsDir(std::filesystem::path dir) { m_config.assetsDir = std::move(dir); }
    /// Fired after every scene switch (name of the new scene).
    std::vector<std::function<void(const std::string&)>> sceneLoaded;

    // ---- frame ----
    /// Runs one frame of realSeconds (scaled by the time scale) in the fixed order of System.h. A frame that
    /// switches to a pending scene draws nothing: the new scene is drawn from its first own frame on.
    void Step(float realSeconds);
    /// Asks the runner to stop after this frame.
    void Quit() { m_quit = true; }
    bool QuitRequested() const { return m_quit; }

    // ---- systems ----
    /// The system of type T, made on first use.
    template <class T>
    T& Sys() {
        auto it = m_systemIndex.find(typeid(T));
        if (it != m_systemIndex.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>();
        T& ref = *sys;
        AddSystem(typeid(T), std::move(sys));
        return ref;
    }
    /// The system of type T if it exists, else nullptr.
    template <class T>
    T* FindSys() const {
        auto it = m_systemIndex.find(typeid(T));
        return it == m_systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Installs a system made by the caller (a backend configured by the runner, say).
    template <class T>
    T& InstallSys(std::unique_ptr<T> sys) {
        T& ref = *sys;
        AddSystem(typeid(T), std::move(sys));
        return ref;
    }
    const std::vector<std::unique_ptr<System>>& Systems() const { return m_systems; }

    SequenceScheduler& Sequences() { return m_sequences; }

    /// Number of live objects (for leak checks).
    size_t ObjectCount() const { return m_objectCount; }

    // ---- internal: the object model's own calls (see WorldAccess) ----
    void OnComponentAttached(WorldAccess, Component& c);
    void RefreshActivation(WorldAccess, Object& root);
    void SetComponentEnabled(WorldAccess, Component& c, bool enabled);
    void ScheduleInvoke(WorldAccess, Component& c, std::string op, float delay, float rate);
    void CancelInvokes(WorldAccess, const Component& c, std::string_view op, bool all);
    bool IsInvoking(WorldAccess, const Component& c, std::string_view op) const;
    void AdoptRoot(WorldAccess, std::unique_ptr<Object> obj, int index = -1);
    std::unique_ptr<Object> DetachFromParent(WorldAccess, Object& obj);
    std::vector<std::unique_ptr<Object>>& MutableRoots(WorldAccess) { return m_roots; }
    void CountObject(WorldAccess, int delta) { m_objectCount += delta; }

    /// While one is alive, new objects and components get no callbacks (the scene builder reads every
    /// field first). Guards nest.
    class BuildGuard {
    public:
        explicit BuildGuard(World& world) : m_world(world) { ++m_world.m_building; }
        ~BuildGuard() { --m_world.m_building; }
        BuildGuard(const BuildGuard&) = delete;
        BuildGuard& operator=(const BuildGuard&) = delete;

    private:
        World& m_world;
    };
    BuildGuard Building(WorldAccess) { return BuildGuard(*this); }

private:
    // The two halves of a component's life (see the class comment). BringToLife wakes, enables and
    // queues Start as far as the component's state allows; TakeDown disables it and, by how far it
    // goes, stops its sequences and destroys it.
    enum class Leaving { Disabled, Deactivated, Destroyed };
    void BringToLife(Component& c);
    void TakeDown(Component& c, Leaving how);
    int m_building = 0;

    void AddSystem(std::type_index type, std::unique_ptr<System> sys);
    // The systems as they are now. A phase walks this copy: a system made during the phase (the first
    // tween, made by a click handler) is sorted into m_systems and would shift the walk onto a system
    // that has already run, running it twice; it joins from the next phase instead.
    std::vector<System*> SystemsNow() const;
    void RunStarts();
    void RunInvokes();
    void CarryOutDestroys();
    void DestroyNow(Object& obj);
    void DestroyComponentNow(Component& c);
    void DisableTree(Object& obj);
    void SwitchScene(const std::string& name, const nlohmann::json& data);
    bool ReadScene(std::string_view name, nlohmann::json& out) const;
    std::optional<std::filesystem::path> SceneFile(std::string_view name) const;
    Object* FindImpl(std::string_view nameOrPath, bool includeInactive) const;

    WorldConfig m_config;
    TimeState m_time;
    Random m_random;
    double m_fixedAccumulator = 0;
    std::vector<std::unique_ptr<Object>> m_roots;
    std::vector<Component*> m_components; // every attached component, in attach order
    bool m_componentsDirty = false;
    std::vector<Ref<Component>> m_startQueue;
    struct PendingDestroy {
        Ref<Object> object;
        Ref<Component> component;
        double due;
    };
    std::vector<PendingDestroy> m_destroys;
    struct Invocation {
        Ref<Component> target;
        std::string operation;
        double due;
        float rate; // <= 0: once
        bool cancelled = false;
    };
    std::vector<Invocation> m_invocations;
    SequenceScheduler m_sequences;
    std::string m_activeScene;
    struct PendingScene {
        std::string name;
        nlohmann::json data;
        std::shared_ptr<AsyncLoad> async;
    };
    std::unique_ptr<PendingScene> m_pendingScene;
    std::vector<std::unique_ptr<System>> m_systems;
    std::unordered_map<std::type_index, System*> m_systemIndex;
    size_t m_objectCount = 0;
    bool m_quit = false;
    World* m_previous = nullptr;
};

} // namespace eng

/*
 * Owns the object tree and drives it frame by frame. Components enter through OnComponentAttached,
 * are brought to life or taken down as activation changes, and are called by Step in a fixed order
 * of phases. Destroys, delayed calls and ordinary scene loads are queued and carried out at set
 * points of Step, so a callback can ask for them while the tree is being walked. Callbacks can
 * change nearly anything, so loops here work on snapshots, Ref handles or a count fixed
 * beforehand.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/JsonReader.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneIO.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
namespace {
// The most recently constructed world still alive, given nested lifetimes; each world remembers
// the one it displaced in m_previous.
World* g_current = nullptr;
/// Fewest physics steps a frame may run (what kMaxFixedTimePerFrame gives at the default step).
constexpr int kMinStepsCap = 8;

/// The cap on physics steps in one frame at this step: enough for kMaxFixedTimePerFrame, never fewer
/// than at the default step. The small margin keeps 0.16 / 0.02 at 8 despite float rounding.
int MaxFixedSteps(float fixedDeltaTime) {
    // Worked through at 0.16 s per frame: a step of 0.01 gives 16, while 0.05 gives 4 and is
    // raised to 8. The limit of 1e6 keeps the conversion to int in range.
    const double steps = std::ceil(static_cast<double>(TimeState::kMaxFixedTimePerFrame) / fixedDeltaTime - 1e-3);
    return std::max(kMinStepsCap, static_cast<int>(std::min(steps, 1e6)));
}
} // namespace

World* World::Current() { return g_current; }

World::World(WorldConfig config) : m_config(std::move(config)), m_random(m_config.seed) {
    m_previous = g_current;
    g_current = this;
    Layers::LoadProject((m_config.assetsDir / "project.json").string());
}

// A world that is no longer current leaves g_current alone, so a newer world stays current.
World::~World() {
    // Objects go first (their components may still talk to systems), then the systems.
    m_pendingScene.reset();
    while (!m_roots.empty()) DestroyNow(*m_roots.back());
    m_sequences.StopEverything();
    m_systems.clear();
    m_systemIndex.clear();
    if (g_current == this) g_current = m_previous;
}

// ---------------------------------------------------------------- objects

Object& World::CreateObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object& ref = *obj;
    if (parent) {
        obj->m_parent = parent;
        parent->m_children.push_back(std::move(obj));
    } else {
        m_roots.push_back(std::move(obj));
    }
    return ref;
}

// A negative index or one past the end appends; otherwise the object takes that place among the
// roots and later ones shift up.
void World::AdoptRoot(WorldAccess, std::unique_ptr<Object> obj, int index) {
    obj->m_parent = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= m_roots.size()) m_roots.push_back(std::move(obj));
    else m_roots.insert(m_roots.begin() + index, std::move(obj));
}

// Hands ownership to the caller and keeps the order of the remaining siblings. The object's
// m_parent is left as it was, so whoever takes it must set it, as AdoptRoot does. Gives null when
// the object is not in the list it should be in.
std::unique_ptr<Object> World::DetachFromParent(WorldAccess, Object& obj) {
    auto& list = obj.m_parent ? obj.m_parent->m_children : m_roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &obj) {
            std::unique_ptr<Object> out = std::move(*it);
            list.erase(it);
            return out;
        }
    }
    return nullptr;
}

// Runs the part of Awake, enable and queue-for-Start that is still due, so repeated calls are
// harmless. While m_building is above zero nothing happens; a later RefreshActivation catches up.
// Awake runs once, even for a component that is disabled.
void World::BringToLife(Component& c) {
    Object& o = c.GetObject();
    if (m_building > 0 || !o.ActiveInHierarchy()) return;
    if (!c.m_awoken) {
        c.m_awoken = true;
        c.Awake();
    }
    // Awake may have disabled, deactivated or destroyed it.
    if (!c.m_enabled || c.m_live || c.m_destroyPending || !o.ActiveInHierarchy()) return;
    // Set before the callbacks, so a nested call from OnEnable returns early instead of enabling
    // twice.
    c.m_live = true;
    c.EngineEnable();
    c.OnEnable();
    if (!c.m_started && !c.m_startQueued) {
        c.m_startQueued = true;
        m_startQueue.emplace_back(&c);
    }
}

// Each kind of leaving includes the work of the milder ones: Disabled only runs the disable
// callbacks, Deactivated also stops the component's sequences, and Destroyed goes on to the
// destroy callbacks and gives up the slot in m_components.
void World::TakeDown(Component& c, Leaving how) {
    if (how == Leaving::Destroyed) c.m_destroyPending = true;
    if (c.m_live) {
        c.m_live = false;
        // The reverse of the order in BringToLife, so OnEnable and OnDisable both run between
        // EngineEnable and EngineDisable.
        c.OnDisable();
        c.EngineDisable();
    }
    if (how == Leaving::Disabled) return;
    m_sequences.StopAll(&c);
    if (how == Leaving::Deactivated) return;
    // A component that never had Awake gets no OnDestroy, but EngineDestroy still runs.
    if (c.m_awoken) c.OnDestroy();
    c.EngineDestroy();
    // Stops them again, because OnDestroy may have started new ones.
    m_sequences.StopAll(&c);
    if (c.m_index < m_components.size() && m_components[c.m_index] == &c) {
        // The slot is emptied rather than erased: Step may be walking the vector by index, and
        // erasing would shift later components. Step closes the gaps near the end of the frame.
        m_components[c.m_index] = nullptr;
        m_componentsDirty = true;
    }
}

void World::OnComponentAttached(WorldAccess, Component& c) {
    c.m_index = m_components.size();
    m_components.push_back(&c);
    BringToLife(c);
}

// Brings a subtree in line with its current active state, parents before children. Activity is
// asked again for each component because a callback may have switched the object meanwhile, and
// the walk stops once the object itself is gone.
void World::RefreshActivation(WorldAccess, Object& obj) {
    if (m_building > 0) return;
    Ref<Object> guard(&obj);
    std::vector<Component*> comps;
    for (const auto& c : obj.m_components) comps.push_back(c.get());
    for (Component* c : comps) {
        if (!guard) return;
        if (obj.ActiveInHierarchy()) BringToLife(*c);
        else if (c->m_live) TakeDown(*c, Leaving::Deactivated);
    }
    std::vector<Object*> children;
    // Copied because callbacks may add or move children; a child that has since moved to another
    // parent is skipped below.
    for (const auto& ch : obj.m_children) children.push_back(ch.get());
    for (Object* ch : children)
        if (guard && ch->m_parent == &obj) RefreshActivation(WorldAccess{}, *ch);
}

void World::SetComponentEnabled(WorldAccess, Component& c, bool enabled) {
    // Stored even when nothing can happen yet, so BringToLife finds the right setting once the
    // object becomes active.
    c.m_enabled = enabled;
    if (m_building > 0 || c.m_destroyPending || !c.GetObject().ActiveInHierarchy()) return;
    if (enabled) BringToLife(c);
    else TakeDown(c, Leaving::Disabled);
}

// Queues the object for CarryOutDestroys. Without a delay it is marked at once, so searches skip
// it although it still exists until late in the frame. With a delay it stays in normal use: asked
// for at time 10 with a delay of 2, it is due at 12. The clock is scaled time, so a time scale of
// 0 holds the countdown.
void World::Destroy(Object& object, float delaySeconds) {
    if (delaySeconds <= 0) object.m_destroyPending = true;
    m_destroys.push_back({Ref<Object>(&object), {}, m_time.time + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component& component, float delaySeconds) {
    if (delaySeconds <= 0) component.m_destroyPending = true;
    m_destroys.push_back({{}, Ref<Component>(&component), m_time.time + std::max(0.0f, delaySeconds)});
}

// Deactivates the whole subtree, parents first, so every component in it has been disabled before
// DestroyNow begins the destroy callbacks.
void World::DisableTree(Object& obj) {
    for (const auto& c : obj.m_components) TakeDown(*c, Leaving::Deactivated);
    for (const auto& ch : obj.m_children) DisableTree(*ch);
}

namespace {
// Lists children before their parent, so for A with child B the order is B, A.
void CollectPostorder(Object& o, std::vector<Object*>& out) {
    for (const auto& ch : o.Children()) CollectPostorder(*ch, out);
    out.push_back(&o);
}
} // namespace

// Destroys a subtree at once: disable everything, run the destroy callbacks from the leaves up,
// then unlink and free it. The memory goes last, so a component's OnDestroy can still reach its
// parents.
void World::DestroyNow(Object& obj) {
    Ref<Object> guard(&obj);
    obj.m_destroyPending = true;
    DisableTree(obj);
    // Children first, as they leave the tree.
    std::vector<Object*> order;
    CollectPostorder(obj, order);
    // Refs rather than raw pointers, since a destroy callback may free objects further along the
    // list.
    std::vector<Ref<Object>> refs(order.begin(), order.end());
    for (auto& r : refs) {
        Object* o = r.Get();
        if (!o) continue;
        o->m_destroyPending = true;
        for (const auto& c : o->m_components) TakeDown(*c, Leaving::Destroyed);
    }
    // A callback may already have destroyed this very object; then there is nothing left to
    // unlink.
    if (!guard) return;
    std::unique_ptr<Object> owned = DetachFromParent(WorldAccess{}, obj);
    owned.reset();
}

void World::DestroyComponentNow(Component& c) {
    // Comes before the unlinking, so the callbacks still find the component in its object's list.
    TakeDown(c, Leaving::Destroyed);
    auto& list = c.GetObject().m_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

void World::CarryOutDestroys() {
    // Destruction callbacks may destroy more; carry on until nothing due is left.
    for (int round = 0; round < 16 && !m_destroys.empty(); ++round) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& d : m_destroys) (d.due <= m_time.time + 1e-9 ? due : later).push_back(std::move(d));
        // Replaced before any destroy runs, so requests made by callbacks go into the new list and
        // not into the one being walked.
        m_destroys = std::move(later);
        if (due.empty()) break;
        for (auto& d : due) {
            if (Component* c = d.component.Get()) DestroyComponentNow(*c);
            else if (Object* o = d.object.Get()) DestroyNow(*o);
        }
    }
}

// Activation comes last, so callbacks it triggers see the finished copy under its new name. Gives
// null when cloning fails.
Object* World::Instantiate(const Object& original, Object* parent) {
    Object* copy = SceneIO::Clone(*this, original, parent);
    if (!copy) return nullptr;
    copy->SetName(original.Name() + "(Clone)");
    RefreshActivation(WorldAccess{}, *copy);
    return copy;
}

Object* World::InstantiateTemplate(std::string_view path, Object* parent) {
    // Wraps the path as a one-entry object list, so a template goes through the same builder as a
    // scene's objects.
    nlohmann::json doc = nlohmann::json::array({nlohmann::json{{"template", std::string(path)}}});
    auto made = SceneIO::Build(*this, doc, parent);
    if (made.empty()) return nullptr;
    Object* o = made.front();
    o->SetName(o->Name() + "(Clone)");
    RefreshActivation(WorldAccess{}, *o);
    return o;
}

// SwitchScene tests the persistent flag on roots only, so a child has to become a root first.
void World::MarkPersistent(Object& object) {
    if (object.m_parent) object.GetTransform().SetParent(nullptr, true);
    object.m_persistent = true;
}

// Finds by name or path. "/Canvas/Panel" starts at a root named Canvas; "Canvas/Panel" starts at
// an object of that name at any depth. A trailing slash leaves rest empty, so "Canvas/" finds
// Canvas itself.
Object* World::FindImpl(std::string_view s, bool includeInactive) const {
    if (s.empty()) return nullptr;
    bool anchored = s.front() == '/';
    if (anchored) s.remove_prefix(1);
    const size_t slash = s.find('/');
    const std::string_view first = s.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : s.substr(slash + 1);
    auto usable = [&](Object* o) { return o && !o->m_destroyPending && (includeInactive || o->ActiveInHierarchy()); };
    if (anchored) {
        for (const auto& r : m_roots) {
            // Several roots may share a name, so a root whose path leads nowhere does not end the
            // search.
            if (r->Name() != first) continue;
            Object* o = rest.empty() ? r.get() : r->FindDescendant(rest);
            if (usable(o)) return o;
        }
        return nullptr;
    }
    // By name anywhere; with a path, the first part is matched by name anywhere and the rest below it.
    Object* found = nullptr;
    std::function<bool(Object&)> visit = [&](Object& o) {
        // An inactive object hides its whole subtree, so there is no need to go further down.
        if (!includeInactive && !o.m_activeSelf) return false;
        if (o.m_name == first && !o.m_destroyPending) {
            Object* hit = rest.empty() ? &o : o.FindDescendant(rest);
            if (usable(hit)) {
                found = hit;
                return true;
            }
        }
        for (const auto& ch : o.m_children)
            if (visit(*ch)) return true;
        return false;
    };
    for (const auto& r : m_roots)
        if (visit(*r)) break;
    return found;
}

Object* World::Find(std::string_view nameOrPath) const { return FindImpl(nameOrPath, false); }
Object* World::FindIncludingInactive(std::string_view nameOrPath) const { return FindImpl(nameOrPath, true); }

// Visits parents before children, straight over the live lists, so visit must not add, remove or
// move objects.
void World::ForEachObject(const std::function<void(Object&)>& visit, bool includeInactive) const {
    std::function<void(Object&)> walk = [&](Object& o) {
        if (!includeInactive && !o.m_activeSelf) return;
        visit(o);
        for (const auto& ch : o.m_children) walk(*ch);
    };
    for (const auto& r : m_roots) walk(*r);
}

Object* World::FindWithTag(std::string_view tag) const {
    Object* found = nullptr;
    ForEachObject(
        [&](Object& o) {
            // The walk cannot be stopped early; testing found keeps the first match in tree order.
            if (!found && o.m_tag == tag && !o.m_destroyPending) found = &o;
        },
        false);
    return found;
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    ForEachObject(
        [&](Object& o) {
            if (o.m_tag == tag && !o.m_destroyPending) out.push_back(&o);
        },
        false);
    return out;
}

bool World::SendMessage(std::string_view objectName, std::string_view operation, const Value& argument) {
    Object* o = Find(objectName);
    if (!o) {
        Log::Warning("SendMessage: no active object named " + std::string(objectName));
        return false;
    }
    if (!o->SendMessage(operation, argument)) {
        Log::Warning("SendMessage: " + std::string(objectName) + " has no operation " + std::string(operation));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- calls by name

void World::ScheduleInvoke(WorldAccess, Component& c, std::string op, float delay, float rate) {
    // The name is checked now, so a misspelt operation is reported where it is scheduled and
    // nothing is queued.
    if (!c.Type().FindOperation(op)) {
        Log::Error("Invoke: " + c.Type().name + " has no operation " + op);
        return;
    }
    m_invocations.push_back({Ref<Component>(&c), std::move(op), m_time.time + std::max(0.0f, delay), rate});
}

void World::CancelInvokes(WorldAccess, const Component& c, std::string_view op, bool all) {
    // Only marks the entries, because an operation run by RunInvokes may call this; RunInvokes
    // erases them afterwards.
    for (auto& inv : m_invocations)
        if (inv.target.Get() == &c && (all || inv.operation == op)) inv.cancelled = true;
}

// An empty op asks about any pending call. A one-time call is marked before it runs, so it no
// longer counts from inside its own operation.
bool World::IsInvoking(WorldAccess, const Component& c, std::string_view op) const {
    for (const auto& inv : m_invocations)
        if (!inv.cancelled && inv.target.Get() == &c && (op.empty() || inv.operation == op)) return true;
    return false;
}

void World::RunInvokes() {
    // Fixed up front, so calls scheduled during this pass wait for the next frame at the earliest.
    const size_t n = m_invocations.size();
    for (size_t i = 0; i < n; ++i) {
        // Copy what is needed: a call may schedule more and move the vector.
        if (m_invocations[i].cancelled || m_invocations[i].due > m_time.time + 1e-9) continue;
        Component* c = m_invocations[i].target.Get();
        if (!c || c->m_destroyPending) {
            m_invocations[i].cancelled = true;
            continue;
        }
        std::string op = m_invocations[i].operation;
        // Counts from the due time, not from now, so repeats do not drift. Due at 1.0 with a rate
        // of 0.1 and run at 1.35, it moves to 1.1 and catches up one call per frame.
        if (m_invocations[i].rate > 0) m_invocations[i].due += m_invocations[i].rate;
        else m_invocations[i].cancelled = true;
        c->CallOperation(op);
    }
    std::erase_if(m_invocations, [](const Invocation& inv) { return inv.cancelled || !inv.target; });
}

// ---------------------------------------------------------------- scenes

std::optional<std::filesystem::path> World::SceneFile(std::string_view name) const {
    std::error_code ec;
    const std::string file = std::string(name) + ".json";
    for (const auto& dir : {m_config.assetsDir / "scenes", m_config.extraScenesDir}) {
        if (dir.empty()) continue;
        if (std::filesystem::is_regular_file(dir / file, ec)) return dir / file;
    }
    return std::nullopt;
}

bool World::SceneExists(std::string_view name) const { return SceneFile(name).has_value(); }

bool World::ReadScene(std::string_view name, nlohmann::json& out) const {
    const auto found = SceneFile(name);
    // When no file was found this path is still tried, so the failed open below reports the
    // missing scene.
    const auto file = found ? *found : m_config.assetsDir / "scenes" / (std::string(name) + ".json");
    std::ifstream in(file);
    if (!in) {
        Log::Error("scene not found: " + std::string(name));
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    auto doc = JsonReader::Parse(text, why);
    if (!doc || !doc->is_object()) {
        Log::Error("scene is not valid JSON: " + std::string(name) + (doc ? "" : " (" + why + ")"));
        return false;
    }
    out = std::move(*doc);
    return true;
}

// Reads and parses at once, so a bad file fails here, but switches late in Step. A second load
// before then replaces the first; a failed one leaves an earlier pending scene in place.
bool World::LoadScene(std::string_view name) {
    nlohmann::json data;
    if (!ReadScene(name, data)) return false;
    m_pendingScene = std::make_unique<PendingScene>(PendingScene{std::string(name), std::move(data), nullptr});
    return true;
}

// As LoadScene, but the switch also waits for allowSceneActivation on the returned handle. Gives
// null when the scene cannot be read.
std::shared_ptr<AsyncLoad> World::LoadSceneAsync(std::string_view name) {
    nlohmann::json data;
    if (!ReadScene(name, data)) return nullptr;
    auto op = std::make_shared<AsyncLoad>();
    op->sceneName = std::string(name);
    op->progress = 0.9f; // read and ready; the switch waits for activation
    m_pendingScene = std::make_unique<PendingScene>(PendingScene{std::string(name), std::move(data), op});
    return op;
}

// Switches inside the call: non-persistent objects are destroyed before it returns, including the
// caller's own.
bool World::LoadSceneNow(std::string_view name) {
    nlohmann::json data;
    if (!ReadScene(name, data)) return false;
    SwitchScene(std::string(name), data);
    return true;
}

bool World::LoadSceneFromJson(const nlohmann::json& scene, std::string_view name) {
    if (!scene.is_object()) return false;
    SwitchScene(std::string(name), scene);
    return true;
}

void World::SwitchScene(const std::string& name, const nlohmann::json& data) {
    // Systems hear of the change while the old objects still exist.
    for (System* s : SystemsNow()) s->OnSceneUnloading(*this);
    std::vector<Ref<Object>> old;
    for (const auto& r : m_roots)
        if (!r->m_persistent) old.emplace_back(r.get());
    for (auto& r : old)
        if (Object* o = r.Get()) DestroyNow(*o);
    // Set between the two scenes: destroy callbacks still see the old name, while the new objects'
    // first callbacks see the new one.
    m_activeScene = name;
    auto it = data.find("objects");
    std::vector<Object*> made;
    {
        // Lives just for the build, so field errors name this scene.
        const detail::FieldErrorContext where(name, nullptr, {}, {});
        made = SceneIO::Build(*this, it != data.end() ? *it : nlohmann::json::array(), nullptr);
    }
    // Activating one object may destroy another that was just built, so each is looked up again
    // before its turn.
    std::vector<Ref<Object>> refs(made.begin(), made.end());
    for (auto& r : refs)
        if (Object* o = r.Get()) RefreshActivation(WorldAccess{}, *o);
    for (System* s : SystemsNow()) s->OnSceneLoaded(*this);
    // Copied because a callback may change the list while it runs.
    auto callbacks = sceneLoaded;
    for (auto& cb : callbacks) cb(name);
}

// ---------------------------------------------------------------- frame

void World::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds)) {
        Log::Warning("fixed step " + std::to_string(seconds) + " ignored");
        return;
    }
    // The floor turns zero and negative steps into 0.0001, which keeps the division in
    // MaxFixedSteps finite and makes each physics step use up time.
    m_time.fixedDeltaTime = std::max(seconds, 1e-4f);
}

void World::AddSystem(std::type_index type, std::unique_ptr<System> sys) {
    m_systemIndex[type] = sys.get();
    m_systems.push_back(std::move(sys));
    // A stable sort, so systems of equal order run in the order they were added.
    std::stable_sort(m_systems.begin(), m_systems.end(), [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

// A snapshot, so a hook may add a system without disturbing the loop; the newcomer joins from the
// next phase.
std::vector<System*> World::SystemsNow() const {
    std::vector<System*> out;
    out.reserve(m_systems.size());
    for (const auto& s : m_systems) out.push_back(s.get());
    return out;
}

void World::RunStarts() {
    // A Start may bring further components to life, which are started in the next round, up to
    // eight rounds in a frame; the rest wait for the next one.
    for (int round = 0; round < 8 && !m_startQueue.empty(); ++round) {
        std::vector<Ref<Component>> queue;
        queue.swap(m_startQueue);
        for (auto& r : queue) {
            Component* c = r.Get();
            if (!c) continue;
            // Cleared even when Start is skipped, so a component disabled in the meantime is
            // queued again when it is next enabled.
            c->m_startQueued = false;
            if (c->m_started || c->m_destroyPending || !c->m_live) continue;
            c->m_started = true;
            c->Start();
        }
    }
}

void World::Step(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    m_time.frameCount++;
    m_time.unscaledDeltaTime = realSeconds;
    m_time.unscaledTime += realSeconds;
    // The cap applies before scaling and to scaled time only; the unscaled clock keeps the full
    // frame length.
    m_time.deltaTime = std::min(realSeconds, m_time.maximumDeltaTime) * m_time.timeScale;
    m_time.time += m_time.deltaTime;

    // 1. input
    for (System* s : SystemsNow()) s->OnInput(*this);
    // 2. first-frame callbacks
    RunStarts();
    // 3. physics steps
    m_fixedAccumulator += m_time.deltaTime;
    int steps = 0;
    const int maxSteps = MaxFixedSteps(m_time.fixedDeltaTime);
    // With a step of 0.02 and 0.05 in the accumulator, two steps run and 0.01 carries over. The
    // tolerance keeps rounding from putting off a step that is due.
    while (m_fixedAccumulator + 1e-7 >= m_time.fixedDeltaTime && steps < maxSteps) {
        m_time.inFixedStep = true;
        // Components attached by a callback lie beyond n and are left out of this pass; destroyed
        // ones have become null, hence the test below.
        const size_t n = m_components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_components[i];
            if (c && c->m_started && c->m_live) c->FixedUpdate();
        }
        for (System* s : SystemsNow()) s->OnPhysicsStep(*this, m_time.fixedDeltaTime);
        m_time.inFixedStep = false;
        m_fixedAccumulator -= m_time.fixedDeltaTime;
        ++steps;
    }
    // After a long frame the backlog is dropped to at most one step. With a cap of 8 steps of
    // 0.02, 0.5 s runs 0.16 s and keeps 0.02 of the remaining 0.34, so later frames do not fall
    // further behind.
    if (steps == maxSteps) m_fixedAccumulator = std::min<double>(m_fixedAccumulator, m_time.fixedDeltaTime);
    // 4. pointer events
    for (System* s : SystemsNow()) s->OnPointerEvents(*this);
    // 5. frame callbacks
    {
        const size_t n = m_components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_components[i];
            if (c && c->m_started && c->m_live) c->Update();
        }
    }
    // 6. sequences and delayed calls
    m_sequences.Tick(*this);
    RunInvokes();
    // 7. tweens and animations
    for (System* s : SystemsNow()) s->OnAnimate(*this, m_time.deltaTime);
    // 8. destroys and scene switches
    CarryOutDestroys();
    bool switched = false;
    if (m_pendingScene && (!m_pendingScene->async || m_pendingScene->async->allowSceneActivation)) {
        // Taken out first, so a load requested by callbacks during the switch is kept for the next
        // frame.
        std::unique_ptr<PendingScene> p = std::move(m_pendingScene);
        SwitchScene(p->name, p->data);
        switched = true;
        if (p->async) {
            p->async->progress = 1;
            p->async->isDone = true;
        }
    }
    if (m_componentsDirty) {
        std::erase(m_components, nullptr);
        // TakeDown finds a component's slot through m_index, so the indices must match again after
        // the gaps are closed.
        for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->m_index = i;
        m_componentsDirty = false;
    }
    // 9. rendering. A scene switched in just now is first drawn in the next frame, after its first
    // Start and Update: drawn now, whatever sets itself up there would show one frame unset (a figure
    // inside a canvas drawn in the world pass at a hundred times its size, rasterised at gigabytes).
    if (!switched)
        for (System* s : SystemsNow()) s->OnRender(*this);
}

} // namespace eng

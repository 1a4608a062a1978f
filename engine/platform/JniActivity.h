#pragma once
#include <jni.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/ActivityBridge.h"

namespace eng {

/// The phone's activity, reached over JNI: a call invokes the public Java method of that name on the
/// activity object (its own or inherited), with one java.lang.String parameter per argument (non-string arguments are passed as their
/// JSON text). A method returning String is looked up first, then one returning void; the answer of a
/// void method, and of any call that fails, is "". A missing method, or a Java exception thrown by the
/// method, becomes one log line ("activity: <method> threw <exception>") and the call answers "".
///
/// Strings cross as UTF-16 (NewString / GetStringChars), not as JNI's modified UTF-8, so any text
/// reaches Java intact; bytes that are not UTF-8 arrive as U+FFFD.
///
/// The way back: the activity's class (or one of its superclasses) declares
///
///     static native void nativeSendToGame(String objectName, String operation);
///
/// which the constructor registers (RegisterNatives, so no exported symbol names are needed). Java may
/// call it from any thread; it forwards to ActivityBridge::SendToGame, so the callback reaches the game
/// at the start of the next frame on the main thread. A null name arrives as "" (and is dropped there,
/// with a log line).
///
/// Threads: calls come from the main thread; a thread the JVM does not know yet is attached for the
/// call and detached after it. Each call runs in its own JNI local frame. The activity is held by a
/// global reference released by the destructor; the JavaVM must outlive this object.
class JniActivity : public ActivityBridge {
public:
    /// The name of the native callback method the activity's class declares.
    static constexpr const char* kCallbackMethod = "nativeSendToGame";

    /// Takes a global reference to activity (a local or global reference, not kept). env is the
    /// calling thread's environment.
    JniActivity(JNIEnv* env, jobject activity);
    ~JniActivity() override;
    JniActivity(const JniActivity&) = delete;
    JniActivity& operator=(const JniActivity&) = delete;

    /// True when the activity's class declares the callback method and it was registered.
    bool CallbacksRegistered() const { return m_callbacksRegistered; }

    /// The activity SDL runs in on Android (SDL_AndroidGetJNIEnv, SDL_AndroidGetActivity); null when SDL
    /// has none, and on every other platform.
    static std::unique_ptr<JniActivity> FromSdl();

protected:
    std::string Handle(std::string_view method, const nlohmann::json& args) override;

private:
    jmethodID Find(JNIEnv* env, const std::string& method, size_t arity, bool& returnsString);

    JavaVM* m_vm = nullptr;
    jobject m_activity = nullptr; ///< global reference
    jclass m_class = nullptr;     ///< global reference to the activity's class
    bool m_callbacksRegistered = false;
    /// Looked-up methods by name and arity: the id (null when there is none) and whether it answers a String.
    std::map<std::pair<std::string, size_t>, std::pair<jmethodID, bool>> m_methods;
};

} // namespace eng

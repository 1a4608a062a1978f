/*
 * Invokes public Java methods by name on the activity object and gives Java a native entry point
 * for the way back. Handle checks the name, gets a JNI environment for the thread, opens a local
 * frame, lets Find choose the method by name and argument count, and converts the strings in both
 * directions. The ThreadEnv has to be made before the LocalFrame, so that the frame is popped
 * before the thread may be detached. Java exceptions are cleared as they come up, and none is
 * still pending when Handle returns. The global references taken by the constructor are what later
 * calls work on.
 */
#include "engine/platform/JniActivity.h"

#include <cstdint>
#include <vector>

#include "engine/core/Log.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace eng {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr char16_t kReplacement = 0xFFFD;

// The calling thread's environment, attaching the thread for the scope when the JVM does not know it
// (a thread the JVM never saw must be detached again before it ends).
class ThreadEnv {
public:
    // Only a thread attached here is detached again. An inner ThreadEnv on the same thread gets
    // JNI_OK and leaves the detaching to the outer one. Get() is null when no environment could be
    // had, so callers must test it.
    explicit ThreadEnv(JavaVM* vm) : m_vm(vm) {
        void* env = nullptr;
        jint got = vm->GetEnv(&env, kJniVersion);
        if (got == JNI_EDETACHED) {
            if (vm->AttachCurrentThread(reinterpret_cast<void**>(&m_env), nullptr) == JNI_OK) m_attached = true;
            else m_env = nullptr;
        } else if (got == JNI_OK) {
            m_env = static_cast<JNIEnv*>(env);
        }
    }
    ~ThreadEnv() {
        if (m_attached) m_vm->DetachCurrentThread();
    }
    // A copy would detach the thread a second time.
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    JNIEnv* Get() const { return m_env; }

private:
    JavaVM* m_vm;
    JNIEnv* m_env = nullptr;
    bool m_attached = false;
};

// Every local reference made inside goes when the scope ends.
class LocalFrame {
public:
    // When the capacity cannot be reserved, PushLocalFrame leaves an OutOfMemoryError pending. It
    // is cleared here so that the caller can test Ok() and carry on.
    LocalFrame(JNIEnv* env, jint capacity) : m_env(env), m_pushed(env->PushLocalFrame(capacity) == 0) {
        if (!m_pushed) m_env->ExceptionClear();
    }
    ~LocalFrame() {
        // Null means that no reference is carried over to the outer frame: a result must have
        // become C++ data or a global reference before the scope ends.
        if (m_pushed) m_env->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool Ok() const { return m_pushed; }

private:
    JNIEnv* m_env;
    bool m_pushed;
};

// UTF-8 to UTF-16; a byte sequence that is not well-formed UTF-8 (overlong, surrogate, beyond U+10FFFF,
// cut short) becomes one U+FFFD per bad byte.
std::u16string ToUtf16(std::string_view in) {
    std::u16string out;
    // Enough without growing: UTF-8 text never has fewer bytes than its UTF-16 form has units, and
    // a bad byte adds one unit.
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        // The leading bits give the length: 110xxxxx starts two bytes, 1110xxxx three, 11110xxx
        // four. Anything else above 0x7F, such as a stray continuation byte, gives 0 and counts as
        // bad.
        size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
        // Keeps the payload bits of the first byte; the loop below adds six from each further
        // byte. For C3 A9: 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
        bool ok = len != 0 && i + len <= in.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(in[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // The smallest code point that needs each length, indexed by len. C0 80 decodes to 0,
        // which is below 0x80, so it is refused as overlong.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += kReplacement;
            // Skips just one byte, so good text after a broken start is not lost: E2 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits the 20 bits that remain into a surrogate pair: U+1F600 leaves 0xF600, whose
            // upper ten bits are 0x3D and lower ten 0x200, giving D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// Expects a code point up to U+10FFFF that is not a surrogate; ToUtf8 replaces lone surrogates
// before calling. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8; a surrogate without its pair becomes U+FFFD.
std::string ToUtf8(const jchar* s, jsize n) {
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        uint32_t cp = s[i];
        // The bound is tested before s[i + 1] is read, so a high surrogate at the very end falls
        // through to the next branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // The reverse of the split in ToUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// A Java string's text; "" for null (or when the JVM cannot give the characters: the exception is cleared).
std::string Text(JNIEnv* env, jstring s) {
    if (!s) return {};
    // The length is asked for separately because the characters need not end with a zero.
    const jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    std::string out = ToUtf8(chars, n);
    env->ReleaseStringChars(s, chars);
    return out;
}

// Returns a local reference, which the caller's LocalFrame releases. On failure it returns null
// with an exception pending, so the caller must use TakeException before making the next string.
jstring NewJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string utf16 = ToUtf16(text);
    // The cast below passes the units on unchanged, which needs both types to have the same width.
    static_assert(sizeof(char16_t) == sizeof(jchar));
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

// Takes the pending exception, if any: printed with its stack trace (stderr, logcat on a phone),
// cleared, and described by its toString() ("java.lang.IllegalStateException: no store").
bool TakeException(JNIEnv* env, std::string& description) {
    if (!env->ExceptionCheck()) return false;
    // The order matters: the exception can be fetched and printed only while it is pending, and
    // its toString() may be called only after it has been cleared.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionDescribe();
    env->ExceptionClear();
    // Stands when toString() cannot be found, throws or returns null.
    description = "an exception";
    if (!thrown) return true;
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    auto text = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (env->ExceptionCheck()) env->ExceptionClear();
    else if (text) description = Text(env, text);
    return true;
}

// A Java method name: letters, digits, '_' and '$', not starting with a digit.
bool IsJavaIdentifier(std::string_view name) {
    // Also keeps out "<init>", the name under which JNI would look up a constructor.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$')) return false;
    return true;
}

// True for a public method: the activity's interface is its public methods, not its helpers.
bool IsPublic(JNIEnv* env, jclass cls, jmethodID id) {
    constexpr jint kPublic = 0x0001; // java.lang.reflect.Modifier.PUBLIC
    // GetMethodID finds private methods too, so the modifiers are read through reflection. A
    // failure on the way counts as not public.
    jobject method = env->ToReflectedMethod(cls, id, JNI_FALSE);
    jclass methodClass = method ? env->GetObjectClass(method) : nullptr;
    jmethodID getModifiers = methodClass ? env->GetMethodID(methodClass, "getModifiers", "()I") : nullptr;
    const jint modifiers = getModifiers ? env->CallIntMethod(method, getModifiers) : 0;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return false;
    }
    return (modifiers & kPublic) != 0;
}

std::string Arg(const nlohmann::json& arg) { return arg.is_string() ? arg.get<std::string>() : arg.dump(); }

// The activity's callback into the game; any Java thread. Never touches the log (main thread only):
// a bad name is dropped, with its log line, when the frame delivers it.
void JNICALL NativeSendToGame(JNIEnv* env, jclass /*cls*/, jstring objectName, jstring operation) {
    // Both texts are copied out here, because the Java references are valid only until this
    // function returns.
    ActivityBridge::SendToGame(Text(env, objectName), Text(env, operation));
}

} // namespace

// A failure still leaves a usable object. Without an activity Handle answers "" at once; without
// the callback method, calls still go out but none come back.
JniActivity::JniActivity(JNIEnv* env, jobject activity) {
    if (env->GetJavaVM(&m_vm) != JNI_OK || !activity) {
        // Tells the destructor that there is nothing to release.
        m_vm = nullptr;
        Log::Warning("activity: no Java activity to call");
        return;
    }
    LocalFrame frame(env, 8);
    // Local references end with this frame and belong to this thread, while Handle needs these two
    // for as long as the object lives.
    m_activity = env->NewGlobalRef(activity);
    jclass cls = env->GetObjectClass(activity);
    m_class = static_cast<jclass>(env->NewGlobalRef(cls));

    // The callback is declared by the activity's class or one of its superclasses (a test double or a
    // store-specific activity derives from the game's); it is registered on the class that declares it.
    static constexpr const char* kSignature = "(Ljava/lang/String;Ljava/lang/String;)V";
    jclass declaring = nullptr;
    if (jmethodID id = env->GetStaticMethodID(cls, kCallbackMethod, kSignature)) {
        // JNI cannot say directly which class declares a method, so the id is turned into a
        // reflected Method and that is asked.
        jobject method = env->ToReflectedMethod(cls, id, JNI_TRUE);
        jclass methodClass = method ? env->GetObjectClass(method) : nullptr;
        jmethodID getDeclaringClass =
            methodClass ? env->GetMethodID(methodClass, "getDeclaringClass", "()Ljava/lang/Class;") : nullptr;
        if (getDeclaringClass) declaring = static_cast<jclass>(env->CallObjectMethod(method, getDeclaringClass));
    }
    if (env->ExceptionCheck()) env->ExceptionClear(); // NoSuchMethodError: the activity has no callback
    if (declaring) {
        JNINativeMethod callback{const_cast<char*>(kCallbackMethod), const_cast<char*>(kSignature),
                                 reinterpret_cast<void*>(&NativeSendToGame)};
        m_callbacksRegistered = env->RegisterNatives(declaring, &callback, 1) == 0;
        std::string error;
        // The return code alone is not enough: an error such as NoSuchMethodError would stay
        // pending and surface in the Java code that runs next.
        if (TakeException(env, error)) {
            m_callbacksRegistered = false;
            Log::Warning("activity: the callback could not be registered: " + error);
        }
    }
    if (!m_callbacksRegistered)
        Log::Warning(std::string("activity: its class declares no ") + kCallbackMethod + "; no callbacks will arrive");
}

// A JNIEnv belongs to one thread, so the destructor asks for that of its own thread instead of
// relying on the one the constructor was given.
JniActivity::~JniActivity() {
    if (!m_vm) return;
    ThreadEnv env(m_vm);
    if (!env.Get()) return;
    if (m_activity) env.Get()->DeleteGlobalRef(m_activity);
    if (m_class) env.Get()->DeleteGlobalRef(m_class);
}

// returnsString tells Handle which JNI call fits the id; calling a void method through the object
// variant is undefined. With one argument the first signature tried is
// (Ljava/lang/String;)Ljava/lang/String;, then the same parameter with V.
jmethodID JniActivity::Find(JNIEnv* env, const std::string& method, size_t arity, bool& returnsString) {
    auto key = std::make_pair(method, arity);
    if (auto it = m_methods.find(key); it != m_methods.end()) {
        returnsString = it->second.second;
        return it->second.first;
    }
    std::string params = "(";
    for (size_t i = 0; i < arity; ++i) params += "Ljava/lang/String;";
    params += ")";
    returnsString = true;
    jmethodID id = env->GetMethodID(m_class, method.c_str(), (params + "Ljava/lang/String;").c_str());
    if (!id) {
        // Must be cleared first: GetMethodID may not be called with an exception pending.
        env->ExceptionClear(); // NoSuchMethodError
        returnsString = false;
        id = env->GetMethodID(m_class, method.c_str(), (params + "V").c_str());
        if (!id) env->ExceptionClear();
    }
    // A method that is not public is stored as null and reported like a missing one.
    if (id && !IsPublic(env, m_class, id)) id = nullptr;
    // Misses are remembered too, so a missing method is looked up only once. Ids stay valid only
    // while their class is loaded, which the reference in m_class ensures.
    m_methods[key] = {id, returnsString};
    return id;
}

std::string JniActivity::Handle(std::string_view method, const nlohmann::json& args) {
    if (!m_activity) return {};
    const std::string name(method);
    if (!IsJavaIdentifier(name)) {
        Log::Warning("activity: not a method name: " + name);
        return {};
    }
    ThreadEnv threadEnv(m_vm);
    JNIEnv* env = threadEnv.Get();
    if (!env) {
        Log::Warning("activity: this thread could not be attached to the JVM for " + name);
        return {};
    }
    const size_t arity = args.is_array() ? args.size() : 0;
    // One reference for each argument string and 8 more for the answer and the lookups: two
    // arguments ask for 10.
    LocalFrame frame(env, static_cast<jint>(arity) + 8);
    if (!frame.Ok()) {
        Log::Warning("activity: out of JNI references for " + name);
        return {};
    }
    bool returnsString = false;
    jmethodID id = Find(env, name, arity, returnsString);
    if (!id) {
        Log::Warning("the activity has no method " + name + " taking " + std::to_string(arity) + " string(s)");
        return {};
    }
    std::vector<jvalue> values(arity);
    for (size_t i = 0; i < arity; ++i) {
        values[i].l = NewJavaString(env, Arg(args[i]));
        std::string error;
        if (TakeException(env, error)) {
            Log::Warning("activity: " + name + ": an argument could not be made: " + error);
            return {};
        }
    }
    std::string answer;
    std::string error;
    if (returnsString) {
        auto result = static_cast<jstring>(env->CallObjectMethodA(m_activity, id, values.data()));
        // After an exception the result is undefined, so it is read only when none was thrown.
        if (!TakeException(env, error)) answer = Text(env, result);
    } else {
        env->CallVoidMethodA(m_activity, id, values.data());
        TakeException(env, error);
    }
    if (!error.empty()) Log::Warning("activity: " + name + " threw " + error);
    return answer;
}

std::unique_ptr<JniActivity> JniActivity::FromSdl() {
#ifdef __ANDROID__
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return nullptr;
    auto bridge = std::make_unique<JniActivity>(env, activity);
    // SDL returns a local reference that the caller has to delete; the bridge holds its own global
    // one by now.
    env->DeleteLocalRef(activity);
    return bridge;
#else
    return nullptr;
#endif
}

} // namespace eng

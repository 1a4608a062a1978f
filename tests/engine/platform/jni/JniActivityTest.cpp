// The activity over JNI, in a real JVM: against a recording subclass of the game's Java activity
// (com.littlehelpers.test.RecordingActivity) for the calls by name with their arguments, string answers,
// Java exceptions and callbacks from Java threads; against the game's activity itself for what it does
// with the calls (its intents, its answers without an ad network).
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/JniActivity.h"
#include "support/TestWorld.h"

namespace {

using eng::ActivityBridge;
using eng::JniActivity;

// The name of the object that carries the probe, in UTF-16 for Java strings. It has to match
// WatchVideoContinueName below, or callbacks sent to it find no object.
constexpr const char16_t* kPanel = u"WatchVideoContinue";

// What the JVM prints (its -Xcheck:jni warnings among it), kept for the tests and echoed to stderr.
std::mutex g_jvmOutputMutex;
// Only ever appended to, under the mutex. That lets a fixture remember the length at its start and
// later take everything after it as its own output.
std::string g_jvmOutput;

// Installed as the JVM's vfprintf hook, so it can be called from the JVM's own threads. The
// arguments are formatted twice, once for the buffer and once for the stream, and a va_list can't
// be read twice, hence the copy.
jint JNICALL JvmPrint(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) {
        std::lock_guard lock(g_jvmOutputMutex);
        // vsnprintf returns the full length even when it had to cut the text. For a 3000-character
        // message n is 3000 but the buffer holds 2047 and a terminator, so the smaller number is
        // appended.
        g_jvmOutput.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    }
    return std::vfprintf(stream ? stream : stderr, format, args);
}

// Returns a copy made under the lock, because a JVM thread may append while the caller is still
// searching the text.
std::string JvmOutput() {
    std::lock_guard lock(g_jvmOutputMutex);
    return g_jvmOutput;
}

// One JVM for the process (a process can create only one), on this test's classes, with the JNI
// checker on: a JNI call made with an exception pending, or a bad reference, is reported.
JavaVM* Jvm() {
    // The initialiser runs once, on the first call, and its result is kept. If creation fails, the
    // null is kept too and later calls don't try again.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + LH_JNI_CLASSES;
        // The options hold plain pointers, so classPath and this vector must live until
        // JNI_CreateJavaVM returns. -Xrs keeps the JVM from taking over signals such as SIGINT and
        // SIGTERM, and -UsePerfData stops it writing its performance file. The vfprintf entry
        // passes its hook through the second field.
        std::vector<JavaVMOption> options{
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&JvmPrint)},
        };
        // JNI_FALSE means unrecognised options are not ignored: a JVM that doesn't know one of
        // them fails to start.
        JavaVMInitArgs args{JNI_VERSION_1_8, static_cast<jint>(options.size()), options.data(), JNI_FALSE};
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

// An environment belongs to one thread. GetEnv succeeds only on a thread attached to the JVM, such
// as the one that created it, so this returns null both without a JVM and on an unattached thread.
JNIEnv* Env() {
    void* env = nullptr;
    if (!Jvm() || Jvm()->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// UTF-16 to UTF-8, for reading the test double's records (pairs only; the double writes no lone surrogates).
std::string Utf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // Joins a surrogate pair and steps over its second half. For D83C DFC0 that is 0x10000 +
        // (0x3C << 10) + 0x3C0 = 0x1F3C0, the basketball used in the tests.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00u);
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
            // Four bytes carry 3 + 6 + 6 + 6 bits. 0x1F3C0 becomes F0 9F 8F 80.
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

/// The continue panel's stand-in: writes down the video outcomes it hears, and on which thread.
class VideoPanelProbe : public eng::Component {
    ENG_COMPONENT(VideoPanelProbe)

public:
    struct Entry {
        std::string operation;
        std::thread::id thread;
    };
    // Static, so the entries can be read without finding the component and remain after its world
    // is gone. The JavaActivity constructor clears them for each test.
    static std::vector<Entry>& Heard() {
        static std::vector<Entry> heard;
        return heard;
    }
    // The names alone, in the order heard, for comparing against a plain list of strings.
    static std::vector<std::string> Operations() {
        std::vector<std::string> ops;
        for (const Entry& h : Heard()) ops.push_back(h.operation);
        return ops;
    }
    static void Reflect(eng::TypeBuilder<VideoPanelProbe>& b) {
        // The registered names are what Java sends, and each handler notes the same text. A name
        // changed here but not in its handler makes the tests compare against the wrong operation.
        b.Op("LoadSuccessBasketBall", &VideoPanelProbe::LoadSuccess)
            .Op("LoadFailBasketBall", &VideoPanelProbe::LoadFail)
            .Op("AfterVideoBasketBall", &VideoPanelProbe::After)
            .Op("FailVideoBasketBall", &VideoPanelProbe::Fail)
            .Op("ShowLoadFail", &VideoPanelProbe::ShowLoadFail)
            .Op("CloseWatchVideo", &VideoPanelProbe::Close);
    }

private:
    // Records the thread that runs the operation, not the one that sent the callback. The thread
    // test relies on that difference.
    static void Note(const char* op) { Heard().push_back({op, std::this_thread::get_id()}); }
    void LoadSuccess() { Note("LoadSuccessBasketBall"); }
    void LoadFail() { Note("LoadFailBasketBall"); }
    void After() { Note("AfterVideoBasketBall"); }
    void Fail() { Note("FailVideoBasketBall"); }
    void ShowLoadFail() { Note("ShowLoadFail"); }
    void Close() { Note("CloseWatchVideo"); }
};
ENG_REGISTER(VideoPanelProbe);

/// The bridge's Handle, open to a test that calls it from a thread of its own.
class OpenJniActivity : public JniActivity {
public:
    using JniActivity::Handle;
    using JniActivity::JniActivity;
};

// FindClass takes class names with slashes, not dots.
constexpr const char* kRecordingActivity = "com/littlehelpers/test/RecordingActivity";
constexpr const char* kGameActivity = "com/littlehelpers/game/GameActivity";

/// An activity of the given class (by default the recording test double) installed as the activity, a
/// world with the continue panel's stand-in, and the controls of the double and of the stubs.
struct JavaActivity {
    eng::test::TestWorld tw;
    JNIEnv* env = Env();
    // Holds whichever class the constructor was given, so in the GameActivity tests this is the
    // game's own class and not the double.
    jclass recording = nullptr; ///< the activity's class
    jclass context = nullptr;   ///< the android.content.Context stub
    jobject activity = nullptr; ///< global reference
    // Not owned. The bridge belongs to ActivityBridge once installed, and this pointer is good
    // until the destructor puts the previous activity back. Null means that setup stopped early.
    OpenJniActivity* bridge = nullptr;
    std::unique_ptr<ActivityBridge> previous;
    // Where this fixture's part of the JVM output begins; what earlier tests caused to be printed
    // is left out.
    size_t outputStart = JvmOutput().size();
    bool isRecording = false;

    // Leaves bridge null if there is no environment or a class is not found. REQUIRE_JVM then
    // fails the test, and the destructor has nothing to undo.
    explicit JavaActivity(const char* className = kRecordingActivity) {
        // Wrapping one side in a string_view compares the text; two char pointers would compare
        // addresses.
        isRecording = std::string_view(className) == kRecordingActivity;
        if (!env) return;
        recording = env->FindClass(className);
        context = env->FindClass("android/content/Context");
        if (!recording || !context) return;
        // The double keeps its records in static state, which outlasts the Java object, so it is
        // reset before a new one is made. The game's activity has no such control and skips this.
        if (isRecording) Static("reset");
        Static(context, "setMissingSchemes", u"");
        // Reading the started intents also empties them, so whatever an earlier test left behind
        // is discarded here.
        TakeStarted();
        jobject made = env->NewObject(recording, env->GetMethodID(recording, "<init>", "()V"));
        // The local reference is deleted as soon as the bridge has been built from it. The global
        // one keeps the object reachable for the tests that call its methods directly.
        activity = env->NewGlobalRef(made);
        auto owned = std::make_unique<OpenJniActivity>(env, made);
        env->DeleteLocalRef(made);
        // Taken before the move below, which leaves owned empty.
        bridge = owned.get();
        previous = ActivityBridge::Install(std::move(owned));
        tw.Create(WatchVideoContinueName()).AddComponent<VideoPanelProbe>();
        VideoPanelProbe::Heard().clear();
    }
    ~JavaActivity() {
        if (!bridge) return;
        // The double's callbacks come from a Java thread. Waiting for them first means they are
        // already queued when the world is drained below and can't turn up in the next test.
        if (isRecording) Static("awaitCallbacks");
        // Every test: no JNI call with an exception pending, no reference misused or held too long.
        EXPECT_EQ(JvmSaid().find("WARNING"), std::string::npos) << "the JNI checker objected:\n" << JvmSaid();
        ActivityBridge::DeliverToGame(tw.world()); // nothing left for the next test
        ActivityBridge::Install(std::move(previous));
        env->DeleteGlobalRef(activity);
        env->DeleteLocalRef(recording);
        env->DeleteLocalRef(context);
    }
    JavaActivity(const JavaActivity&) = delete;
    JavaActivity& operator=(const JavaActivity&) = delete;

    static const char* WatchVideoContinueName() { return "WatchVideoContinue"; }

    void Static(const char* method) {
        env->CallStaticVoidMethod(recording, env->GetStaticMethodID(recording, method, "()V"));
        ExpectNoException(method);
    }
    // Calls a static method without parameters that answers a String (or anything: ignored).
    std::string Static(jclass c, const char* method, const char* signature) {
        // Looks the method up by name and signature on each call, which is slow but needs no
        // cached ids. The returned object is a local reference and is deleted once its text has
        // been read.
        jobject answer = env->CallStaticObjectMethod(c, env->GetStaticMethodID(c, method, signature));
        ExpectNoException(method);
        std::string text = Read(static_cast<jstring>(answer));
        if (answer) env->DeleteLocalRef(answer);
        return text;
    }
    std::string StaticString(const char* method) { return Static(recording, method, "()Ljava/lang/String;"); }
    // A Java string's text, "(null)" for null.
    std::string Read(jstring s) {
        if (!s) return "(null)";
        // GetStringChars must be paired with ReleaseStringChars. The text isn't promised to end in
        // a NUL, so the length is taken from the string, in UTF-16 units; this also keeps an
        // embedded NUL.
        const jchar* chars = env->GetStringChars(s, nullptr);
        std::u16string text(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(env->GetStringLength(s)));
        env->ReleaseStringChars(s, chars);
        return Utf8(text);
    }
    int StaticInt(const char* method) {
        const jint n = env->CallStaticIntMethod(recording, env->GetStaticMethodID(recording, method, "()I"));
        ExpectNoException(method);
        return n;
    }
    // Calls an int or boolean method of the activity without parameters.
    int Int(const char* method, const char* signature = "()I") {
        jmethodID id = env->GetMethodID(recording, method, signature);
        const int n = signature[2] == 'Z' ? env->CallBooleanMethod(activity, id) : env->CallIntMethod(activity, id);
        ExpectNoException(method);
        return n;
    }
    // Calls a static (String) method of a class.
    void Static(jclass c, const char* method, const char16_t* a) {
        jstring ja = String(a);
        env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, method, "(Ljava/lang/String;)V"), ja);
        ExpectNoException(method);
        env->DeleteLocalRef(ja);
    }
    // Calls a static (String, String) method; a null pointer is a null String.
    void Static(const char* method, const char16_t* a, const char16_t* b) {
        // A null stays a null Java reference and doesn't become an empty string. The tests use
        // this for a null answer and for null callback names.
        jstring ja = a ? String(a) : nullptr;
        jstring jb = b ? String(b) : nullptr;
        env->CallStaticVoidMethod(recording, env->GetStaticMethodID(recording, method, "(Ljava/lang/String;Ljava/lang/String;)V"),
                                  ja, jb);
        ExpectNoException(method);
        if (ja) env->DeleteLocalRef(ja);
        if (jb) env->DeleteLocalRef(jb);
    }
    /// The intents the activity started since the last look, one a line ("VIEW market://...").
    std::string TakeStarted() { return Static(context, "takeStarted", "()Ljava/lang/String;"); }
    // A Java string made from UTF-16 (NewStringUTF takes modified UTF-8, which has no four-byte forms).
    jstring String(std::u16string_view text) {
        // The length is passed in UTF-16 units, so the basketball counts as two and an embedded
        // NUL doesn't end the text.
        return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    }
    // Tells the double which method is to throw when it is next called. An empty name matches no
    // method and so switches the failure off.
    void Fail(const char* method) {
        jstring m = env->NewStringUTF(method);
        env->CallStaticVoidMethod(recording, env->GetStaticMethodID(recording, "fail", "(Ljava/lang/String;)V"), m);
        ExpectNoException("fail");
        env->DeleteLocalRef(m);
    }
    // The calls recorded since the last look, one a line in the order made. Taking them empties
    // the record, so each check sees only its own calls.
    std::string TakeCalls() { return StaticString("takeCalls"); }
    /// What the JVM printed since this fixture was made.
    std::string JvmSaid() const { return JvmOutput().substr(outputStart); }
    void ExpectNoException(const char* what) {
        // Most JNI functions must not be called while an exception is pending. ExceptionDescribe
        // prints it and also clears it, so the test can go on after the failure is reported.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            ADD_FAILURE() << "the test double threw in " << what;
        }
    }
};

// A macro because ASSERT returns from the function it stands in. Inside a helper it would leave
// only the helper, and the test would go on to use a null bridge.
#define REQUIRE_JVM(f)                                                                    \
    ASSERT_NE(Jvm(), nullptr) << "the JVM did not start (class path " LH_JNI_CLASSES ")"; \
    ASSERT_NE((f).bridge, nullptr) << "the activity's classes are not on the class path " LH_JNI_CLASSES

TEST(JniActivity, EveryMethodTheGameCallsReachesTheJavaActivityWithItsArguments) {
    JavaActivity f;
    REQUIRE_JVM(f);
    EXPECT_TRUE(f.bridge->CallbacksRegistered());
    struct Case {
        const char* method;
        nlohmann::json args;
        const char* recorded;
    };
    // A braced list with one value makes a JSON array of one argument. Empty argument lists are
    // spelled out as array(), because an empty pair of braces would give a JSON null.
    const std::vector<Case> cases{
        {"PageBegin", {"篮球"}, "PageBegin(篮球)"},
        {"ExitGame", nlohmann::json::array(), "ExitGame()"},
        {"BeforeReward", nlohmann::json::array(), "BeforeReward()"},
        {"HideAllAds", nlohmann::json::array(), "HideAllAds()"},
        {"LoadMyNativeAd", nlohmann::json::array(), "LoadMyNativeAd()"},
        {"ShowMyNativeAd", nlohmann::json::array(), "ShowMyNativeAd()"},
        {"InitVideoAds", nlohmann::json::array(), "InitVideoAds()"},
        {"ShowVideoAD", nlohmann::json::array(), "ShowVideoAD()"},
        {"RateUs", {"com.littlehelpers.penguin"}, "RateUs(com.littlehelpers.penguin)"},
        {"RateMe", nlohmann::json::array(), "RateMe()"},
        {"SendEmail", nlohmann::json::array(), "SendEmail()"},
        {"GoToProtocol", nlohmann::json::array(), "GoToProtocol()"},
        {"SendQQMsg", {"800012345"}, "SendQQMsg(800012345)"},
        {ActivityBridge::kOpenUrl,
         {"https://littlehelpers.example/a?b=1&c=2"},
         "OpenURL(https://littlehelpers.example/a?b=1&c=2)"},
        // A number goes as its JSON text.
        {"SendQQMsg", {800012345}, "SendQQMsg(800012345)"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a line found afterwards belongs to this method.
        eng::Log::Clear();
        ActivityBridge::Current().Call(c.method, c.args);
        EXPECT_EQ(f.TakeCalls(), c.recorded) << c.method;
        EXPECT_TRUE(eng::Log::Lines().empty()) << c.method << ": " << (eng::Log::Lines().empty() ? "" : eng::Log::Lines()[0]);
    }
}

TEST(JniActivity, AStringMethodAnswersItsTextAndAVoidMethodAnswersNothing) {
    JavaActivity f;
    REQUIRE_JVM(f);
    // The answer stays set for later calls until it is replaced, as the null two lines below does.
    f.Static("answer", u"SendQQMsg", u"ok");
    EXPECT_EQ(ActivityBridge::Current().CallString("SendQQMsg", {"800012345"}), "ok");
    f.Static("answer", u"SendQQMsg", nullptr);
    EXPECT_EQ(ActivityBridge::Current().CallString("SendQQMsg", {"800012345"}), "") << "a null answer";
    EXPECT_EQ(ActivityBridge::Current().CallString("RateMe"), "");
    // The record is taken once, after all three calls, so it also shows their order.
    EXPECT_EQ(f.TakeCalls(), "SendQQMsg(800012345)\nSendQQMsg(800012345)\nRateMe()");
}

TEST(JniActivity, TextCrossesIntactBothWays) {
    JavaActivity f;
    REQUIRE_JVM(f);
    struct Case {
        std::string sent;
        std::string arrives; ///< as the double writes it down
        int codePoints;      ///< as Java counts them
    };
    // The text with a NUL is given its length, since a plain literal would end at the a. The
    // literals around \xff are split because a hex escape would otherwise swallow the b. EF BF BD
    // is U+FFFD in UTF-8: the two bytes of the cut character become two of them, and the three of
    // the encoded surrogate three.
    const std::vector<Case> cases{
        {"篮球 🏀", "篮球 🏀", 4},                             // four-byte UTF-8: a surrogate pair in Java
        {std::string("a\0b", 3), std::string("a\0b", 3), 3}, // an embedded NUL
        {"a\xff"
         "b",
         "a\xEF\xBF\xBD"
         "b",
         3},                                                         // not UTF-8: U+FFFD
        {"\xE4\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},                 // cut short
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3}, // an encoded surrogate
        {"", "", 0},
    };
    for (const Case& c : cases) {
        ActivityBridge::Current().Call("PageBegin", nlohmann::json::array({nlohmann::json(c.sent)}));
        EXPECT_EQ(f.TakeCalls(), "PageBegin(" + c.arrives + ")") << c.sent;
        // Java counts the basketball as one code point though it takes two UTF-16 units, so the
        // first row expects 4 and not 5. Had each half arrived as its own character, the count
        // would differ.
        EXPECT_EQ(f.StaticInt("lastCodePoints"), c.codePoints) << c.sent;
    }
    f.Static("answer", u"SendQQMsg", u"已发送 🏀");
    EXPECT_EQ(ActivityBridge::Current().CallString("SendQQMsg", {"1"}), "已发送 🏀");
}

TEST(JniActivity, AJavaExceptionBecomesALogLineAndTheCallAnswersNothing) {
    JavaActivity f;
    REQUIRE_JVM(f);
    f.Static("answer", u"SendQQMsg", u"ok");
    // SendQQMsg has an answer set and RateUs has none, so a call that would have returned "ok" is
    // also shown to answer nothing when it throws.
    for (const char* method : {"SendQQMsg", "RateUs"}) {
        eng::Log::Clear();
        f.Fail(method);
        EXPECT_EQ(ActivityBridge::Current().CallString(method, {"800012345"}), "") << method;
        EXPECT_TRUE(eng::Log::Contains(std::string("activity: ") + method + " threw java.lang.IllegalStateException: " + method +
                                       " failed on purpose"))
            << method;
        EXPECT_EQ(eng::Log::Lines().size(), 1u) << method;
    }
    // The exception was cleared: the next calls go through.
    f.Fail("");
    EXPECT_EQ(ActivityBridge::Current().CallString("SendQQMsg", {"800012345"}), "ok");
    // The calls that threw are in the record as well, so they did reach the Java method before
    // failing.
    EXPECT_EQ(f.TakeCalls(), "SendQQMsg(800012345)\nRateUs(800012345)\nSendQQMsg(800012345)");
}

TEST(JniActivity, AMissingOrPrivateMethodIsLoggedAndAnswersNothing) {
    JavaActivity f;
    REQUIRE_JVM(f);
    struct Case {
        const char* method;
        nlohmann::json args;
        const char* logged;
    };
    // A method is found by its name together with the number of strings. RateUs and RateMe both
    // exist, but here each gets the wrong number. The last two rows are refused for the name
    // itself, with a message of their own.
    const std::vector<Case> cases{
        {"NoSuchMethod", nlohmann::json::array(), "the activity has no method NoSuchMethod taking 0 string(s)"},
        {"RateUs", nlohmann::json::array(), "the activity has no method RateUs taking 0 string(s)"},
        {"RateMe", {"extra"}, "the activity has no method RateMe taking 1 string(s)"},
        {"openStorePage",
         {"com.littlehelpers.penguin"},
         "the activity has no method openStorePage taking 1 string(s)"}, // private
        {"Rate Me()", nlohmann::json::array(), "activity: not a method name: Rate Me()"},
        {"", nlohmann::json::array(), "activity: not a method name: "},
    };
    for (const Case& c : cases) {
        eng::Log::Clear();
        EXPECT_EQ(ActivityBridge::Current().CallString(c.method, c.args), "") << c.method;
        EXPECT_TRUE(eng::Log::Contains(c.logged)) << c.method;
    }
    EXPECT_EQ(f.TakeCalls(), "") << "nothing was called";
    EXPECT_EQ(ActivityBridge::Current().CallString("SendQQMsg", {"1"}), "") << "later calls still work";
    EXPECT_EQ(f.TakeCalls(), "SendQQMsg(1)");
}

TEST(JniActivity, AVideoOutcomeFromAnotherJavaThreadArrivesOnTheMainThreadAtTheNextFrame) {
    JavaActivity f;
    REQUIRE_JVM(f);
    ActivityBridge::Current().Call("ShowVideoAD");
    // Without this wait, the empty check below could pass just because the Java thread had not
    // sent anything yet.
    f.Static("awaitCallbacks");
    EXPECT_EQ(f.StaticString("callbackThread"), "ad-network");
    EXPECT_TRUE(VideoPanelProbe::Heard().empty()) << "nothing runs before the frame";
    f.tw.Step();
    EXPECT_EQ(VideoPanelProbe::Operations(), (std::vector<std::string>{"AfterVideoBasketBall", "CloseWatchVideo"}));
    for (const auto& heard : VideoPanelProbe::Heard()) EXPECT_EQ(heard.thread, std::this_thread::get_id()) << heard.operation;
    // Journalled as the callbacks of that object.
    const auto& journal = eng::Journal::Activity();
    // One entry for the ShowVideoAD call and one for each of its two callbacks.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1].method, "AfterVideoBasketBall");
    EXPECT_EQ(journal[1].object, JavaActivity::WatchVideoContinueName());
    EXPECT_GT(journal[1].frame, journal[0].frame);
}

TEST(JniActivity, AnOutcomeSentInsideTheCallWaitsForTheNextFrame) {
    JavaActivity f;
    REQUIRE_JVM(f);
    // The game's activity with its no-ads provider: no video can be loaded.
    ActivityBridge::Current().Call("InitVideoAds");
    EXPECT_TRUE(VideoPanelProbe::Heard().empty());
    f.tw.Step();
    // The outcome is sent while InitVideoAds is still running, yet the probe stays empty until
    // Step and then hears it once.
    EXPECT_EQ(VideoPanelProbe::Operations(), std::vector<std::string>{"LoadFailBasketBall"});
}

TEST(JniActivity, ACallbackWithANullNameIsDroppedWithALogLine) {
    JavaActivity f;
    REQUIRE_JVM(f);
    ActivityBridge::ListenForCallbacks(f.tw.world());
    // A null name is turned into an empty one, which matches no object or operation. The log lines
    // therefore show nothing before the dot in one case and nothing after it in the other. The
    // third send is valid and shows that delivery continues.
    f.Static("send", nullptr, u"CloseWatchVideo");
    f.Static("send", kPanel, nullptr);
    f.Static("send", kPanel, u"CloseWatchVideo");
    f.tw.Step();
    EXPECT_EQ(VideoPanelProbe::Operations(), std::vector<std::string>{"CloseWatchVideo"});
    EXPECT_TRUE(eng::Log::Contains("activity callback dropped: .CloseWatchVideo"));
    EXPECT_TRUE(eng::Log::Contains("activity callback dropped: WatchVideoContinue."));
}

TEST(JniActivity, AThreadTheJvmDoesNotKnowIsAttachedForTheCallAndDetachedAfter) {
    JavaActivity f;
    REQUIRE_JVM(f);
    f.Static("answer", u"SendQQMsg", u"ok");
    std::string answer;
    // Both start as JNI_OK, a value the checks below don't accept, so they pass only if the thread
    // really asked the JVM.
    jint before = JNI_OK;
    jint after = JNI_OK;
    std::thread([&] {
        void* env = nullptr;
        before = Jvm()->GetEnv(&env, JNI_VERSION_1_6);
        // Goes straight to Handle, so that this thread does nothing but the JNI call. The
        // fixture's own helpers can't be used here, because their env belongs to the main thread.
        answer = f.bridge->Handle("SendQQMsg", nlohmann::json::array({"800012345"}));
        after = Jvm()->GetEnv(&env, JNI_VERSION_1_6);
    }).join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(after, JNI_EDETACHED) << "the thread is left as it was found";
    EXPECT_EQ(f.TakeCalls(), "SendQQMsg(800012345)");
}

TEST(JniActivity, ManyCallsLeaveNoLocalReferencesBehind) {
    JavaActivity f;
    REQUIRE_JVM(f);
    // This thread is a native one: a local reference not released stays until it detaches, and the JNI
    // checker warns once more than its capacity are held.
    for (int i = 0; i < 2000; ++i) ActivityBridge::Current().Call("RateUs", {"com.littlehelpers.penguin"});
    // The fixture's destructor makes the same check for every test; making it here reports the
    // failure inside the test that provoked it.
    EXPECT_EQ(f.JvmSaid().find("WARNING"), std::string::npos) << "the JNI checker objected:\n" << f.JvmSaid();
    f.TakeCalls();
}

TEST(JniActivity, AnActivityWithoutTheCallbackIsCalledButLogsThatNoCallbackWillArrive) {
    eng::test::TestWorld tw;
    JNIEnv* env = Env();
    ASSERT_NE(env, nullptr);
    // A Java string is a valid object whose class has no nativeSendToGame method, which is enough
    // to make the registration fail.
    jstring plain = env->NewStringUTF("not an activity");
    {
        // Built directly and not installed as the current activity. The inner block ends its life
        // before the Java string is released.
        JniActivity bridge(env, plain);
        EXPECT_FALSE(bridge.CallbacksRegistered());
        EXPECT_TRUE(eng::Log::Contains("activity: its class declares no nativeSendToGame; no callbacks will arrive"));
    }
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(plain);
}

// The game's own activity (GameActivity, not the double): the store, mail, chat and web intents it
// starts for the game's calls, and what it refuses to start.
TEST(GameActivity, StartsTheStoreMailChatAndWebIntentsForValidArgumentsOnly) {
    JavaActivity f(kGameActivity);
    REQUIRE_JVM(f);
    EXPECT_TRUE(f.bridge->CallbacksRegistered());
    struct Case {
        const char* method;
        nlohmann::json args;
        const char16_t* missing; ///< schemes no app on the phone handles
        const char* started;     ///< the intents, one a line
        const char* answer;
    };
    // With no app for market links, RateUs falls back to the store's web page. SendQQMsg falls
    // back the same way, and with https missing too it starts nothing and answers "". Arguments
    // such as "com.x&id=evil" or "8000&uin=1" would add a parameter to the address, and no intent
    // is started for them.
    const std::vector<Case> cases{
        {"RateUs", {"com.littlehelpers.penguin"}, u"", "VIEW market://details?id=com.littlehelpers.penguin", ""},
        {"RateUs",
         {"com.littlehelpers.penguin"},
         u"market",
         "VIEW https://play.google.com/store/apps/details?id=com.littlehelpers.penguin",
         ""},
        {"RateUs", {"com.x&id=evil"}, u"", "", ""},
        {"RateUs", {"nodots"}, u"", "", ""},
        {"RateMe", nlohmann::json::array(), u"", "VIEW market://details?id=com.littlehelpers.home", ""},
        {"SendEmail", nlohmann::json::array(), u"", "SENDTO mailto:hello@littlehelpers.example", ""},
        {"SendQQMsg", {"800012345"}, u"", "VIEW mqqwpa://im/chat?chat_type=wpa&uin=800012345&version=1", "ok"},
        {"SendQQMsg", {"800012345"}, u"mqqwpa", "VIEW https://wpa.qq.com/msgrd?v=3&uin=800012345&site=qq&menu=yes", "ok"},
        {"SendQQMsg", {"800012345"}, u"mqqwpa,https", "", ""},
        {"SendQQMsg", {"8000&uin=1"}, u"", "", ""},
        {ActivityBridge::kOpenUrl, {"https://littlehelpers.example/more"}, u"", "VIEW https://littlehelpers.example/more", ""},
        {ActivityBridge::kOpenUrl, {"javascript:alert(1)"}, u"", "", ""},
        {ActivityBridge::kOpenUrl, {"file:///sdcard/secret"}, u"", "", ""},
        {ActivityBridge::kOpenUrl, {"https://"}, u"", "", ""},
        {ActivityBridge::kOpenUrl, {"https://a.example/\"x\" onload"}, u"", "", ""},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.method) + " " + c.args.dump();
        // Set again for each row, and the empty text clears what the row before it had marked as
        // missing.
        f.Static(f.context, "setMissingSchemes", c.missing);
        eng::Log::Clear();
        EXPECT_EQ(ActivityBridge::Current().CallString(c.method, c.args), c.answer) << label;
        EXPECT_EQ(f.TakeStarted(), c.started) << label;
        // A refused argument also leaves the native log empty: the Java method was found and
        // returned normally, and the refusal shows only in the missing intent.
        EXPECT_TRUE(eng::Log::Lines().empty()) << label << ": " << (eng::Log::Lines().empty() ? "" : eng::Log::Lines()[0]);
    }
}

TEST(GameActivity, WithoutAnAdNetworkThereIsNeverAVideo) {
    JavaActivity f(kGameActivity);
    REQUIRE_JVM(f);
    ActivityBridge::Current().Call("InitVideoAds");
    f.tw.Step();
    ActivityBridge::Current().Call("ShowVideoAD");
    // ShowVideoAD has already been called, but its outcome waits for the next frame, so only the
    // answer to InitVideoAds is here.
    EXPECT_EQ(VideoPanelProbe::Operations(), std::vector<std::string>{"LoadFailBasketBall"});
    f.tw.Step();
    EXPECT_EQ(VideoPanelProbe::Operations(), (std::vector<std::string>{"LoadFailBasketBall", "ShowLoadFail"}));
    // PageBegin takes one string and the others none. A wrong count would be logged as a missing
    // method and fail the last check.
    for (const char* quiet : {"BeforeReward", "LoadMyNativeAd", "ShowMyNativeAd", "HideAllAds", "PageBegin"})
        ActivityBridge::Current().Call(quiet,
                                       std::string_view(quiet) == "PageBegin" ? nlohmann::json{"篮球"} : nlohmann::json::array());
    f.tw.Step();
    EXPECT_EQ(VideoPanelProbe::Operations().size(), 2u) << "nothing else answers";
    // The message after << is evaluated only when the check fails, and then there is at least one
    // line to index.
    EXPECT_TRUE(eng::Log::Lines().empty()) << eng::Log::Lines()[0];
}

TEST(GameActivity, TurnsTheScreenAndQuitsWhenAsked) {
    JavaActivity f(kGameActivity);
    REQUIRE_JVM(f);
    constexpr int kSensorLandscape = 6; // ActivityInfo.SCREEN_ORIENTATION_SENSOR_LANDSCAPE
    constexpr int kSensorPortrait = 7;  // ActivityInfo.SCREEN_ORIENTATION_SENSOR_PORTRAIT
    ActivityBridge::Current().Call("SetOrientation", {"portrait"});
    EXPECT_EQ(f.Int("getRequestedOrientation"), kSensorPortrait);
    ActivityBridge::Current().Call("SetOrientation", {"landscape"});
    EXPECT_EQ(f.Int("getRequestedOrientation"), kSensorLandscape);
    // The "()Z" makes the helper use the boolean call; false comes back as 0 and true as 1.
    EXPECT_EQ(f.Int("isFinishing", "()Z"), 0);
    ActivityBridge::Current().Call("ExitGame");
    EXPECT_EQ(f.Int("isFinishing", "()Z"), 1);
}

TEST(GameActivity, AnAnswerWhileTheGameIsNotListeningIsDroppedNotThrown) {
    JavaActivity f(kGameActivity);
    REQUIRE_JVM(f);
    // As before the native side has registered its callback (or after it has gone).
    ASSERT_EQ(f.env->UnregisterNatives(f.recording), 0);
    // The call still goes through, since the bridge needs no registered callback to reach Java.
    // Only the answer has nowhere to go.
    ActivityBridge::Current().Call("ShowVideoAD"); // no ads: answered at once, into nothing
    EXPECT_FALSE(f.env->ExceptionCheck());
    f.tw.Step();
    EXPECT_TRUE(VideoPanelProbe::Heard().empty());
    EXPECT_TRUE(eng::Log::Lines().empty()) << "the call itself went well: " << eng::Log::Lines()[0];
    // Listening again (the next tests in this process need the callback).
    JniActivity again(f.env, f.activity);
    // Building a second bridge on the same object registers the callback again. The first bridge
    // stays installed, so the call below still goes through that one.
    ASSERT_TRUE(again.CallbacksRegistered());
    ActivityBridge::Current().Call("ShowVideoAD");
    f.tw.Step();
    // One ShowLoadFail, from the second call. The answer dropped earlier was not kept for later
    // delivery.
    EXPECT_EQ(VideoPanelProbe::Operations(), std::vector<std::string>{"ShowLoadFail"});
}

TEST(GameActivity, ShowsTheBundledPrivacyPageAndFollowsNoLinkInIt) {
    JavaActivity f(kGameActivity);
    REQUIRE_JVM(f);
    ActivityBridge::Current().Call("GoToProtocol");
    jclass webView = f.env->FindClass("android/webkit/WebView");
    ASSERT_NE(webView, nullptr);
    // The WebView stub remembers the last address in static state, so the test needs no access to
    // the view the activity made.
    EXPECT_EQ(f.Static(webView, "lastLoaded", "()Ljava/lang/String;"), "file:///android_asset/privacy.html");
    jstring link = f.String(u"https://elsewhere.example/");
    // A String parameter with a boolean result is a shape the fixture's helpers don't cover, so
    // the call and its exception check are written out here.
    const jboolean kept = f.env->CallStaticBooleanMethod(
        webView, f.env->GetStaticMethodID(webView, "lastKeepsLinks", "(Ljava/lang/String;)Z"), link);
    f.ExpectNoException("lastKeepsLinks");
    EXPECT_TRUE(kept);
    // Covers both steps: neither showing the page nor asking about the link started an intent.
    EXPECT_EQ(f.TakeStarted(), "") << "nothing else opens";
    f.env->DeleteLocalRef(link);
    f.env->DeleteLocalRef(webView);
}

} // namespace

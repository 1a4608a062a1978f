#include "engine/platform/DesktopActivity.h"

#include <cctype>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/platform/Statistics.h"

namespace eng {
namespace {

// A missing argument reads as "", which the package, digit and web address checks all refuse, so
// the calls need no count check of their own. A non-string becomes its JSON text: the number 12345
// turns into "12345" and passes IsDigits.
std::string Arg(const nlohmann::json& args, size_t i) {
    if (!args.is_array() || i >= args.size()) return {};
    return args[i].is_string() ? args[i].get<std::string>() : args[i].dump();
}

} // namespace

namespace {

std::string PercentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char is out of range for isalnum and would index hex below
    // zero.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '@') out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

DesktopActivity::DesktopActivity() : open(OpenWithSystem) {
    if (auto project = Resources::LoadJson("project")) {
        if (project->contains("app") && (*project)["app"].is_object()) {
            const auto& a = (*project)["app"];
            // A missing key keeps the default silently; a value of the wrong type keeps it too,
            // but leaves a warning.
            auto text = [&a](const char* key, std::string& out) {
                if (!a.contains(key)) return;
                if (a[key].is_string()) out = a[key].get<std::string>();
                else Log::Warning(std::string("project.json: app.") + key + " is not a text; the default is kept");
            };
            text("package", m_app.package);
            text("email", m_app.email);
            text("privacyPage", m_app.privacyPage);
        }
    }
}

// Walks the parts between the dots. "com.app" ends with two parts and passes, "app" with one and
// fails. For "com." start becomes 4, equal to the size, so the loop runs once more and finds the
// empty part.
bool DesktopActivity::IsValidPackageName(std::string_view name) {
    int parts = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t dot = name.find('.', start);
        std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) return false;
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        ++parts;
        // The walk must stop here: npos + 1 would wrap start round to 0 and begin again.
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts >= 2;
}

// The text is never converted to a number, so nothing can overflow and leading zeros are kept.
bool DesktopActivity::IsDigits(std::string_view s) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool DesktopActivity::IsWebAddress(std::string_view address) {
    if (address.size() > 2048) return false;
    size_t hostStart = 0;
    if (address.rfind("https://", 0) == 0) hostStart = 8;
    else if (address.rfind("http://", 0) == 0) hostStart = 7;
    else return false;
    if (hostStart >= address.size() || address[hostStart] == '/') return false;
    // Unsigned, so bytes from 0x80 up are not taken for control characters and UTF-8 text passes.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
    return true;
}

std::string DesktopActivity::Handle(std::string_view method, const nlohmann::json& args) {
    // The earliest entry wins when a name is registered twice. fn runs in place, so a handler must
    // not add or remove handlers while it runs.
    for (auto& [name, fn] : handlers)
        if (name == method) return fn(args);
    if (method == "ExitGame") {
        Log::Info("ExitGame");
        if (World* w = World::Current()) w->Quit();
    } else if (method == "RateUs") {
        const std::string pkg = Arg(args, 0);
        if (!IsValidPackageName(pkg)) {
            Log::Warning("RateUs: not a package name: " + pkg);
            return {};
        }
        open("https://play.google.com/store/apps/details?id=" + pkg);
    } else if (method == "RateMe") {
        // The package comes from a file: it passes the same check as one handed in.
        if (!IsValidPackageName(m_app.package)) {
            Log::Warning("RateMe: not a package name: " + m_app.package);
            return {};
        }
        open("https://play.google.com/store/apps/details?id=" + m_app.package);
    } else if (method == "SendEmail") {
        open("mailto:" + PercentEncode(m_app.email));
    } else if (method == "SendQQMsg") {
        const std::string number = Arg(args, 0);
        if (!IsDigits(number)) {
            Log::Warning("SendQQMsg: not a contact number: " + number);
            return {};
        }
        open("https://wpa.qq.com/msgrd?v=3&uin=" + number + "&site=qq&menu=yes");
        // Says only that the address was handed to open, not that a chat appeared.
        return "ok";
    } else if (method == "GoToProtocol") {
        if (auto page = Resources::Find(m_app.privacyPage, std::array<std::string_view, 1>{""}))
            open("file://" + std::filesystem::absolute(*page).string());
        else Log::Warning("GoToProtocol: the privacy page is missing: " + m_app.privacyPage);
    } else if (method == kOpenUrl) {
        const std::string address = Arg(args, 0);
        if (!IsWebAddress(address)) {
            Log::Warning("OpenURL: not a web address: " + address);
            return {};
        }
        open(address);
    } else if (method == "PageBegin") {
        Statistics::Main().PageBegin(Arg(args, 0));
    } else if (method == "HideAllAds" || method == "LoadMyNativeAd" || method == "ShowMyNativeAd" || method == "InitVideoAds" ||
               method == "ShowVideoAD" || method == "BeforeReward") {
        // Journalled; the ad and video stand-ins register their own handlers when they exist.
    } else {
        Log::Warning("the activity has no method " + std::string(method));
    }
    return {};
}

} // namespace eng

#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ActivityBridge.h"

namespace eng {

/// The desktop stand-in for the phone's activity: does what a desktop can. Store, mail, chat, privacy
/// and web pages (kOpenUrl: http and https only) open with the system's handler (xdg-open, started without a shell) after their
/// arguments are validated; headless runs only log what they would open. "ExitGame" ends the run;
/// "PageBegin" goes to the statistics. Ad methods are handled by the ad stand-ins registered in
/// `handlers` (they are journalled either way).
class DesktopActivity : public ActivityBridge {
public:
    /// This app's store package, mail address and privacy page (from assets/project.json "app").
    struct AppInfo {
        std::string package = "com.littlehelpers.home";
        std::string email = "hello@littlehelpers.example";
        std::string privacyPage = "privacy.html";
    };

    DesktopActivity();

    /// True for a valid Android package name: two or more dot-separated parts, each starting with a
    /// letter and made of letters, digits and underscores.
    static bool IsValidPackageName(std::string_view name);
    /// True for a non-empty string of decimal digits.
    static bool IsDigits(std::string_view s);
    /// True for an http or https address with a host, at most 2048 bytes, without spaces, control
    /// characters, quotes or angle brackets.
    static bool IsWebAddress(std::string_view address);

    /// Extra method handlers (the ad and video stand-ins register here); checked before the built-ins.
    std::vector<std::pair<std::string, std::function<std::string(const nlohmann::json&)>>> handlers;
    /// Opens an address with the system handler; replaceable for tests. Default: OpenWithSystem.
    std::function<void(const std::string&)> open;
    /// Starts xdg-open (found on PATH) for the address, without a shell, and reaps it when it ends; only
    /// a log line when headless.
    static void OpenWithSystem(const std::string& address);

    const AppInfo& App() const { return m_app; }

protected:
    std::string Handle(std::string_view method, const nlohmann::json& args) override;

private:
    AppInfo m_app;
};

} // namespace eng

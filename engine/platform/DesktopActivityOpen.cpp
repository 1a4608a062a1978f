#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/platform/DesktopActivity.h"

extern char** environ;

namespace eng {

// Starts the desktop's handler for an address. The address is one argv entry: no shell sees it.
void DesktopActivity::OpenWithSystem(const std::string& address) {
    if (RunSettings::Get().headless) {
        Log::Info("open " + address);
        return;
    }
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("could not start xdg-open for " + address);
        return;
    }
    // Reaped by a thread of its own the moment it ends, without holding up the frame: a finished
    // handler must not stay behind as a zombie until the game exits.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    Log::Info("open " + address);
}

} // namespace eng

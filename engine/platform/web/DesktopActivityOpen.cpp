#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/platform/DesktopActivity.h"

namespace eng {

// In the browser the page opens the address in a new tab, without giving it a handle back to the game
// (noopener). Only addresses DesktopActivity has validated get here, after the grown-up gate; the address
// is handed over as a string and never read as code.
void DesktopActivity::OpenWithSystem(const std::string& address) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, address.c_str());
    Log::Info("open " + address);
}

} // namespace eng

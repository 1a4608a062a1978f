#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "engine/core/Log.h"

namespace eng {

SharedLibrary::SharedLibrary(std::string file) : m_file(std::move(file)) {
    m_handle = dlopen(m_file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        Log::Error("cannot open the library " + m_file + ": " + (reason ? reason : "unknown reason"));
    }
}

void* SharedLibrary::Address(const char* symbol) const {
    if (!m_handle) return nullptr;
    dlerror(); // clears an earlier error, so that the one read below is this lookup's
    void* address = dlsym(m_handle, symbol);
    if (!address) Log::Error("the library " + m_file + " has no function " + symbol);
    return address;
}

} // namespace eng

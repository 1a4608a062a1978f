#include "engine/io/CurlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace eng {

#if LH_OPEN_AT_RUN_TIME
const bool CurlLibrary::kOpenedAtRunTime = true;

std::unique_ptr<const CurlLibrary> CurlLibrary::Open(const char* file) {
    SharedLibrary library(file);
    if (!library.IsOpen()) return nullptr;
    auto table = std::make_unique<CurlLibrary>();
    bool complete = true;
    // Every missing function is logged, not only the first.
#define LH_CURL_FIND(name) complete = library.Find(table->name, "curl_" #name) && complete;
    LH_CURL_FUNCTIONS(LH_CURL_FIND)
#undef LH_CURL_FIND
    if (!complete) return nullptr;
    return table;
}
#else
const bool CurlLibrary::kOpenedAtRunTime = false;

std::unique_ptr<const CurlLibrary> CurlLibrary::Open(const char*) {
    auto table = std::make_unique<CurlLibrary>();
#define LH_CURL_LINK(name) table->name = &::curl_##name;
    LH_CURL_FUNCTIONS(LH_CURL_LINK)
#undef LH_CURL_LINK
    return table;
}
#endif

const CurlLibrary* CurlLibrary::Shared() {
    // The first caller opens it, any other waits for that. Never freed: clients kept in statics of
    // their own (WebClient::Main) may still call it while the process's statics are destroyed.
    static const CurlLibrary* const shared = Open(kFile).release();
    return shared;
}

} // namespace eng

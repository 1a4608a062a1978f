#include "engine/audio/MixerLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace eng {

#if LH_OPEN_AT_RUN_TIME
const bool MixerLibrary::kOpenedAtRunTime = true;

std::unique_ptr<const MixerLibrary> MixerLibrary::Open(const char* file) {
    SharedLibrary library(file);
    if (!library.IsOpen()) return nullptr;
    auto table = std::make_unique<MixerLibrary>();
    bool complete = true;
    // Every missing function is logged, not only the first.
#define LH_MIXER_FIND(name) complete = library.Find(table->name, "Mix_" #name) && complete;
    LH_MIXER_FUNCTIONS(LH_MIXER_FIND)
#undef LH_MIXER_FIND
    if (!complete) return nullptr;
    return table;
}
#else
const bool MixerLibrary::kOpenedAtRunTime = false;

std::unique_ptr<const MixerLibrary> MixerLibrary::Open(const char*) {
    auto table = std::make_unique<MixerLibrary>();
#define LH_MIXER_LINK(name) table->name = &::Mix_##name;
    LH_MIXER_FUNCTIONS(LH_MIXER_LINK)
#undef LH_MIXER_LINK
    return table;
}
#endif

const MixerLibrary* MixerLibrary::Shared() {
    // The first caller opens it, any other waits for that. Never freed: clients kept in statics of
    // their own (WebClient::Main) may still call it while the process's statics are destroyed.
    static const MixerLibrary* const shared = Open(kFile).release();
    return shared;
}

} // namespace eng

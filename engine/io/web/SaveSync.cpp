#include "engine/io/SaveSync.h"

#include <emscripten.h>

namespace eng {

// The user data folder is the page's IndexedDB-backed folder (index.html mounts it and reads it back
// before main); its lhSaveSync copies it out, one copy at a time, a further one queued behind a running one.
void SaveSyncAfterWrite() {
    EM_ASM({
        if (Module.lhSaveSync) Module.lhSaveSync();
    });
}

} // namespace eng

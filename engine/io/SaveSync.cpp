#include "engine/io/SaveSync.h"

namespace eng {

// Files on a local disk are durable once written and synced; nothing is left to do.
void SaveSyncAfterWrite() {}

} // namespace eng

#pragma once

namespace eng {

/// Tells the platform that a saved file changed (a committed key-value store write, a statistics row, a
/// JSON file renamed into place). On the desktop the write is already durable and this does nothing;
/// the browser build copies its saved files to the browser's storage, so a closed tab loses nothing.
/// Call it after the write has completed, on the main thread.
void SaveSyncAfterWrite();

} // namespace eng

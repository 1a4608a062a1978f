#pragma once

#include "synth/AudioBuffer.h"

#include <filesystem>

namespace synth {

/// Writes `buffer` as a 16-bit PCM mono WAV file (samples clipped to full scale and rounded to nearest).
/// Writes to a temporary file beside `path` and renames it, so a reader never sees half a file.
/// Throws std::runtime_error when the file cannot be written.
void WriteWav(const std::filesystem::path& path, const AudioBuffer& buffer);

} // namespace synth

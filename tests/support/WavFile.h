#pragma once
#include <cstdint>
#include <filesystem>

namespace eng::test {

/// Writes a silent PCM WAV file of `frames` sample frames, with an unrelated chunk before "fmt " (readers
/// must skip what they do not know); dataSizeField, when not -1, overrides the data chunk's size field.
void WriteWav(const std::filesystem::path& file, int rate, int channels, int bits, int64_t frames, int64_t dataSizeField = -1);

} // namespace eng::test

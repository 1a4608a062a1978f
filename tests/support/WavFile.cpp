/*
 * Writes a small silent WAV file for tests field by field, with a size field that can be made to
 * disagree with the samples that follow.
 */
#include "support/WavFile.h"

#include <fstream>
#include <vector>

namespace eng::test {

void WriteWav(const std::filesystem::path& file, int rate, int channels, int bits, int64_t frames, int64_t dataSizeField) {
    // Bytes per sample frame, over all channels: 2 channels of 16 bits give 4, so 100 frames take
    // 400 bytes.
    const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t data = static_cast<uint32_t>(frames * block);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + 8 + data + 12);
    out.write("WAVE", 4);
    out.write("LIST", 4);
    // The size covers just the "INFO" tag, which makes this a list without entries.
    u32(4);
    out.write("INFO", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * block);
    u16(static_cast<uint16_t>(block));
    u16(static_cast<uint16_t>(bits));
    out.write("data", 4);
    // An override changes this header field alone; the zeros written below still number data
    // bytes, so a reader can meet a size larger or smaller than the real content.
    u32(dataSizeField >= 0 ? static_cast<uint32_t>(dataSizeField) : data);
    std::vector<char> zeros(data, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

} // namespace eng::test

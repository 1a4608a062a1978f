/*
 * Builds a complete WAV image in memory, then puts it on disk in one write followed by a rename.
 * The helpers append integers low byte first, as RIFF requires, whatever the byte order of the
 * host.
 */
#include "synth/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace synth {
namespace {

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

} // namespace

void WriteWav(const std::filesystem::path& path, const AudioBuffer& buffer) {
    const auto frames = static_cast<std::uint32_t>(buffer.Size());
    const std::uint32_t dataBytes = frames * 2;
    const auto rate = static_cast<std::uint32_t>(buffer.SampleRate());

    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes of the 44-byte header: 1000 frames give
    // 2000 data bytes and 2036 here.
    PutU32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    PutU32(bytes, 16);       // fmt chunk size
    PutU16(bytes, 1);        // PCM
    PutU16(bytes, 1);        // mono
    PutU32(bytes, rate);     // sample rate
    PutU32(bytes, rate * 2); // byte rate
    PutU16(bytes, 2);        // block align
    PutU16(bytes, 16);       // bits per sample
    bytes += "data";
    PutU32(bytes, dataBytes);
    for (float s : buffer.Samples()) {
        // Clamping first keeps the product within 16 bits; 1.0 becomes 32767 and -1.0 becomes
        // -32767, so -32768 is never written.
        const double clipped = std::clamp(static_cast<double>(s), -1.0, 1.0);
        const auto v = static_cast<std::int16_t>(std::lround(clipped * 32767.0));
        PutU16(bytes, static_cast<std::uint16_t>(v));
    }

    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner scope closes the stream, flushing what is still buffered, before the rename
        // below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, path);
}

} // namespace synth

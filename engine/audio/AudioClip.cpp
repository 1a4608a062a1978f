/*
 * Reads the length, sample rate and channel count of WAV and Ogg files from their headers, without
 * decoding sound, and caches the clips by resource path. Load tries the cache, then finds the file
 * and lets FromFile pick a reader by extension; LoadFolder goes through Load and so fills the same
 * cache. The readers return false for a file they can't make sense of, which FromFile turns into a
 * log line and a null pointer.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace eng {
namespace {

constexpr std::array<std::string_view, 2> kExtensions{".wav", ".ogg"};

// Made on first use, so it does not depend on the order in which static objects are set up. It has
// no lock, so calls that touch it must not overlap.
std::unordered_map<std::string, std::shared_ptr<const AudioClip>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const AudioClip>> c;
    return c;
}

// Puts the value together byte by byte, which works for any host byte order and alignment: 44 AC
// 00 00 gives 0xAC44 = 44100. The top byte is cast first so that its shift cannot reach a sign
// bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t Le64(const unsigned char* p) { return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32); }

// The lambda takes unsigned char because tolower is undefined for negative values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

bool AudioClip::ReadWav(const std::filesystem::path& file, AudioClip& out) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    std::error_code ec;
    const uint64_t fileSize = std::filesystem::file_size(file, ec);
    uint16_t format = 0, channels = 0, blockAlign = 0;
    uint32_t rate = 0, factFrames = 0;
    bool haveFact = false;
    uint64_t dataBytes = 0;
    bool haveData = false;
    // Chunks: a 4-byte id, a 4-byte size, the body padded to an even length.
    while (!haveData || !format) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) break;
        const uint32_t size = Le32(ch + 4);
        const auto bodyStart = static_cast<uint64_t>(in.tellg());
        if (std::memcmp(ch, "fmt ", 4) == 0 && size >= 16) {
            unsigned char f[16];
            if (!in.read(reinterpret_cast<char*>(f), 16)) return false;
            format = Le16(f);
            channels = Le16(f + 2);
            rate = Le32(f + 4);
            blockAlign = Le16(f + 12);
        } else if (std::memcmp(ch, "fact", 4) == 0 && size >= 4) {
            unsigned char f[4];
            if (!in.read(reinterpret_cast<char*>(f), 4)) return false;
            factFrames = Le32(f);
            haveFact = true;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            // Writers that stream leave the size unset (0 or 0xFFFFFFFF): the data runs to the file's end.
            const uint64_t rest = fileSize > bodyStart ? fileSize - bodyStart : 0;
            // A size beyond the end of the file, as in one cut short, is limited to the bytes that
            // are there.
            dataBytes = (size == 0 || size == 0xFFFFFFFFu || size > rest) ? rest : size;
            haveData = true;
            // If the data came before the format chunk, the loop goes on to look for the format
            // behind it.
            if (format) break;
        }
        in.clear();
        // Seeks from the start of the body, so it does not matter how much of the chunk was read.
        // An odd size of 5 skips 6 bytes.
        in.seekg(static_cast<std::streamoff>(bodyStart + size + (size & 1)));
        if (!in) break;
    }
    // A zero blockAlign must be refused here, as it is the divisor below.
    if (!haveData || !rate || !channels || !blockAlign) return false;
    const bool pcm = format == 1 || format == 3 || format == 0xFFFE;
    // For uncompressed data a block is one frame: 176400 bytes in blocks of 4 are 44100 frames. A
    // compressed block holds many frames, so the count from the fact chunk is preferred there.
    out.m_frames = (!pcm && haveFact) ? factFrames : static_cast<int64_t>(dataBytes / blockAlign);
    out.m_sampleRate = static_cast<int>(rate);
    out.m_channels = channels;
    return true;
}

bool AudioClip::ReadOgg(const std::filesystem::path& file, AudioClip& out) {
    std::ifstream in(file, std::ios::binary);
    // First page: 27-byte header, the segment table, then the codec's identification packet.
    unsigned char page[27];
    if (!in.read(reinterpret_cast<char*>(page), 27) || std::memcmp(page, "OggS", 4) != 0) return false;
    const int segments = page[26];
    // Skips the segment table, one byte per segment, to reach the first packet.
    in.seekg(segments, std::ios::cur);
    unsigned char id[30] = {};
    if (!in.read(reinterpret_cast<char*>(id), 19)) return false;
    // An Opus header may be only 19 bytes long, so these further bytes are optional; a short read
    // leaves a fail state that in.clear() resets below.
    in.read(reinterpret_cast<char*>(id + 19), 11);
    int64_t preSkip = 0;
    if (id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0) {
        out.m_channels = id[11];
        out.m_sampleRate = static_cast<int>(Le32(id + 12));
    } else if (std::memcmp(id, "OpusHead", 8) == 0) {
        out.m_channels = id[9];
        out.m_sampleRate = 48000; // Opus positions always count at 48 kHz
        // Opus positions include samples that are dropped at the start: 96312 with a pre-skip of
        // 312 leaves 96000, or 2 s.
        preSkip = Le16(id + 10);
    } else {
        return false;
    }
    // The last page's granule position is the stream's sample count.
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) return false;
    // An Ogg page is at most 65307 bytes, so this much of the end reaches back to the header of
    // the last page.
    const uint64_t tail = std::min<uint64_t>(size, 65536 + 27);
    std::vector<unsigned char> buf(tail);
    in.clear();
    in.seekg(static_cast<std::streamoff>(size - tail));
    if (!in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(tail))) return false;
    // Searches backwards from the last place where a 27-byte header fits: a tail of 100 begins at
    // 73. Testing before the decrement also visits 0 without wrapping.
    for (size_t i = tail >= 27 ? tail - 27 + 1 : 0; i-- > 0;) {
        // The version byte must be 0 as well, which rules out some chance matches inside the audio
        // data.
        if (std::memcmp(buf.data() + i, "OggS", 4) == 0 && buf[i + 4] == 0) {
            const uint64_t granule = Le64(buf.data() + i + 6);
            if (granule == ~0ull) continue; // a page where no packet ends
            out.m_frames = std::max<int64_t>(0, static_cast<int64_t>(granule) - preSkip);
            return out.m_sampleRate > 0;
        }
    }
    return false;
}

std::shared_ptr<const AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string resourcePath) {
    auto clip = std::make_shared<AudioClip>();
    clip->m_file = file;
    // Without a resource path the file's stem serves as path and name; with one, "sfx/hit" gives
    // the name "hit".
    clip->m_path = resourcePath.empty() ? file.stem().string() : std::move(resourcePath);
    const size_t slash = clip->m_path.rfind('/');
    clip->m_name = slash == std::string::npos ? clip->m_path : clip->m_path.substr(slash + 1);
    const std::string ext = Lower(file.extension().string());
    // Any extension other than .ogg is tried as WAV.
    const bool ok = ext == ".ogg" ? ReadOgg(file, *clip) : ReadWav(file, *clip);
    if (!ok) {
        Log::Error("cannot read audio clip " + file.string());
        return nullptr;
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath) {
    const std::string key(resourcePath);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (auto file = Resources::Find(resourcePath, kExtensions)) clip = FromFile(*file, key);
    // Only clips that loaded are kept: a file that was missing or half written is looked for again.
    if (clip) cache[key] = clip;
    return clip;
}

std::vector<std::shared_ptr<const AudioClip>> AudioClip::LoadFolder(std::string_view folder) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    // Files that fail to load are left out, so the result can be shorter than the folder's
    // listing.
    for (const std::string& path : Resources::ListFolder(folder, kExtensions))
        if (auto c = Load(path)) clips.push_back(std::move(c));
    return clips;
}

// Drops only the cache's own references; clips still held elsewhere live on, and a later Load
// makes a new object.
void AudioClip::ClearCache() { Cache().clear(); }

} // namespace eng

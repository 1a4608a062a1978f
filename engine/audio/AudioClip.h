#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// A sound file (WAV or OGG) known by its resource path, with its length read from the file itself
/// (the WAV data size, the last Ogg page's sample position). Clips are shared and immutable; the
/// audio backends decode them when they first play them.
class AudioClip {
public:
    /// The clip of a resource path without extension ("Audio/Effect/按钮": .wav, else .ogg), cached per
    /// path once it has loaded. nullptr (logged once) when missing or not a readable WAV/OGG; the next
    /// request looks for the file again.
    static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);
    /// Every clip directly inside a resource folder ("Audio/Voices"), sorted by path.
    static std::vector<std::shared_ptr<const AudioClip>> LoadFolder(std::string_view folder);
    /// A clip of a file (tests, tools); name defaults to the file's stem. nullptr when unreadable.
    static std::shared_ptr<const AudioClip> FromFile(const std::filesystem::path& file, std::string resourcePath = {});
    /// Forgets cached clips (tests that change files).
    static void ClearCache();

    /// The last part of the path ("按钮").
    const std::string& Name() const { return m_name; }
    /// The resource path it was loaded by.
    const std::string& Path() const { return m_path; }
    const std::filesystem::path& File() const { return m_file; }
    /// Length in seconds.
    double Length() const { return m_sampleRate > 0 ? static_cast<double>(m_frames) / m_sampleRate : 0; }
    /// Sample frames (one sample per channel each).
    int64_t Frames() const { return m_frames; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }

private:
    static bool ReadWav(const std::filesystem::path& file, AudioClip& out);
    static bool ReadOgg(const std::filesystem::path& file, AudioClip& out);
    std::string m_name;
    std::string m_path;
    std::filesystem::path m_file;
    int64_t m_frames = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
};

} // namespace eng

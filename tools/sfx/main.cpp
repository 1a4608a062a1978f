// Synthesises every sound effect of the effects table into OUT_DIR/<name>.wav.
//
//   lh-sfx EFFECTS.tsv OUT_DIR
//
// The table's columns are name, peak (dBFS), description and recipe. Each clip is rendered at 44100 Hz,
// given 10 ms of digital silence at both ends, normalised to its peak and written as 16-bit mono PCM.
// The output depends only on the table: every build writes the same bytes.
#include "synth/AudioBuffer.h"
#include "synth/Random.h"
#include "synth/Recipe.h"
#include "synth/Table.h"
#include "synth/WavFile.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

namespace {

constexpr int kSampleRate = 44100;
constexpr double kEdgeSilence = 0.010; // seconds of zeros at each end
constexpr double kEdgeFade = 0.002;    // seconds of fade inside the sound
constexpr double kMinSeconds = 0.05;   // whole clip, silence included
constexpr double kMaxSeconds = 4.0;
constexpr double kHighestPeakDb = -1.5; // leaves room below -1 dBFS after rounding

double ParsePeak(const std::string& text) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) throw std::runtime_error("bad peak '" + text + "'");
    if (value > kHighestPeakDb || value < -30)
        throw std::runtime_error("peak " + text + " dBFS is outside -30 .. " + std::to_string(kHighestPeakDb));
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EFFECTS.tsv OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path tablePath = argv[1];
    const std::filesystem::path outDir = argv[2];
    try {
        const auto table = synth::Table::Read(tablePath, 4);
        std::set<std::string> names;
        double total = 0;
        std::filesystem::create_directories(outDir);
        for (std::size_t i = 0; i < table.Rows().size(); ++i) {
            const auto& row = table.Rows()[i];
            const std::string& name = row[0];
            const std::string where = tablePath.string() + ":" + std::to_string(table.LineOf(i)) + ": " + name + ": ";
            try {
                if (!synth::IsSafeClipName(name)) throw std::runtime_error("not a usable clip name");
                if (!names.insert(name).second) throw std::runtime_error("listed twice");
                const double peak = ParsePeak(row[1]);
                const auto recipe = synth::Recipe::Parse(row[3]);
                auto sound = recipe.Render(kSampleRate, synth::Random::Hash(name));
                if (sound.Peak() <= 1e-6f) throw std::runtime_error("the recipe renders silence");
                sound.FadeEdges(kEdgeFade, kEdgeFade);
                sound.ScaleToPeak(peak);
                sound.Pad(kEdgeSilence, kEdgeSilence);
                if (sound.Seconds() < kMinSeconds || sound.Seconds() > kMaxSeconds)
                    throw std::runtime_error("lasts " + std::to_string(sound.Seconds()) + " s, outside 0.05 .. 4 s");
                synth::WriteWav(outDir / (name + ".wav"), sound);
                total += sound.Seconds();
            } catch (const std::exception& e) {
                throw std::runtime_error(where + e.what());
            }
        }
        // Clips of effects that left the table would otherwise linger in the build tree.
        for (const auto& entry : std::filesystem::directory_iterator(outDir)) {
            const auto& file = entry.path();
            if (file.extension() == ".wav" && !names.count(file.stem().string())) std::filesystem::remove(file);
        }
        std::printf("lh-sfx: %zu effects, %.1f s of sound\n", names.size(), total);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lh-sfx: %s\n", e.what());
        return 1;
    }
    return 0;
}

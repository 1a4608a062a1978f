// Renders looping background music from score files.
//
//   lh-music OUT_DIR SCORE...
//
// Each SCORE (for example BGM1.score) becomes OUT_DIR/<stem>.wav: 44100 Hz, 16-bit mono PCM, one pass of
// the song that loops without a seam. A song outside 60 .. 90 seconds is refused.
#include "music/Score.h"
#include "synth/WavFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR SCORE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    try {
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path scorePath = argv[i];
            const auto score = music::Score::Read(scorePath);
            if (score.Seconds() < 60.0 || score.Seconds() > 90.0) {
                std::fprintf(stderr, "lh-music: %s lasts %.1f s, outside 60 .. 90 s\n", scorePath.c_str(), score.Seconds());
                return 1;
            }
            const auto song = score.Render(44100);
            synth::WriteWav(outDir / (scorePath.stem().string() + ".wav"), song);
            std::printf("lh-music: %s, %.1f s\n", scorePath.stem().c_str(), song.Seconds());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lh-music: %s\n", e.what());
        return 1;
    }
    return 0;
}

#pragma once

#include "synth/AudioBuffer.h"
#include "synth/Recipe.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace music {

/// A little song: instruments made of synthesis layers, patterns of bars, and the order of the patterns.
/// The text format is described in tools/README.md. Rendered, the song loops: it is exactly as long as
/// its bars, and whatever rings past the end is folded back onto the start.
class Score {
public:
    /// Reads a score. Throws std::runtime_error with the file and line of the first problem, including
    /// a bar whose notes do not add up to the bar's beats.
    static Score Read(const std::filesystem::path& path);

    /// Seconds of one pass through the song.
    double Seconds() const;

    /// Renders one pass at `sampleRate`, ready to loop: the first and last 8 ms are digital silence and the
    /// peak sits at the score's `peak` dBFS.
    synth::AudioBuffer Render(int sampleRate) const;

private:
    enum class Role { Melody, Chords, Drum };
    struct Instrument {
        Role role = Role::Melody;
        synth::Recipe recipe;
        double gate = 0.9; ///< sounding share of a note's step
    };
    struct Event {
        double beat = 0;             ///< from the start of the pattern
        double beats = 0;            ///< step length
        std::vector<double> pitches; ///< MIDI notes; empty for a drum hit
        double velocity = 1;         ///< amplitude factor
    };
    struct Pattern {
        int bars = 0;
        std::map<std::string, std::vector<Event>> parts; ///< by instrument name
        std::map<std::string, double> lengths;           ///< beats written for each part, rests included
    };

    double m_tempo = 120;   ///< quarter notes per minute
    int m_beats = 4;        ///< beats per bar
    double m_peakDb = -3;   ///< peak of the rendered song
    double m_reverb = 0.12; ///< wet share of the room
    std::map<std::string, Instrument> m_instruments;
    std::map<std::string, Pattern> m_patterns;
    std::vector<std::string> m_song; ///< pattern names in playing order
};

} // namespace music

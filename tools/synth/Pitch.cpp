#include "synth/Pitch.h"

#include <cmath>
#include <string>

namespace synth {
namespace {

// Semitones above C of a letter with an optional accidental (-1 for Cb up to 12 for B#); advances `pos`
// past what it read.
std::optional<int> LetterPitch(std::string_view text, std::size_t& pos) {
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (pos >= text.size() || text[pos] < 'A' || text[pos] > 'G') return std::nullopt;
    int pc = kLetters[text[pos] - 'A'];
    ++pos;
    if (pos < text.size() && text[pos] == '#') {
        ++pc;
        ++pos;
    } else if (pos < text.size() && text[pos] == 'b') {
        --pc;
        ++pos;
    }
    return pc;
}

} // namespace

std::optional<int> NoteNumber(std::string_view name) {
    std::size_t pos = 0;
    const auto pitch = LetterPitch(name, pos);
    if (!pitch || pos >= name.size()) return std::nullopt;
    int octave = 0;
    bool negative = false;
    if (name[pos] == '-') {
        negative = true;
        ++pos;
    }
    if (pos >= name.size()) return std::nullopt;
    for (; pos < name.size(); ++pos) {
        if (name[pos] < '0' || name[pos] > '9') return std::nullopt;
        octave = octave * 10 + (name[pos] - '0');
        if (octave > 10) return std::nullopt;
    }
    // The octave number belongs to the letter, as in scientific pitch notation: Cb4 is B3, B#3 is C4.
    return ((negative ? -octave : octave) + 1) * 12 + *pitch;
}

double NoteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

std::optional<std::vector<int>> ChordNotes(std::string_view symbol) {
    std::size_t pos = 0;
    const auto pitch = LetterPitch(symbol, pos);
    if (!pitch) return std::nullopt;
    const std::string quality(symbol.substr(pos));
    std::vector<int> intervals;
    if (quality.empty()) intervals = {0, 4, 7};
    else if (quality == "m") intervals = {0, 3, 7};
    else if (quality == "7") intervals = {0, 4, 7, 10};
    else if (quality == "maj7") intervals = {0, 4, 7, 11};
    else if (quality == "m7") intervals = {0, 3, 7, 10};
    else if (quality == "sus4") intervals = {0, 5, 7};
    else if (quality == "sus2") intervals = {0, 2, 7};
    else if (quality == "dim") intervals = {0, 3, 6};
    else if (quality == "aug") intervals = {0, 4, 8};
    else return std::nullopt;
    int root = 60 + (*pitch + 12) % 12; // C4 .. B4
    if (root > 66) root -= 12;          // keep the root between G3 and F#4
    std::vector<int> notes;
    for (int i : intervals) notes.push_back(root + i);
    return notes;
}

} // namespace synth

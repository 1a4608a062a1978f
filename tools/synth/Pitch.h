#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace synth {

/// MIDI note number of a note name such as "C4" (60), "F#5", "Bb3"; absent when the name is malformed.
std::optional<int> NoteNumber(std::string_view name);

/// Frequency in Hz of a MIDI note number (A4 = 69 = 440 Hz, equal temperament).
double NoteFrequency(double midiNote);

/// MIDI note numbers of a chord symbol: root letter, optional # or b, then "" (major), "m", "7", "maj7",
/// "m7", "sus4", "sus2", "dim" or "aug"; voiced in root position with the root between G3 and F#4.
/// Absent when the symbol is malformed.
std::optional<std::vector<int>> ChordNotes(std::string_view symbol);

} // namespace synth

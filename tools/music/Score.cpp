/*
 * Parses a line-based text score into instruments, patterns and a playing order, then renders that
 * order into one looping buffer. Reading checks names and bar lengths as it goes, so an instrument
 * must be defined before the patterns that use it, and a pattern before the song that plays it.
 * Rendering walks the song pattern by pattern, mixes each event at its absolute time, and then
 * adds reverb, folds the tail, scales and shapes the edges, in that order.
 */
#include "music/Score.h"

#include "music/Reverb.h"
#include "synth/Pitch.h"
#include "synth/Random.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace music {
namespace {

// Must stay above kEdgeSilence plus kEdgeFade, 13 ms together, or the attack of the first beat
// would be muted or faded.
constexpr double kLeadIn = 0.015;      // seconds from the file's start to the first beat
constexpr double kEdgeSilence = 0.008; // digital silence at both ends
constexpr double kEdgeFade = 0.005;    // fade next to that silence
constexpr double kTail = 4.0;          // seconds rendered past the end, then folded back

// The whole text has to be one finite number: "1.5x" fails because parsing stops before the end,
// empty text fails outright, and "inf" or "nan" parse but are refused here.
double ToNumber(const std::string& text) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        throw std::runtime_error("bad number '" + text + "'");
    return value;
}

// Empty fields in the middle are kept, but nothing follows a final separator: "C4:1:" gives two
// fields, not three.
std::vector<std::string> Fields(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, separator)) fields.push_back(field);
    return fields;
}

} // namespace

Score Score::Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    Score score;
    std::string line;
    // Counts blank and comment lines too, so that it matches the line an editor shows.
    int number = 0;
    // Doubles as the parser state: null between blocks, set from a "pattern" line until its "end".
    // While it is set, every other line is read as an instrument's part.
    Pattern* pattern = nullptr;
    std::string patternName;
    try {
        while (std::getline(in, line)) {
            ++number;
            // A comment starts with '#' at the start of the line or after a space ("F#5" is a note).
            for (std::size_t i = 0; i < line.size(); ++i)
                if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                    line.erase(i);
                    break;
                }
            std::istringstream words(line);
            std::string word;
            if (!(words >> word)) continue;

            if (pattern) {
                if (word == "end") {
                    // Compares each part's total with the pattern's length, so a part with too few
                    // or too many bars is caught even when each bar is full. Two bars of 4 beats
                    // need 8. It uses the beats per bar known at this line.
                    for (const auto& [part, end] : pattern->lengths) {
                        if (std::fabs(end - pattern->bars * score.m_beats) > 1e-6)
                            throw std::runtime_error("part " + part + " of pattern " + patternName + " lasts " +
                                                     std::to_string(end) + " beats instead of " +
                                                     std::to_string(pattern->bars * score.m_beats));
                    }
                    pattern = nullptr;
                    continue;
                }
                const auto instrument = score.m_instruments.find(word);
                if (instrument == score.m_instruments.end()) throw std::runtime_error("unknown instrument '" + word + "'");
                if (pattern->parts.count(word)) throw std::runtime_error("instrument '" + word + "' twice in one pattern");
                // Creates the entry even if the line holds only rests, which lets the check above
                // spot a second line for the same instrument.
                auto& events = pattern->parts[word];
                const Role role = instrument->second.role;
                double beat = 0;
                double barStart = 0;
                int bar = 1;
                // Checks the beats written since the last bar line and starts the next bar at the
                // current position. The tolerance covers rounding only: twelve notes of 0.333333
                // fall 0.000004 short of 4 beats and are rejected, so thirds need more digits.
                auto closeBar = [&] {
                    if (std::fabs(beat - barStart - score.m_beats) > 1e-6)
                        throw std::runtime_error("bar " + std::to_string(bar) + " of " + word + " has " +
                                                 std::to_string(beat - barStart) + " beats");
                    barStart = beat;
                    ++bar;
                };
                std::string token;
                while (words >> token) {
                    if (token == "|") {
                        if (role != Role::Drum) // a drum word is a whole bar already
                            closeBar();
                        continue;
                    }
                    if (role == Role::Drum) {
                        // One bar of steps: x a hit, o a soft hit, '.' a rest.
                        const double step = static_cast<double>(score.m_beats) / static_cast<double>(token.size());
                        for (char c : token) {
                            if (c == 'x' || c == 'o') events.push_back({beat, step, {}, c == 'x' ? 1.0 : 0.55});
                            else if (c != '.') throw std::runtime_error("drum step '" + std::string(1, c) + "' is not x, o or .");
                            beat += step;
                        }
                        closeBar();
                        continue;
                    }
                    const auto fields = Fields(token, ':');
                    if (fields.size() < 2 || fields.size() > 3)
                        throw std::runtime_error("'" + token + "' is not NOTE:BEATS[:VELOCITY]");
                    Event event{beat, ToNumber(fields[1]), {}, fields.size() == 3 ? ToNumber(fields[2]) : 1.0};
                    if (event.beats <= 0) throw std::runtime_error("'" + token + "' has no length");
                    // A rest stores no event but still moves the beat on below, so later notes
                    // keep their place and the bar still adds up.
                    if (fields[0] != "r") {
                        if (role == Role::Chords) {
                            const auto notes = synth::ChordNotes(fields[0]);
                            if (!notes) throw std::runtime_error("bad chord '" + fields[0] + "'");
                            event.pitches.assign(notes->begin(), notes->end());
                        } else {
                            const auto note = synth::NoteNumber(fields[0]);
                            if (!note) throw std::runtime_error("bad note '" + fields[0] + "'");
                            event.pitches.push_back(*note);
                        }
                        events.push_back(event);
                    }
                    beat += event.beats;
                }
                // The last bar may leave out its closing "|". If the line does end in one, the bar
                // is closed already and nothing remains to check.
                if (beat > barStart + 1e-6) closeBar();
                pattern->lengths[word] = beat;
                continue;
            }

            if (word == "tempo") {
                // With no value on the line, word keeps the keyword itself, so the number check
                // fails on "tempo" instead of passing silently. The same holds for the three
                // settings below.
                words >> word;
                score.m_tempo = ToNumber(word);
            } else if (word == "beats") {
                words >> word;
                score.m_beats = static_cast<int>(ToNumber(word));
            } else if (word == "peak") {
                words >> word;
                score.m_peakDb = ToNumber(word);
            } else if (word == "reverb") {
                words >> word;
                score.m_reverb = ToNumber(word);
            } else if (word == "inst" || word == "chord" || word == "drum") {
                Instrument instrument;
                instrument.role = word == "inst" ? Role::Melody : word == "chord" ? Role::Chords : Role::Drum;
                std::string name;
                words >> name;
                std::string option;
                // Options end at a lone "=", and the rest of the line goes to the recipe parser
                // untouched.
                while (words >> option && option != "=") {
                    if (option.rfind("gate=", 0) == 0) instrument.gate = ToNumber(option.substr(5));
                    else throw std::runtime_error("unknown instrument option '" + option + "'");
                }
                if (option != "=") throw std::runtime_error("instrument " + name + " needs '= LAYERS'");
                std::string rest;
                std::getline(words, rest);
                instrument.recipe = synth::Recipe::Parse(rest, instrument.role != Role::Drum);
                if (!score.m_instruments.emplace(name, std::move(instrument)).second)
                    throw std::runtime_error("instrument " + name + " defined twice");
            } else if (word == "pattern") {
                std::string bars;
                words >> patternName >> bars;
                Pattern fresh;
                fresh.bars = static_cast<int>(ToNumber(bars));
                // emplace leaves an existing entry alone and reports false, so a duplicate name is
                // an error and never overwrites the first pattern.
                if (!score.m_patterns.emplace(patternName, fresh).second)
                    throw std::runtime_error("pattern " + patternName + " defined twice");
                // Map entries keep their address when others are added, so the pointer stays valid
                // for the whole block.
                pattern = &score.m_patterns[patternName];
            } else if (word == "song") {
                // Names may repeat, and a further "song" line appends to the order.
                while (words >> word) {
                    if (!score.m_patterns.count(word)) throw std::runtime_error("song names unknown pattern '" + word + "'");
                    score.m_song.push_back(word);
                }
            } else {
                throw std::runtime_error("unknown statement '" + word + "'");
            }
        }
        if (pattern) throw std::runtime_error("pattern " + patternName + " has no 'end'");
        if (score.m_song.empty()) throw std::runtime_error("no 'song' line");
    } catch (const std::exception& e) {
        // Puts the path and line number in front of every parse error. For the two checks after
        // the loop, the number is that of the last line read.
        throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + e.what());
    }
    return score;
}

// Tempo and beats per bar hold for the whole song: 8 bars of 4 beats at 120 last 8 * 4 * 60 / 120
// = 16 seconds. The lead-in is not counted, since it only shifts the notes.
double Score::Seconds() const {
    int bars = 0;
    for (const auto& name : m_song) bars += m_patterns.at(name).bars;
    return bars * m_beats * 60.0 / m_tempo;
}

// Gives the same result for the same score and sample rate as far as the seeds go: they come from
// names and a running counter, not from the clock.
synth::AudioBuffer Score::Render(int sampleRate) const {
    const double secondsPerBeat = 60.0 / m_tempo;
    const auto loopFrames = static_cast<std::size_t>(std::llround(Seconds() * sampleRate));
    synth::AudioBuffer mix(sampleRate, loopFrames + static_cast<std::size_t>(kTail * sampleRate));

    // Each drum is rendered once and reused, so all its hits share one waveform and differ only in
    // level.
    std::map<std::string, synth::AudioBuffer> drumHits;
    for (const auto& [name, instrument] : m_instruments)
        if (instrument.role == Role::Drum)
            drumHits.emplace(name, instrument.recipe.Render(sampleRate, synth::Random::Hash(name)));

    double barCursor = 0;
    // Goes up once per rendered layer, so repeated notes get different seeds. Inserting a note
    // shifts the seeds of all that are rendered after it.
    std::uint64_t noteCounter = 0;
    for (const auto& patternName : m_song) {
        const Pattern& pattern = m_patterns.at(patternName);
        // At 120 with 4 beats per bar, a pattern that follows two bars starts at 0.015 + 2 * 4 *
        // 0.5 = 4.015 seconds.
        const double patternStart = kLeadIn + barCursor * m_beats * secondsPerBeat;
        for (const auto& [part, events] : pattern.parts) {
            const Instrument& instrument = m_instruments.at(part);
            for (const auto& event : events) {
                const double at = patternStart + event.beat * secondsPerBeat;
                if (instrument.role == Role::Drum) {
                    mix.Mix(drumHits.at(part), at, static_cast<float>(event.velocity));
                    continue;
                }
                const double gate = event.beats * secondsPerBeat * instrument.gate;
                // Keeps chords from growing louder with their size: four notes get 0.5 each, a
                // single note 1. Rests are never stored, so there is at least one pitch for a
                // melody note.
                const double share = 1.0 / std::sqrt(static_cast<double>(event.pitches.size()));
                for (double pitch : event.pitches) {
                    const double frequency = synth::NoteFrequency(pitch);
                    for (const auto& layer : instrument.recipe.Layers()) {
                        synth::Layer note = layer;
                        // For pitched instruments a layer's frequency is a ratio to the note: 2 to
                        // 1 on a 440 Hz note sweeps from 880 to 440 Hz. Without one, the layer
                        // stays on the note.
                        const double ratioFrom = layer.hasFrequency ? layer.frequency.from : 1.0;
                        const double ratioTo = layer.hasFrequency ? layer.frequency.to : 1.0;
                        note.frequency = {ratioFrom * frequency, ratioTo * frequency};
                        // The release comes on top of the gated time: one beat at 120 with gate
                        // 0.9 gives 0.45 seconds plus the release. A layer with its own length
                        // ignores the gate.
                        if (!layer.hasLength) note.length = gate + layer.release;
                        synth::Random random(synth::Random::Hash(part) + ++noteCounter);
                        mix.Mix(note.Render(sampleRate, random), at + layer.start, static_cast<float>(event.velocity * share));
                    }
                }
            }
        }
        barCursor += pattern.bars;
    }

    // Runs before the fold and over the tail as well, so the room's decay after the last bar also
    // wraps onto the start.
    if (m_reverb > 0) {
        Reverb room(sampleRate, 0.55, 0.45);
        auto& s = mix.Samples();
        for (auto& v : s) v += static_cast<float>(m_reverb) * room.Process(v);
    }

    // Fold everything that rings past the end of the pass back onto its start, so the loop is seamless.
    auto& s = mix.Samples();
    for (std::size_t i = loopFrames; i < s.size(); ++i) s[i - loopFrames] += s[i];
    s.resize(loopFrames);

    // Scaling has to follow the fold, because the added tail can raise the peak.
    mix.ScaleToPeak(m_peakDb);
    const auto silent = static_cast<std::size_t>(kEdgeSilence * sampleRate);
    std::fill(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(silent), 0.0f);
    std::fill(s.end() - static_cast<std::ptrdiff_t>(silent), s.end(), 0.0f);
    const auto fade = static_cast<std::size_t>(kEdgeFade * sampleRate);
    for (std::size_t i = 0; i < fade; ++i) {
        // Half a cosine rises from 0 at the silent edge towards 1. At 48000 Hz the fade has 240
        // frames and reaches 0.5 at frame 120; the end gets the mirror image.
        const auto g = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fade));
        s[silent + i] *= g;
        s[s.size() - 1 - silent - i] *= g;
    }
    return mix;
}

} // namespace music

#pragma once

#include "synth/AudioBuffer.h"
#include "synth/Random.h"

#include <string_view>
#include <vector>

namespace synth {

/// One sound source of a recipe: an oscillator, a noise, a run of notes or a swarm of small events, with its
/// own envelope and filter. Written as text, for example
/// `tone wave=sine f=880>440 d=0.2 a=0.5 att=0.005 decay=0.08`; see tools/README.md for every key.
struct Layer {
    /// What produces the sound.
    enum class Kind { Tone, Noise, Notes, Sparkle, Bubbles, Crackle };
    /// Oscillator shape of tones and notes.
    enum class Wave { Sine, Triangle, Square, Saw, Pulse };
    /// Spectrum of a noise layer.
    enum class Colour { White, Pink, Brown };
    /// Optional filter after the source.
    enum class Filter { None, LowPass, HighPass, BandPass };

    /// A value that moves from `from` to `to` over the layer (a pitch glide or a filter sweep).
    struct Sweep {
        double from = 0; ///< value at the start
        double to = 0;   ///< value at the end (equal to `from` when not swept)
    };

    /// One event of a run of notes.
    struct NoteEvent {
        std::vector<double> frequencies; ///< Hz; empty for a rest; several for a chord
        double seconds = 0;              ///< time until the next event
        double velocity = 1;             ///< amplitude factor
    };

    Kind kind = Kind::Tone;                 ///< the source
    double start = 0;                       ///< seconds from the start of the recipe (`t`)
    double length = 0;                      ///< seconds (`d`); computed for notes
    bool hasLength = false;                 ///< `d` was given (instrument layers may leave it to the note)
    double amp = 0.5;                       ///< linear peak amplitude before the recipe is normalised (`a`)
    double attack = 0.005;                  ///< seconds of raised-cosine fade-in (`att`)
    double release = 0.02;                  ///< seconds of raised-cosine fade-out at the end (`rel`)
    double decay = 0;                       ///< exponential decay time constant in seconds after the attack, 0 = none
    double tremRate = 0, tremDepth = 0;     ///< amplitude wobble in Hz and depth 0..1 (`trem=rate,depth`)
    double rumbleRate = 0, rumbleDepth = 0; ///< random smooth amplitude changes (`rumble=rate,depth`)
    Filter filter = Filter::None;           ///< `filter=lp|hp|bp`
    Sweep cutoff{1000, 1000};               ///< filter frequency in Hz (`fc`, swept exponentially)
    double q = 0.707;                       ///< filter resonance
    std::vector<double> formants;           ///< Hz of parallel band-passes, for vowel-like tones (`formant=`)
    double formantQ = 5;                    ///< their resonance (`fq`)
    std::uint64_t seed = 0;                 ///< extra seed for the random parts

    Wave wave = Wave::Sine;           ///< oscillator of tones and notes
    double duty = 0.25;               ///< pulse width of the pulse wave
    Sweep frequency{440, 440};        ///< Hz (`f=from>to`); a ratio of the note's pitch inside an instrument
    bool hasFrequency = false;        ///< `f` was given
    bool linearGlide = false;         ///< glide linearly instead of exponentially (`glide=lin`)
    double glideTime = 0;             ///< seconds the glide takes, 0 = the whole layer (`gtime`)
    double vibRate = 0, vibDepth = 0; ///< vibrato in Hz and semitones (`vib=rate,depth`)
    double vibDelay = 0;              ///< seconds before the vibrato fades in
    double fmRatio = 0, fmIndex = 0;  ///< sine phase modulation: modulator ratio and index (`fm=`)
    double fmDecay = 0;               ///< time constant of the index, 0 = steady
    std::vector<double> ratios{1.0};  ///< partials as multiples of the frequency (`ratios=` or `harm=`)
    std::vector<double> amps{1.0};    ///< their amplitudes
    double highDamp = 0;              ///< higher partials decay faster: tau / ratio^highDamp (`hdamp`)
    double detune = 0;                ///< cents between two detuned copies, 0 = one copy

    Colour colour = Colour::White; ///< spectrum of a noise layer (`color`)

    std::vector<NoteEvent> notes; ///< the run of notes (`seq=C5/0.1,r/0.05,E5+G5/0.2`)
    double legato = 1.0;          ///< sounding length of a note as a multiple of its step

    int count = 0;      ///< number of pings, bubbles or clicks (`n`)
    double ping = 0.08; ///< decay of a ping, length of a bubble, in seconds
    double rise = 0;    ///< pings: 1 = rising in pitch over time; bubbles: relative pitch rise

    /// Parses one layer from its text. An instrument's layer (`instrument` true) is a tone or a noise whose
    /// `d` may be left out (the note's length is used). Throws std::runtime_error naming the bad token.
    static Layer Parse(std::string_view text, bool instrument = false);

    /// Renders the layer alone, `length` seconds long (not including `start`). `random` supplies every
    /// random choice, so equal seeds give equal samples.
    AudioBuffer Render(int sampleRate, Random& random) const;
};

} // namespace synth

/*
 * Turns the text of one sound layer into settings and those settings into mono samples. Parse
 * splits the text into a kind and key=value words, then checks that the settings fit together; bad
 * input ends in a std::runtime_error thrown through Fail. Render builds the raw source for the
 * kind, passes it through the optional formant bank and filter, and applies the amplitude shape
 * last. Tones and note sequences share AddTone, while the other kinds draw on the caller's random
 * generator. The order of those draws is part of the result, so moving one changes the sound.
 */
#include "synth/Layer.h"

#include "synth/Biquad.h"
#include "synth/Pitch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <tuple>

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMaxEvents = 10000; // n= of a sparkle, bubbles or crackle, at most

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// Keeps empty parts: "a,,b" gives three, "a," gives two and an empty text gives one. A stray comma
// in a number list therefore reaches Number as an empty text and is refused. The parts are views
// into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find(separator, begin), text.size());
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// Unlike Split, this treats a run of spaces and tabs as one gap, so no word is empty and blank
// text gives an empty list.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        if (j > i) words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

double Number(std::string_view key, std::string_view text) {
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text has to be consumed, so "12x" is refused. from_chars also accepts "inf" and
    // "nan", which the last test keeps out of the settings.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        Fail("bad number '" + std::string(text) + "' for " + std::string(key));
    return value;
}

std::vector<double> Numbers(std::string_view key, std::string_view text) {
    std::vector<double> values;
    for (auto part : Split(text, ',')) values.push_back(Number(key, part));
    return values;
}

std::pair<double, double> Pair(std::string_view key, std::string_view text) {
    const auto values = Numbers(key, text);
    if (values.size() != 2) Fail(std::string(key) + " needs two numbers: rate,depth");
    return {values[0], values[1]};
}

// "200>800" becomes {200, 800}; a plain "440" becomes {440, 440}, a sweep that stays put, so
// callers need no separate case for a constant.
Layer::Sweep SweepOf(std::string_view key, std::string_view text) {
    const auto arrow = text.find('>');
    if (arrow == std::string_view::npos) {
        const double v = Number(key, text);
        return {v, v};
    }
    return {Number(key, text.substr(0, arrow)), Number(key, text.substr(arrow + 1))};
}

// Reads a comma-separated sequence in which '/' separates the fields of an event and '+' the notes
// of a chord.
std::vector<Layer::NoteEvent> NotesOf(std::string_view text) {
    std::vector<Layer::NoteEvent> events;
    for (auto token : Split(text, ',')) {
        const auto fields = Split(token, '/');
        if (fields.size() < 2 || fields.size() > 3) Fail("note '" + std::string(token) + "' is not NOTE/SECONDS[/VELOCITY]");
        Layer::NoteEvent event;
        // A rest, such as "r/0.25", keeps its frequency list empty: Render adds no tone for it but
        // still moves on by its length.
        if (fields[0] != "r") {
            for (auto name : Split(fields[0], '+')) {
                const auto midi = NoteNumber(name);
                if (!midi) Fail("bad note name '" + std::string(name) + "'");
                event.frequencies.push_back(NoteFrequency(*midi));
            }
        }
        event.seconds = Number("seq", fields[1]);
        if (event.seconds <= 0) Fail("note '" + std::string(token) + "' has no length");
        if (fields.size() == 3) event.velocity = Number("seq", fields[2]);
        events.push_back(event);
    }
    return events;
}

// Band-limited step correction (PolyBLEP) for the discontinuities of saw, square and pulse waves.
double PolyBlep(double phase, double dt) {
    // A frequency of 0 has no step to smooth, and dt is the divisor below.
    if (dt <= 0) return 0;
    // Just after the step the correction runs from -1 back to 0. With dt 0.01 and phase 0.005, x
    // is 0.5 and the result -0.25, which moves a saw from -0.99 to -0.74.
    if (phase < dt) {
        const double x = phase / dt;
        return x + x - x * x - 1.0;
    }
    // The last sample interval before the step mirrors this, rising from 0 towards 1: phase 0.995
    // gives 0.25 and moves the saw from 0.99 to 0.74.
    if (phase > 1.0 - dt) {
        const double x = (phase - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0;
}

// Using floor also brings negative phases, which frequency modulation can produce, into range:
// -0.25 becomes 0.75.
double Wrap(double phase) { return phase - std::floor(phase); }

// Expects `phase` in cycles, already wrapped to 0 .. 1, and `dt` as the phase advance per sample,
// which sets how wide the step corrections are.
double Oscillator(Layer::Wave wave, double phase, double dt, double duty) {
    switch (wave) {
    case Layer::Wave::Sine: return std::sin(kTwoPi * phase);
    case Layer::Wave::Triangle: return 1.0 - 4.0 * std::fabs(phase - 0.5);
    case Layer::Wave::Saw: return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    case Layer::Wave::Square:
    case Layer::Wave::Pulse: {
        const double width = wave == Layer::Wave::Square ? 0.5 : duty;
        double v = phase < width ? 1.0 : -1.0;
        v += PolyBlep(phase, dt);
        // The falling edge sits at phase == width. Shifting the phase by 1 - width puts that edge
        // at 0, where PolyBlep expects it; the sign is reversed because the wave drops there.
        v -= PolyBlep(Wrap(phase + 1.0 - width), dt);
        // A duty of 0.25 averages -0.5 over a cycle, so the two levels become 1.5 and -0.5.
        return v - (2.0 * width - 1.0); // remove the pulse's DC offset
    }
    }
    return 0;
}

// The clamp lets callers pass times outside the ramp: before it the result is 0, after it 1.
double SmoothStep(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); }

// Attack, optional exponential decay and release of one sounding span of `length` seconds.
double Envelope(double t, double length, double attack, double release, double decay) {
    // An attack of 0 starts at full level and avoids dividing by zero.
    double e = attack > 0 ? SmoothStep(t / attack) : 1.0;
    // `decay` is a time constant: that many seconds after the attack the level is down to about
    // 0.37.
    if (decay > 0 && t > attack) e *= std::exp(-(t - attack) / decay);
    // The release is measured back from the end. With length 1 and release 0.2, t = 0.9 gives a
    // factor of 0.5.
    if (release > 0) e *= SmoothStep((length - t) / release);
    return e;
}

// Renders a tone of `seconds` at the layer's settings with its frequency scaled by `pitch`.
void AddTone(const Layer& layer, std::vector<float>& out, std::size_t offset, double seconds, double pitch, double gain,
             bool perNoteEnvelope, int rate) {
    const auto n = static_cast<std::size_t>(seconds * rate);
    const std::size_t partials = layer.ratios.size();
    // A detuned tone is two copies, half the detune in cents to each side: 10 gives -5 and +5.
    // Each copy gets half the gain, so the sum cannot exceed the level of a single tone.
    const int copies = layer.detune != 0 ? 2 : 1;
    const double nyquistGuard = rate * 0.45;
    // Without a glide time of its own, the sweep spans the whole tone.
    const double glideTime = layer.glideTime > 0 ? layer.glideTime : seconds;
    std::vector<double> phases(partials);
    std::vector<double> partialTau(partials, 0.0);
    // With damping on, each partial gets its own time constant, shorter for higher ratios: decay
    // 0.8 and highDamp 1 leave ratio 4 with 0.2 s. The common decay is then switched off, since
    // applying both would damp the tone twice.
    if (layer.decay > 0 && layer.highDamp > 0)
        for (std::size_t k = 0; k < partials; ++k) partialTau[k] = layer.decay / std::pow(layer.ratios[k], layer.highDamp);
    const bool globalDecay = layer.highDamp <= 0;

    for (int copy = 0; copy < copies; ++copy) {
        const double cents = copies == 1 ? 0.0 : (copy == 0 ? -0.5 : 0.5) * layer.detune;
        const double detune = std::pow(2.0, cents / 1200.0);
        const double copyGain = gain / copies;
        std::fill(phases.begin(), phases.end(), copy * 0.37); // unequal start phases avoid a doubled peak
        double modPhase = 0;
        // The second bound cuts a tone off at the end of the buffer, which can happen because
        // lengths and offsets are truncated to whole samples separately.
        for (std::size_t i = 0; i < n && offset + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double x = std::min(t / glideTime, 1.0);
            const double f0 = layer.frequency.from * pitch;
            const double f1 = layer.frequency.to * pitch;
            // The exponential glide needs both ends above 0, so anything else falls back to
            // linear. Halfway from 200 to 800 Hz the exponential glide is at 400 and the linear
            // one at 500.
            double f = layer.linearGlide || f0 <= 0 || f1 <= 0 ? f0 + (f1 - f0) * x : f0 * std::pow(f1 / f0, x);
            if (layer.vibDepth != 0 && t > layer.vibDelay) {
                // Vibrato fades in over 0.15 s once its delay has passed, which avoids a sudden
                // pitch wobble. Its depth is in semitones, hence the division by 12.
                const double ramp = std::min((t - layer.vibDelay) / 0.15, 1.0);
                f *= std::pow(2.0, layer.vibDepth * ramp * std::sin(kTwoPi * layer.vibRate * (t - layer.vibDelay)) / 12.0);
            }
            f *= detune;
            double modulation = 0;
            if (layer.fmIndex != 0) {
                const double index = layer.fmIndex * (layer.fmDecay > 0 ? std::exp(-t / layer.fmDecay) : 1.0);
                // The index is in radians while phases are in cycles, hence the division by two
                // pi. The modulator advances with the current frequency, so its ratio to the
                // carrier holds through glides and vibrato.
                modulation = index * std::sin(kTwoPi * modPhase) / kTwoPi;
                modPhase = Wrap(modPhase + f * layer.fmRatio / rate);
            }
            double s = 0;
            for (std::size_t k = 0; k < partials; ++k) {
                const double fk = f * layer.ratios[k];
                const double dt = fk / rate;
                // Partials at or above 0.45 of the sample rate are left out, as they would come
                // close to aliasing. Their phase still advances below, so a partial that glides
                // back under the limit resumes in step.
                if (fk < nyquistGuard) {
                    double v = layer.amps[k] * Oscillator(layer.wave, Wrap(phases[k] + modulation), dt, layer.duty);
                    if (partialTau[k] > 0 && t > layer.attack) v *= std::exp(-(t - layer.attack) / partialTau[k]);
                    s += v;
                }
                phases[k] = Wrap(phases[k] + dt);
            }
            // Notes need an envelope each, applied here. For a plain tone the final loop of Render
            // does this, and doing both would shape it twice.
            if (perNoteEnvelope) s *= Envelope(t, seconds, layer.attack, layer.release, globalDecay ? layer.decay : 0);
            // Adding rather than assigning lets detuned copies, chord notes and overlapping notes
            // share the same samples.
            out[offset + i] += static_cast<float>(s * copyGain);
        }
    }
}

} // namespace

// The first word picks the kind and the rest may come in any order; a plain key given twice keeps
// its last value. Keys are not matched against the kind, so one that the kind does not use is
// accepted. `instrument` relaxes the need for d=, because each played note supplies the length.
Layer Layer::Parse(std::string_view text, bool instrument) {
    const auto words = Words(text);
    if (words.empty()) Fail("empty layer");
    Layer layer;
    const std::string_view kind = words[0];
    if (kind == "tone") layer.kind = Kind::Tone;
    else if (kind == "noise") layer.kind = Kind::Noise;
    else if (kind == "notes") layer.kind = Kind::Notes;
    else if (kind == "sparkle") layer.kind = Kind::Sparkle;
    else if (kind == "bubbles") layer.kind = Kind::Bubbles;
    else if (kind == "crackle") layer.kind = Kind::Crackle;
    else Fail("unknown layer kind '" + std::string(kind) + "'");

    bool hasHarm = false;
    bool hasAmps = false;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const auto eq = words[w].find('=');
        if (eq == std::string_view::npos) Fail("'" + std::string(words[w]) + "' is not key=value");
        const auto key = words[w].substr(0, eq);
        const auto value = words[w].substr(eq + 1);
        if (key == "t") layer.start = Number(key, value);
        else if (key == "d") {
            layer.length = Number(key, value);
            layer.hasLength = true;
        } else if (key == "a") layer.amp = Number(key, value);
        else if (key == "att") layer.attack = Number(key, value);
        else if (key == "rel") layer.release = Number(key, value);
        else if (key == "decay") layer.decay = Number(key, value);
        else if (key == "trem") std::tie(layer.tremRate, layer.tremDepth) = Pair(key, value);
        else if (key == "rumble") std::tie(layer.rumbleRate, layer.rumbleDepth) = Pair(key, value);
        else if (key == "filter") {
            if (value == "lp") layer.filter = Filter::LowPass;
            else if (value == "hp") layer.filter = Filter::HighPass;
            else if (value == "bp") layer.filter = Filter::BandPass;
            else Fail("filter is lp, hp or bp, not '" + std::string(value) + "'");
        } else if (key == "fc") layer.cutoff = SweepOf(key, value);
        else if (key == "q") layer.q = Number(key, value);
        else if (key == "formant") layer.formants = Numbers(key, value);
        else if (key == "fq") layer.formantQ = Number(key, value);
        else if (key == "seed") layer.seed = static_cast<std::uint64_t>(Number(key, value));
        else if (key == "wave") {
            if (value == "sine") layer.wave = Wave::Sine;
            else if (value == "tri") layer.wave = Wave::Triangle;
            else if (value == "square") layer.wave = Wave::Square;
            else if (value == "saw") layer.wave = Wave::Saw;
            else if (value == "pulse") layer.wave = Wave::Pulse;
            else Fail("wave is sine, tri, square, saw or pulse, not '" + std::string(value) + "'");
        } else if (key == "duty") layer.duty = Number(key, value);
        else if (key == "f") {
            layer.frequency = SweepOf(key, value);
            layer.hasFrequency = true;
        } else if (key == "glide") {
            if (value != "lin" && value != "exp") Fail("glide is lin or exp");
            layer.linearGlide = value == "lin";
        } else if (key == "gtime") layer.glideTime = Number(key, value);
        else if (key == "vib") std::tie(layer.vibRate, layer.vibDepth) = Pair(key, value);
        else if (key == "vibdelay") layer.vibDelay = Number(key, value);
        else if (key == "fm") std::tie(layer.fmRatio, layer.fmIndex) = Pair(key, value);
        else if (key == "fmdecay") layer.fmDecay = Number(key, value);
        else if (key == "harm") {
            layer.amps = Numbers(key, value);
            layer.ratios.clear();
            // harm=1,0.5,0.25 means ratios 1, 2 and 3 at those levels.
            for (std::size_t k = 0; k < layer.amps.size(); ++k) layer.ratios.push_back(static_cast<double>(k + 1));
            hasHarm = true;
        } else if (key == "ratios") layer.ratios = Numbers(key, value);
        else if (key == "amps") {
            layer.amps = Numbers(key, value);
            hasAmps = true;
        } else if (key == "hdamp") layer.highDamp = Number(key, value);
        else if (key == "detune") layer.detune = Number(key, value);
        else if (key == "color") {
            if (value == "white") layer.colour = Colour::White;
            else if (value == "pink") layer.colour = Colour::Pink;
            else if (value == "brown") layer.colour = Colour::Brown;
            else Fail("color is white, pink or brown");
        } else if (key == "seq") layer.notes = NotesOf(value);
        else if (key == "legato") layer.legato = Number(key, value);
        else if (key == "n") {
            // Events of a sparkle, bubbles or crackle: checked before it becomes an int (and a buffer size).
            const double n = Number(key, value);
            if (n < 1 || n > kMaxEvents || n != std::floor(n)) Fail("n= takes a whole number from 1 to 10000");
            layer.count = static_cast<int>(n);
        } else if (key == "ping") layer.ping = Number(key, value);
        else if (key == "rise") layer.rise = Number(key, value);
        else Fail("unknown key '" + std::string(key) + "'");
    }

    if (hasHarm && hasAmps) Fail("give either harm= or ratios= with amps=, not both");
    // AddTone reads one amp per ratio. When ratios= comes without amps=, the single default amp is
    // replaced by equal shares that add up to 1, so three ratios get 1/3 each; other mismatches
    // are refused.
    if (!hasHarm && layer.ratios.size() != layer.amps.size()) {
        if (hasAmps || layer.ratios.size() == 1 || layer.amps.size() != 1)
            Fail("ratios= and amps= need the same number of values");
        layer.amps.assign(layer.ratios.size(), 1.0 / static_cast<double>(layer.ratios.size()));
    }
    if (layer.kind == Kind::Notes) {
        if (layer.notes.empty()) Fail("notes need seq=");
        double time = 0;
        double end = 0;
        for (const auto& note : layer.notes) {
            // The layer lasts until the latest note end, not necessarily that of the last note.
            // Lengths 0.5 and 0.25 with legato 3 end at 1.5 and 1.25, so the length is 1.5. This
            // overrides any d=.
            end = std::max(end, time + note.seconds * layer.legato);
            time += note.seconds;
        }
        layer.length = end;
        layer.hasLength = true;
    } else if (!layer.hasLength && !instrument) Fail("layer needs d=");
    if (instrument && layer.kind != Kind::Tone && layer.kind != Kind::Noise)
        Fail("an instrument is made of tone and noise layers");
    if (!layer.hasLength) layer.length = 1; // replaced by each note's length
    if (layer.length <= 0) Fail("layer length must be positive");
    // n= refuses values below 1, so a count of 0 here means the key was not given.
    if ((layer.kind == Kind::Sparkle || layer.kind == Kind::Bubbles || layer.kind == Kind::Crackle) && layer.count <= 0)
        Fail("sparkle, bubbles and crackle need n=");
    // These two kinds use the sweep as a pitch range from which each event draws, not as a glide.
    if ((layer.kind == Kind::Sparkle || layer.kind == Kind::Bubbles) && !layer.hasFrequency)
        Fail("sparkle and bubbles need f=low>high");
    return layer;
}

// Works in stages on one buffer: source, formants, filter, then gain. `amp` is applied after the
// filters, so it does not change what they receive.
AudioBuffer Layer::Render(int sampleRate, Random& random) const {
    const int rate = sampleRate;
    const auto n = static_cast<std::size_t>(length * rate);
    AudioBuffer buffer(rate, n);
    auto& out = buffer.Samples();
    bool enveloped = false; // true when the source already shaped its own sound events

    switch (kind) {
    case Kind::Tone: AddTone(*this, out, 0, length, 1.0, 1.0, false, rate); break;
    case Kind::Notes: {
        double time = 0;
        for (const auto& note : notes) {
            for (double f : note.frequencies)
                AddTone(*this, out, static_cast<std::size_t>(time * rate), note.seconds * legato, f / frequency.from,
                        note.velocity / static_cast<double>(note.frequencies.size()), true, rate);
            // Time moves on by the written length, not the legato one, so a legato above 1
            // overlaps notes without slowing the sequence.
            time += note.seconds;
        }
        enveloped = true;
        break;
    }
    case Kind::Noise: {
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double white = random.Signed();
            double v = white;
            if (colour == Colour::Pink) { // Paul Kellet's refined pink filter
                b0 = 0.99886 * b0 + white * 0.0555179;
                b1 = 0.99332 * b1 + white * 0.0750759;
                b2 = 0.96900 * b2 + white * 0.1538520;
                b3 = 0.86650 * b3 + white * 0.3104856;
                b4 = 0.55000 * b4 + white * 0.5329522;
                b5 = -0.7616 * b5 - white * 0.0168980;
                v = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362) * 0.11;
                // Set after the sum, so that b6 contributes the previous sample's noise to the
                // next one.
                b6 = white * 0.115926;
            } else if (colour == Colour::Brown) {
                // The division makes the running sum leak back towards 0, so it cannot wander off
                // as a plain sum of noise would.
                brown = (brown + 0.02 * white) / 1.02;
                v = brown * 3.5;
            }
            out[i] = static_cast<float>(v);
        }
        break;
    }
    case Kind::Sparkle: {
        // Six time constants bring a ping down to about 0.0025 of its level, so it can stop there.
        // A ping of 0.05 lasts 0.3 s unless the layer is shorter.
        const double pingLength = std::min(ping * 6.0, length);
        std::vector<double> times(static_cast<std::size_t>(count));
        std::vector<double> pitches(times.size());
        for (std::size_t k = 0; k < times.size(); ++k) {
            times[k] = random.Range(0.0, std::max(0.0, length - pingLength));
            // Drawing the exponent spreads pitches evenly by interval: between 1000 and 4000 Hz a
            // draw of 0.5 gives 2000.
            pitches[k] = frequency.from * std::pow(frequency.to / frequency.from, random.Unit());
        }
        // Sorting both lists pairs the earliest ping with the lowest pitch, so the swarm climbs.
        // Here `rise` acts only as a switch; its size matters for bubbles.
        if (rise > 0) {
            std::sort(times.begin(), times.end());
            std::sort(pitches.begin(), pitches.end());
        }
        for (std::size_t k = 0; k < times.size(); ++k) {
            const double level = random.Range(0.5, 1.0);
            const auto first = static_cast<std::size_t>(times[k] * rate);
            const auto m = static_cast<std::size_t>(pingLength * rate);
            for (std::size_t i = 0; i < m && first + i < n; ++i) {
                const double t = static_cast<double>(i) / rate;
                const double e = Envelope(t, pingLength, 0.0015, pingLength * 0.2, ping);
                const double s = std::sin(kTwoPi * pitches[k] * t) + 0.25 * std::sin(kTwoPi * 2.0 * pitches[k] * t);
                out[first + i] += static_cast<float>(level * e * s);
            }
        }
        enveloped = true;
        break;
    }
    case Kind::Bubbles:
        for (int k = 0; k < count; ++k) {
            // For bubbles `ping` is the typical length, varied by 30 percent either way and capped
            // at the layer's length.
            const double bubbleLength = std::min(ping * random.Range(0.7, 1.3), length);
            const double f0 = frequency.from * std::pow(frequency.to / frequency.from, random.Unit());
            const double level = random.Range(0.4, 1.0);
            const auto first = static_cast<std::size_t>(random.Range(0.0, std::max(0.0, length - bubbleLength)) * rate);
            const auto m = static_cast<std::size_t>(bubbleLength * rate);
            double phase = 0;
            for (std::size_t i = 0; i < m && first + i < n; ++i) {
                const double t = static_cast<double>(i) / rate;
                // The pitch rises in a straight line to 1 + rise times its start: 400 Hz with rise
                // 0.5 ends near 600.
                const double f = f0 * (1.0 + rise * t / bubbleLength);
                phase = Wrap(phase + f / rate);
                const double e = Envelope(t, bubbleLength, 0.002, bubbleLength * 0.3, bubbleLength * 0.35);
                out[first + i] += static_cast<float>(level * e * std::sin(kTwoPi * phase));
            }
        }
        enveloped = true;
        break;
    case Kind::Crackle:
        for (int k = 0; k < count; ++k) {
            const auto at = static_cast<std::size_t>(random.Range(0.0, length) * rate);
            // Each crackle is a single sample of random sign. The bound is needed because n is
            // truncated, so a position at the very end could fall outside the buffer. `enveloped`
            // stays false, so the layer's own envelope shapes the clicks.
            if (at < n) out[at] += static_cast<float>((random.Unit() < 0.5 ? -1.0 : 1.0) * random.Range(0.3, 1.0));
        }
        break;
    }

    if (!formants.empty()) {
        std::vector<Biquad> bands(formants.size());
        for (std::size_t k = 0; k < bands.size(); ++k) bands[k].Set(Biquad::Kind::BandPass, formants[k], formantQ, rate);
        for (auto& s : out) {
            double sum = 0;
            // The bands run in parallel: each one receives the unfiltered sample, which is
            // overwritten only after the sum is complete.
            for (auto& band : bands) sum += band.Process(s);
            s = static_cast<float>(sum);
        }
    }

    if (filter != Filter::None) {
        const auto filterKind = filter == Filter::LowPass    ? Biquad::Kind::LowPass
                                : filter == Filter::HighPass ? Biquad::Kind::HighPass
                                                             : Biquad::Kind::BandPass;
        Biquad biquad;
        for (std::size_t i = 0; i < n; ++i) {
            // Coefficients are refreshed every 16 samples to save work, starting at sample 0 so
            // the filter is set before its first use. Set keeps the filter's state, so the sweep
            // does not click. A cutoff of 200>3200 passes 800 Hz halfway.
            if (i % 16 == 0) {
                const double x = static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(n, 1));
                biquad.Set(filterKind, cutoff.from * std::pow(cutoff.to / cutoff.from, x), q, rate);
            }
            out[i] = static_cast<float>(biquad.Process(out[i]));
        }
    }

    // Smooth random amplitude: cosine interpolation between random levels `rumbleRate` times a second.
    std::vector<double> rumble;
    if (rumbleDepth > 0 && rumbleRate > 0) {
        // Two extra points keep rumble[k + 1] valid up to the last sample: 1.1 s at 8 per second
        // gives 10 points, and k reaches 8 at most.
        const auto points = static_cast<std::size_t>(length * rumbleRate) + 2;
        for (std::size_t k = 0; k < points; ++k) rumble.push_back(random.Unit());
    }

    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double g = amp;
        // Sources that shaped their own events get only 2 ms fades at both ends. For the rest,
        // decay is left out when highDamp is set, because AddTone has already applied it to each
        // partial.
        if (!enveloped) g *= Envelope(t, length, attack, release, decay > 0 && highDamp <= 0 ? decay : 0);
        else g *= SmoothStep(t / 0.002) * SmoothStep((length - t) / 0.002); // guard the ends of the swarm
        // Tremolo only lowers the level and starts at full: a depth of 0.4 swings between 1 and
        // 0.6.
        if (tremDepth > 0) g *= 1.0 - tremDepth * (0.5 - 0.5 * std::cos(kTwoPi * tremRate * t));
        if (!rumble.empty()) {
            const double x = t * rumbleRate;
            const auto k = static_cast<std::size_t>(x);
            const double mix = SmoothStep(x - static_cast<double>(k));
            const double level = rumble[k] + (rumble[k + 1] - rumble[k]) * mix;
            // The gain stays between 1 - rumbleDepth and 1: depth 0.5 at level 0.2 gives 0.6.
            g *= 1.0 - rumbleDepth + rumbleDepth * level;
        }
        out[i] = static_cast<float>(out[i] * g);
    }
    return buffer;
}

} // namespace synth

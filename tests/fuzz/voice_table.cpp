// The voice tables (assets/voices/lines.tsv and effects.tsv): the input is a table file, read by the
// build's table reader as the lines table (three columns) and as the effects table (four), with every
// row's name checked and every effect's recipe parsed, and the first short ones rendered.
#include "FuzzSupport.h"

#include <stdexcept>

#include "synth/Recipe.h"
#include "synth/Table.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    const std::filesystem::path file = fuzz::ScratchDir() / "voice-table" / "table.tsv";
    fuzz::WriteFile(file, data, size);
    // A malformed table or recipe is refused with std::runtime_error, which the generators report.
    try {
        const synth::Table lines = synth::Table::Read(file, 3);
        for (const auto& row : lines.Rows()) (void)synth::IsSafeClipName(row[0]);
    } catch (const std::runtime_error&) {}
    try {
        const synth::Table effects = synth::Table::Read(file, 4);
        int renders = 0;
        for (const auto& row : effects.Rows()) {
            try {
                const auto recipe = synth::Recipe::Parse(row[3]);
                const double seconds = recipe.Length();
                // A few short renders at a low rate keep an input quick (the generators render up to 4 s
                // at 44.1 kHz).
                if (seconds >= 0 && seconds <= 1 && renders++ < 4) (void)recipe.Render(8000, 1).Peak();
            } catch (const std::runtime_error&) {}
        }
    } catch (const std::runtime_error&) {}
    return 0;
}

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/games/penguin/PFData.h"

/// The root of the level file: one entry per level, in level order (entry i is found by position).
struct PFJson {
    std::vector<PFData> PFDatas;
    static void Reflect(eng::FieldList<PFJson>& l);

    /// The file's text: compact, `Level` before `Star`, without the byte-order mark.
    std::string ToText() const;
    /// Parses the file's text (with or without a leading byte-order mark). Absent when the text is not
    /// JSON or `PFDatas` is not a list; a missing or non-numeric member of an entry reads as 0.
    static std::optional<PFJson> FromText(std::string_view text);
};

/*
 * Converts the level records to and from JSON text. ToText writes what FromText reads back, and
 * neither touches the disk. FromText rejects a text whose outline is wrong but tolerates damaged
 * entries, so one bad entry does not lose the others.
 */
#include "game/games/penguin/PFJson.h"

#include <climits>

#include <nlohmann/json.hpp>

void PFJson::Reflect(eng::FieldList<PFJson>& l) { l.Field("PFDatas", &PFJson::PFDatas); }

std::string PFJson::ToText() const {
    // ordered_json keeps the members in the order the file format gives.
    nlohmann::ordered_json root;
    root["PFDatas"] = nlohmann::ordered_json::array();
    for (const PFData& d : PFDatas) {
        nlohmann::ordered_json e;
        e["Level"] = d.Level;
        e["Star"] = d.Star;
        root["PFDatas"].push_back(std::move(e));
    }
    return root.dump();
}

std::optional<PFJson> PFJson::FromText(std::string_view text) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    // The last argument turns exceptions off; bad text yields a discarded value, which is tested
    // next.
    const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto list = doc.find("PFDatas");
    if (list == doc.end() || !list->is_array()) return std::nullopt;
    PFJson out;
    for (const auto& e : *list) {
        PFData d;
        if (e.is_object()) {
            // Integers only, and within int: a damaged number reads as 0 like a missing member.
            auto read = [&e](const char* key) {
                const auto it = e.find(key);
                if (it == e.end() || !it->is_number_integer()) return 0;
                const auto v = it->get<long long>();
                // A stored 3.5, "2" or 3000000000 all read as 0.
                return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int>(v);
            };
            d.Level = read("Level");
            d.Star = read("Star");
        }
        // An entry that is not an object is still added, as zeros, because dropping it would shift
        // each later level to the wrong position.
        out.PFDatas.push_back(d);
    }
    return out;
}

#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/io/Resources.h"

/// Reads JSON text resources into plain records (the members a record's Reflect names, by name).
class ConfigManagerByJson {
public:
    /// The message logged when a resource is missing or is not a JSON object.
    static constexpr const char* kParseError = "JSon解析出错！ConfigManagerByJson/AnalysisJson";

    /// The record read from the text resource at jsonPath. Absent, with the warning "jsonPath
    /// IsNullOrEmpty", for an empty path; absent, with kParseError logged as an error, when the resource
    /// is missing, is not JSON or is not a JSON object. Members the file lacks keep their defaults;
    /// members of another JSON type are left alone.
    template <class T>
    static std::optional<T> AnalysisJson(const std::string& jsonPath) {
        if (jsonPath.empty()) {
            eng::Log::Warning("jsonPath IsNullOrEmpty");
            return std::nullopt;
        }
        std::optional<nlohmann::json> doc = eng::Resources::LoadJson(jsonPath);
        if (!doc || !doc->is_object()) {
            eng::Log::Error(std::string(kParseError) + " " + jsonPath);
            return std::nullopt;
        }
        T out{};
        eng::SerialContext ctx;
        eng::FieldCodec<T>::Read(*doc, out, ctx);
        return out;
    }
};

/*
 * Holds the current language and its text tables as shared static state. SetLanguage picks the
 * text resource, Parse turns its key=value lines into a map, and the lookups answer from that map.
 * Before the first SetLanguage and after Reset the tables are absent, and lookups give nullopt
 * just as for an unknown key.
 */
#include "game/localization/LanguageLocalization.h"

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

bool LanguageLocalization::IsChinese = false;
std::optional<std::map<std::string, std::string>> LanguageLocalization::s_languageDict;
std::optional<std::map<std::string, std::string>> LanguageLocalization::s_subtitleDict;

std::map<std::string, std::string> LanguageLocalization::Parse(std::string_view text) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    // start equals the size when the text ends in a line break; the last record is then empty and
    // is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view record = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!record.empty()) {
            size_t eq = record.find('=');
            if (eq != std::string_view::npos) {
                std::string_view rest = record.substr(eq + 1);
                // The value stops at a second '=': "a=b=c" stores "b" under "a".
                std::string_view value = rest.substr(0, rest.find('='));
                // emplace keeps the first value when a key occurs twice.
                out.emplace(std::string(record.substr(0, eq)), std::string(value));
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

void LanguageLocalization::SetLanguage(const std::string& lang, bool loadSubtitle) {
    // Any name other than "Chinese" selects the English text.
    IsChinese = lang == "Chinese";
    // The old table goes before the load, so a failed load leaves an empty table instead of lines
    // of the previous language.
    s_languageDict.emplace();
    if (auto text = eng::Resources::LoadText(IsChinese ? Chinese : English)) *s_languageDict = Parse(*text);
    // Without loadSubtitle, subtitles loaded earlier stay in place.
    if (loadSubtitle) {
        s_subtitleDict.emplace();
        if (auto text = eng::Resources::LoadText(Subtitle)) *s_subtitleDict = Parse(*text);
    }
}

std::optional<std::string> LanguageLocalization::GetLanguage(const std::string& key) {
    if (!s_languageDict) return std::nullopt;
    auto it = s_languageDict->find(key);
    if (it == s_languageDict->end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> LanguageLocalization::GetSubtitle(const std::string& key) {
    if (!s_subtitleDict) return std::nullopt;
    auto it = s_subtitleDict->find(key);
    if (it == s_subtitleDict->end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<const eng::Sprite> LanguageLocalization::GetSprite(const std::string& name) {
    return eng::Sprite::Load(std::string(SpriteFolder()) + "/" + name);
}

std::shared_ptr<const eng::Sprite> LanguageLocalization::GetImg(const std::string& name) {
    return eng::Sprite::Load(std::string(SpriteFolder()) + "/UI/" + name);
}

void LanguageLocalization::Show(eng::Image& image, std::shared_ptr<const eng::Sprite> sprite) {
    if (!sprite) image.color.a = 0;
    image.SetSprite(std::move(sprite));
}

void LanguageLocalization::Reset() {
    IsChinese = false;
    s_languageDict.reset();
    s_subtitleDict.reset();
}

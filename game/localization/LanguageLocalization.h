#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Image;
class Sprite;
} // namespace eng

/// The run's language, its localized texts and where its localized sprites live.
class LanguageLocalization {
public:
    static constexpr const char* Chinese = "LanguageLocalization/Chinese";
    static constexpr const char* English = "LanguageLocalization/English";
    static constexpr const char* Subtitle = "LanguageLocalization/Subtitle";
    static constexpr const char* CNSprite = "LanguageLocalization/Sprites/CNSprite";
    static constexpr const char* ENGSprite = "LanguageLocalization/Sprites/ENGSprite";
    /// Where the spoken lines of each language live: the Chinese ones in the voice folder of the audio
    /// resources, the English ones beside the English sprites.
    static constexpr const char* CNVoice = "Audio/Voices";
    static constexpr const char* ENGVoice = "LanguageLocalization/Voices/ENGVoice";

    /// The current language; false (English) until a language is set.
    static bool IsChinese;

    /// Makes lang current ("Chinese" means Chinese, anything else English) and loads its text table
    /// (and the subtitle table when loadSubtitle).
    static void SetLanguage(const std::string& lang, bool loadSubtitle);
    /// The localized text of key; absent when the key is missing or no table is loaded.
    static std::optional<std::string> GetLanguage(const std::string& key);
    /// The subtitle of key; absent when missing or never loaded.
    static std::optional<std::string> GetSubtitle(const std::string& key);
    /// The sprite at the language's sprite folder + "/" + name; null when there is none.
    static std::shared_ptr<const eng::Sprite> GetSprite(const std::string& name);
    /// The sprite at the language's sprite folder + "/UI/" + name; null when there is none.
    static std::shared_ptr<const eng::Sprite> GetImg(const std::string& name);
    /// The language's sprite folder.
    static const char* SpriteFolder() { return IsChinese ? CNSprite : ENGSprite; }
    /// The language's folder of spoken lines.
    static const char* VoiceFolder() { return IsChinese ? CNVoice : ENGVoice; }
    /// Puts a localized sprite on an image. An absent sprite makes the image draw nothing (it stays
    /// hit-testable), where an image without any sprite would draw a plain rectangle.
    static void Show(eng::Image& image, std::shared_ptr<const eng::Sprite> sprite);

    /// Reads the table format: records split by line feeds, empty records skipped, key up to the first
    /// "=", text up to the next "=" (the rest dropped, nothing trimmed). A record without "=" is skipped;
    /// a repeated key keeps its first text.
    static std::map<std::string, std::string> Parse(std::string_view text);
    /// Forgets the language and tables (tests).
    static void Reset();

private:
    static std::optional<std::map<std::string, std::string>> s_languageDict;
    static std::optional<std::map<std::string, std::string>> s_subtitleDict;
};

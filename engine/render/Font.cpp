/*
 * Opens font faces at a pixel size, breaks text into lines and draws them into one surface. Fonts
 * come from a process-wide cache that hands out shared pointers. Wrapping cuts each paragraph into
 * units that stay whole and fills lines greedily by measured width. Measuring and rendering a
 * block both go through Wrap, so the surface size fits the lines drawn.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/render/FontFinder.h"

namespace eng {
namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr size_t kMaxOpenFonts = 24;

// The static initialiser runs once, so a failed start is logged once and later calls return false
// without trying again.
bool StartTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

// Fonts by (file, size), least recently used first out.
struct FontCache {
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts;
    std::list<std::pair<std::string, int>> order;
    // Keyed by file alone: after one failed open no new size of that file is tried, though sizes
    // already cached are still served.
    std::map<std::string, bool> failed;
};
FontCache& Cache() {
    static FontCache c;
    return c;
}

// UTF-8 decoding for line breaking: the byte length of the sequence at s[i] and its code point.
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length. A stray continuation byte, or a sequence cut off
    // by the end of the text, counts as one byte, so callers keep moving forward. Example: E4 B8
    // AD has 0xE4 >> 4 == 14, so n is 3 and cp becomes 0x4E2D.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return n;
}

bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line.
bool IsClosing(char32_t c) {
    static const char32_t kClosing[] = {U'，', U'。', U'！', U'？', U'、', U'；', U'：', U'）', U'」', U'』', U'”', U'’', U'》',
                                        U'…',  U'～', U',',  U'.',  U'!',  U'?',  U';',  U':',  U')',  U']',  U'}', U'%'};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

// Units that are never split (unless a unit alone is wider than a line): a word, or one wide
// character with the closing punctuation after it. Each remembers whether a space preceded it.
struct Unit {
    std::string text;
    bool spaceBefore = false;
};

// Spaces are not stored, only flagged on the unit that follows, so a run of them counts as one.
// "中文，ok go" gives "中", "文，", "ok" and "go", the last with spaceBefore set.
std::vector<Unit> Units(std::string_view para) {
    std::vector<Unit> units;
    bool space = false;
    bool inWord = false;
    for (size_t i = 0; i < para.size();) {
        char32_t cp;
        const size_t n = Decode(para, i, cp);
        const std::string_view bytes = para.substr(i, n);
        i += n;
        if (cp == ' ' || cp == '\t' || cp == U'\u3000') {
            space = true;
            inWord = false;
            continue;
        }
        // Closing punctuation joins the unit before it unless a space came between. inWord is left
        // as it was, so "3.5" stays one unit.
        if (IsClosing(cp) && !units.empty() && !space) {
            units.back().text += bytes;
            continue;
        }
        if (IsWide(cp)) {
            units.push_back({std::string(bytes), space});
            inWord = false;
        } else if (inWord && !space) {
            units.back().text += bytes;
        } else {
            units.push_back({std::string(bytes), space});
            inWord = true;
        }
        space = false;
    }
    return units;
}

} // namespace

const std::filesystem::path& Font::DefaultFile() {
    static const std::filesystem::path file = [] {
        std::filesystem::path f = FindChineseFont();
        std::error_code ec;
        if (f.empty() && std::filesystem::exists(kFallbackFont, ec)) f = kFallbackFont;
        if (f.empty()) Log::Error("no font with Chinese glyphs found");
        return f;
    }();
    return file;
}

std::shared_ptr<Font> Font::Get(int pixelSize) { return Open(DefaultFile(), pixelSize); }

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int pixelSize) {
    if (file.empty() || !StartTtf()) return nullptr;
    // Clamped before the key is made, so sizes 1 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 512);
    FontCache& c = Cache();
    const auto key = std::make_pair(file.string(), pixelSize);
    if (auto it = c.fonts.find(key); it != c.fonts.end()) {
        c.order.remove(key);
        c.order.push_back(key);
        return it->second;
    }
    if (c.failed.count(key.first)) return nullptr;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f) {
        Log::Error("cannot open font " + file.string() + ": " + TTF_GetError());
        c.failed[key.first] = true;
        return nullptr;
    }
    auto font = std::make_shared<Font>(f, pixelSize);
    c.fonts[key] = font;
    c.order.push_back(key);
    // The font just added is at the back, so it is not the one dropped.
    while (c.order.size() > kMaxOpenFonts) {
        c.fonts.erase(c.order.front()); // holders keep theirs alive
        c.order.pop_front();
    }
    return font;
}

Font::Font(TTF_Font* font, int pixelSize) : m_font(font), m_pixelSize(pixelSize) {}

Font::~Font() {
    // The static cache lasts until exit, so a font may outlive SDL_ttf, and closing one after
    // TTF_Quit is not allowed.
    if (m_font && TTF_WasInit()) TTF_CloseFont(m_font);
}

int Font::LineHeight() const { return TTF_FontLineSkip(m_font); }
int Font::Height() const { return TTF_FontHeight(m_font); }

int Font::MeasureWidth(std::string_view line) const {
    if (line.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a view into a longer line is not.
    const std::string s(line);
    if (TTF_SizeUTF8(m_font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> Font::Wrap(std::string_view text, float maxWidth) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // Without a width the paragraph is kept as it is, apart from a final '\r'. With one it is
        // rebuilt from units, so runs of spaces shrink to one and those at either end of a line
        // disappear.
        if (maxWidth <= 0) {
            lines.emplace_back(para);
        } else {
            std::string line;
            for (const Unit& u : Units(para)) {
                std::string candidate = line;
                if (!line.empty() && u.spaceBefore) candidate += ' ';
                candidate += u.text;
                if (line.empty() || MeasureWidth(candidate) <= maxWidth) {
                    line = std::move(candidate);
                } else {
                    lines.push_back(std::move(line));
                    line = u.text;
                }
                // A unit wider than a line alone is broken between its characters.
                while (MeasureWidth(line) > maxWidth) {
                    // cut ends the longest prefix that fits. The first character is taken
                    // unmeasured, so even a width below one character makes progress; a single
                    // character that is too wide stays as it is. With letters 10 pixels wide and
                    // maxWidth 35, "abcdefgh" gives "abc" and "def", and "gh" stays in line for
                    // the next unit to join.
                    size_t cut = 0;
                    for (size_t i = 0; i < line.size();) {
                        char32_t cp;
                        const size_t n = Decode(line, i, cp);
                        if (cut > 0 && MeasureWidth(std::string_view(line).substr(0, i + n)) > maxWidth) break;
                        i += n;
                        cut = i;
                    }
                    if (cut == 0 || cut >= line.size()) break;
                    lines.push_back(line.substr(0, cut));
                    line.erase(0, cut);
                }
            }
            // Pushed even when empty, so "a\n\nb" gives three lines and blank lines keep their
            // height.
            lines.push_back(std::move(line));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

Vec2 Font::Measure(std::string_view text, float maxWidth, float lineSpacing) const {
    const auto lines = Wrap(text, maxWidth);
    int w = 0;
    for (const auto& l : lines) w = std::max(w, MeasureWidth(l));
    // The last line adds only its raster height, the ones before it a full line step: three lines
    // with Height 20, LineHeight 24 and spacing 1 make 20 + 24 * 2 = 68.
    const float h = lines.empty() ? 0.0f : Height() + LineHeight() * lineSpacing * static_cast<float>(lines.size() - 1);
    return {static_cast<float>(w), std::ceil(h)};
}

SDL_Surface* Font::Render(std::string_view text, float maxWidth, TextAlignment alignment, float lineSpacing) const {
    if (text.empty()) return nullptr;
    const auto lines = Wrap(text, maxWidth);
    const Vec2 size = Measure(text, maxWidth, lineSpacing);
    // Text of line breaks alone measures 0 wide, so the width is raised to 1 to get a valid
    // surface.
    const int w = std::max(1, static_cast<int>(size.x));
    const int h = std::max(1, static_cast<int>(size.y));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(m_font, lines[i].c_str(), white);
        if (!line) continue;
        // Copies colour and alpha unchanged. Blending onto the cleared surface would darken the
        // partly covered glyph edges.
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        int x = 0;
        if (alignment == TextAlignment::Center) x = (w - line->w) / 2;
        else if (alignment == TextAlignment::Right) x = w - line->w;
        SDL_Rect dst{x, static_cast<int>(std::lround(LineHeight() * lineSpacing * static_cast<float>(i))), line->w, line->h};
        SDL_BlitSurface(line, nullptr, out, &dst);
        SDL_FreeSurface(line);
    }
    return out;
}

} // namespace eng

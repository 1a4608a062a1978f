// Runs the game from its first scene as a player would: the entrance with its intro cartoon (skipped, or
// left to end by itself), the start button, the chore selection and the living room; and takes the
// entrance's pictures in both languages.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace eng::test;

fs::path FreshDir(const std::string& name) { return FreshTempDir("entrance-" + name); }

// Runs the game in dir from its first scene with a committed script; returns the dump.
json PlayFromTheStart(const fs::path& dir, const std::string& script, const std::string& extra = "") {
    return PlayScript(dir, script, "--fixed-dt 0.0166667 " + extra);
}

void ExpectEndsInTheLivingRoomWithTheTidyUpMarksCleared(const json& dump) {
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(dump["scene"], "清洁客厅");
    EXPECT_EQ(MessagesNamed(dump, "ShowMoreGameItem").size(), 1u);
    EXPECT_EQ(dump["prefs"]["叠被子"], 0);
    EXPECT_EQ(dump["prefs"]["整理抽屉"], 0);
    EXPECT_GT(CountLogged(dump, "游戏开始按钮声音"), 0);
    EXPECT_GT(CountLogged(dump, "关卡选择 清洁客厅"), 0);
}

TEST(EntrancePlaythrough, SkippingTheCartoonThenStartAndTheLivingRoomButtonEndsInTheLivingRoom) {
    const fs::path dir = FreshDir("skip");
    const json dump = PlayFromTheStart(dir, "entrance_skip.json");
    ExpectEndsInTheLivingRoomWithTheTidyUpMarksCleared(dump);
    const auto shown = MessagesNamed(dump, "ShowMoreGameItem");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LT(shown[0]["frame"].get<int>(), 30) << "the skip ends the cartoon at once";
    fs::remove_all(dir);
}

TEST(EntrancePlaythrough, TheCartoonEndsByItselfAndSendsTheSameMessage) {
    const fs::path dir = FreshDir("noskip");
    const json dump = PlayFromTheStart(dir, "entrance_no_skip.json");
    ExpectEndsInTheLivingRoomWithTheTidyUpMarksCleared(dump);
    const auto shown = MessagesNamed(dump, "ShowMoreGameItem");
    ASSERT_EQ(shown.size(), 1u);
    const int frame = shown[0]["frame"].get<int>();
    EXPECT_GT(frame, 8 * 60) << "the whole cartoon played";
    EXPECT_LT(frame, 15 * 60);
    fs::remove_all(dir);
}

// The colour at a point of a PNG (x, y from the top-left), as 0xRRGGBB; -1 when unreadable.
long PixelAt(const fs::path& png, int x, int y) {
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) return -1;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(s);
    if (!rgb || x < 0 || y < 0 || x >= rgb->w || y >= rgb->h) {
        if (rgb) SDL_FreeSurface(rgb);
        return -1;
    }
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    SDL_FreeSurface(rgb);
    return static_cast<long>(v);
}

TEST(EntrancePlaythrough, TheScreensArePicturedInBothLanguages) {
    for (const char* lang : {"zh", "en"}) {
        const fs::path dir = FreshDir(std::string("shots-") + lang);
        const json dump = PlayFromTheStart(dir, "entrance_screenshots.json", std::string("--lang ") + lang);
        ASSERT_TRUE(dump.is_object());
        EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
        for (const char* shot : {"cartoon.png", "entrance.png", "selection.png"}) EXPECT_TRUE(fs::exists(dir / shot)) << shot;
        // The language switch's heading picture (1280 x 720 headless): coral in Chinese, blue in English.
        const long c = PixelAt(dir / "entrance.png", 1193, 52);
        ASSERT_GE(c, 0);
        const int r = static_cast<int>(c >> 16 & 255), b = static_cast<int>(c & 255);
        if (std::string(lang) == "zh") EXPECT_GT(r, b + 80) << std::hex << c;
        else EXPECT_GT(b, r + 80) << std::hex << c;
        fs::remove_all(dir);
    }
}

} // namespace

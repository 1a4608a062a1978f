// Every sound, sprite, localized text and sprite, template, armature and clip file that the game's code and
// its scene, template and armature files name must exist (in both languages where it is language-bound).
// The checker itself is pinned on small fixtures, so that a scan that silently finds nothing cannot pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "AssetFolders.h"
#include "AssetReferences.h"

namespace {

namespace fs = std::filesystem;
using namespace assetcheck;

// Folders outside the assets, such as game, demos and tools, are found from here, and Rel()
// shortens reported paths against it.
const fs::path kRoot = kAssets.parent_path();

// The roots are matched by position: assets, generated files, music scores. AssetIndexFixture
// passes its temporary folders in the same order, so a change to the order of Roots must be made
// in both places.
Roots TreeRoots() { return {kAssets, kGen, kRoot / "tools" / "music"}; }

// Extensions are compared exactly, with the dot and in the same case, so ".json" does not match
// "x.JSON". A folder that is not there gives an empty list instead of an exception; callers
// therefore have to check that they found something.
std::vector<fs::path> FilesUnder(const fs::path& dir, std::initializer_list<const char*> exts) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() &&
            std::any_of(exts.begin(), exts.end(), [&](const char* x) { return e.path().extension() == x; }))
            out.push_back(e.path());
    // Directory iteration has no defined order. Sorting keeps the list of missing assets the same
    // from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Forward slashes and a path from the project root, for example "game/x.cpp", which becomes the
// start of a reference's `where`.
std::string Rel(const fs::path& p) { return fs::relative(p, kRoot).generic_string(); }

// One line per reference, sorted, so that lists compare whatever order the scan found them in.
std::string Describe(std::vector<Reference> refs) {
    // The list is taken by value, so the caller's order is untouched. `where` is compared as text,
    // which puts "a.cpp:10" before "a.cpp:2"; that does no harm, because both sides of a
    // comparison are sorted the same way.
    std::sort(refs.begin(), refs.end(), [](const Reference& a, const Reference& b) {
        return std::tie(a.where, a.name, a.kind) < std::tie(b.where, b.name, b.kind);
    });
    // Comparing one string makes a failure readable as plain lines. Duplicates stay in, so a
    // reference found twice differs from one found once.
    std::string s;
    for (const auto& r : refs) s += std::string(KindName(r.kind)) + " \"" + r.name + "\" at " + r.where + "\n";
    return s;
}

// References are gathered first and looked up afterwards, and the problems are collected in
// `missing`, so one run lists them together instead of stopping at the first.
TEST(AssetReferences, EverythingTheCodeAndTheDataNameExists) {
    std::vector<Reference> refs;
    auto code = FilesUnder(kRoot / "game", {".cpp", ".h"});
    for (auto& f : FilesUnder(kRoot / "demos", {".cpp", ".h"})) code.push_back(f);
    for (const auto& f : code) {
        // The relative path goes in as the place name; the scan adds the line to it, as in
        // "a.cpp:3" in the cases below.
        auto r = ScanCode(ReadFile(f), Rel(f));
        refs.insert(refs.end(), r.begin(), r.end());
    }
    // Documents come from four folders: the game's scenes, the demos' scenes, the templates and
    // the armatures. A new folder of such files has to be added here or its names go unchecked.
    std::vector<fs::path> docs = FilesUnder(kAssets / "scenes", {".json"});
    for (auto& f : FilesUnder(kRoot / "demos" / "scenes", {".json"})) docs.push_back(f);
    for (const char* dir : {"templates", "armatures"})
        for (auto& f : FilesUnder(kAssets / dir, {".json"})) docs.push_back(f);
    std::vector<std::string> missing;
    for (const auto& f : docs) {
        // With `false` as the third argument the parser does not throw on bad input but returns a
        // discarded value, which the next line tests for.
        json doc = json::parse(ReadFile(f), nullptr, false);
        if (doc.is_discarded()) {
            // A broken document counts as a problem of its own, and the loop goes on so that the
            // remaining documents are still scanned.
            missing.push_back(Rel(f) + " is not valid JSON");
            continue;
        }
        auto r = ScanDocument(doc, Rel(f));
        refs.insert(refs.end(), r.begin(), r.end());
    }
    // FilesUnder() returns nothing for a folder that has moved, and an empty list has no missing
    // assets. Without these two checks the test would then pass with nothing examined.
    ASSERT_FALSE(code.empty());
    ASSERT_FALSE(docs.empty());

    // One index serves the whole list. Missing() returns no lines for an asset that is there, and
    // may return more than one for a single reference, such as one for each language.
    const AssetIndex index(TreeRoots());
    for (const auto& r : refs)
        for (auto& m : index.Missing(r)) missing.push_back(std::move(m));
    std::string list;
    for (const auto& m : missing) list += "  " + m + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " named asset(s) missing:\n" << list;
    // The count is of references, not of different names: a name used in two files counts twice.
    std::printf("checked %zu asset references in %zu code files and %zu documents\n", refs.size(), code.size(), docs.size());
}

// The text tables: one "key=text" record a line, no carriage returns, no second "=" (the reader would
// drop what follows it), no empty or repeated keys, and the same keys in both languages.
TEST(LocalizationTables, BothLanguagesHoldTheSameCleanRecords) {
    // The inner sets show repeated keys through insert() and keep the keys sorted, which
    // set_difference below relies on.
    std::map<std::string, std::set<std::string>> keys;
    for (const char* lang : {"Chinese", "English"}) {
        const fs::path file = kAssets / "LanguageLocalization" / (std::string(lang) + ".txt");
        // A fatal check, since there is nothing to read or compare when one of the tables is
        // absent.
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        std::istringstream in(ReadFile(file));
        std::string line;
        int n = 0;
        // getline splits at the newline alone, so in a file with CRLF line ends the '\r' stays at
        // the end of `line`, where the first check finds it.
        while (std::getline(in, line)) {
            // Counted before blank lines are skipped, so the number in a message matches the line
            // in the file.
            ++n;
            if (line.empty()) continue;
            const std::string at = std::string(lang) + ".txt:" + std::to_string(n);
            EXPECT_EQ(line.find('\r'), std::string::npos) << at << " has a carriage return";
            // "a=b=c" counts 2 and a line without the sign counts 0; both fail here. The check is
            // not fatal, so the code below still has to cope with such lines.
            EXPECT_EQ(std::count(line.begin(), line.end(), '='), 1) << at << " needs exactly one '=': " << line;
            const std::string key = line.substr(0, line.find('='));
            // The case without '=' is handled apart because npos + 1 wraps round to 0, and
            // substr(0) would then pass the whole line off as the text.
            const std::string text = line.find('=') == std::string::npos ? "" : line.substr(line.find('=') + 1);
            EXPECT_FALSE(key.empty()) << at;
            EXPECT_FALSE(text.empty()) << at << " has no text";
            EXPECT_EQ(key.find_first_of(" \t"), std::string::npos) << at << " key has blanks: \"" << key << "\"";
            // insert() reports false in `second` when the key is already in this language's set.
            EXPECT_TRUE(keys[lang].insert(key).second) << at << " repeats key " << key;
        }
        // Two empty tables would hold the same keys and pass the comparison below.
        EXPECT_FALSE(keys[lang].empty()) << lang;
    }
    std::vector<std::string> onlyZh, onlyEn;
    // Both directions are needed, as a set difference only shows what the first set has extra.
    // With Chinese {a, b} and English {b, c}, onlyZh is {a} and onlyEn is {c}.
    std::set_difference(keys["Chinese"].begin(), keys["Chinese"].end(), keys["English"].begin(), keys["English"].end(),
                        std::back_inserter(onlyZh));
    std::set_difference(keys["English"].begin(), keys["English"].end(), keys["Chinese"].begin(), keys["Chinese"].end(),
                        std::back_inserter(onlyEn));
    EXPECT_TRUE(onlyZh.empty()) << "only in Chinese.txt: " << ::testing::PrintToString(onlyZh);
    EXPECT_TRUE(onlyEn.empty()) << "only in English.txt: " << ::testing::PrintToString(onlyEn);
}

// A localized sprite exists in one language only: the other language shows nothing there.
TEST(LocalizedSprites, BothLanguageFoldersHoldTheSamePictures) {
    // Pictures are compared by path within the language folder and without extension. "UI/退出.png"
    // becomes "UI/退出", so an .svg in one language matches a .png in the other, while the same name
    // in a different subfolder does not.
    std::map<std::string, std::set<std::string>> names;
    for (const char* folder : {"CNSprite", "ENGSprite"}) {
        const fs::path dir = kAssets / "LanguageLocalization" / "Sprites" / folder;
        for (const auto& f : FilesUnder(dir, {".svg", ".png"}))
            names[folder].insert((fs::relative(f, dir).parent_path() / f.stem()).generic_string());
    }
    // If both folders were gone, two empty sets would compare equal; this check rules that out.
    EXPECT_FALSE(names["CNSprite"].empty());
    EXPECT_EQ(names["CNSprite"], names["ENGSprite"]);
}

// ---- the checker ----

struct CodeCase {
    // Printed when the case fails, to tell which one it was.
    const char* what;
    const char* source;
    // May be written in any order, since both sides go through Describe(). An empty list means
    // that the scan must report nothing.
    std::vector<Reference> expected;
};

// The whole result is compared, so a case fails on a name too many as well as on one too few, and
// on a wrong line number.
TEST(AssetReferenceScan, FindsNamesInCodeAndOnlyWhereTheyAreWhole) {
    const std::vector<CodeCase> cases = {
        {"literal argument", "AudioManager::Instance()->PlayEffect(\"按钮\", false);", {{Kind::Effect, "按钮", "a.cpp:1"}}},
        {"every call kind",
         "PlayBGM(\"BGM1\");\nStopEffect(\"扫把\");\nPlayVoice(\"入口1\");\nGetLanguage(\"硬币\");\nGetSprite(\"跳过\");\nGetImg(\"暂停菜单\");",
         {{Kind::Music, "BGM1", "a.cpp:1"},
          {Kind::Effect, "扫把", "a.cpp:2"},
          {Kind::Voice, "入口1", "a.cpp:3"},
          {Kind::LanguageKey, "硬币", "a.cpp:4"},
          {Kind::LocalizedSprite, "跳过", "a.cpp:5"},
          {Kind::LocalizedImg, "暂停菜单", "a.cpp:6"}}},
        {"comments are skipped",
         "// PlayEffect(\"a\", false);\n/* GetLanguage(\"b\")\n PlayBGM(\"c\") */ PlayBGM(\"BGM1\"); // PlayBGM(\"d\")",
         {{Kind::Music, "BGM1", "a.cpp:3"}}},
        {"comment markers inside strings are text",
         "GetLanguage(\"a//b\"); GetLanguage(\"/*\"); PlayBGM(\"x\");",
         {{Kind::LanguageKey, "a//b", "a.cpp:1"}, {Kind::LanguageKey, "/*", "a.cpp:1"}, {Kind::Music, "x", "a.cpp:1"}}},
        {"escaped quotes",
         R"(GetLanguage("say \"hi\""); PlayEffect("b\\", true);)",
         {{Kind::LanguageKey, "say \"hi\"", "a.cpp:1"}, {Kind::Effect, "b\\", "a.cpp:1"}}},
        {"braced list",
         "vm->PlayVoices({\"整理房间1\",\n  \"整理房间2\"});",
         {{Kind::Voice, "整理房间1", "a.cpp:1"}, {Kind::Voice, "整理房间2", "a.cpp:2"}}},
        {"named list in the same file",
         "const std::vector<std::string> kLines = {\"入口1\", \"入口2\"};\nvoid F() { vm->PlayVoices(kLines); }",
         {{Kind::Voice, "入口1", "a.cpp:1"}, {Kind::Voice, "入口2", "a.cpp:1"}}},
        {"run-time names and declarations are left alone",
         "eng::AudioSource* PlayEffect(const std::string& effectName, bool loop);\nPlayEffect(phase.AudioName, false);\n"
         "PlayEffect(\"金币\" + std::to_string(i), false);\nconst std::map<std::string, std::string> kSounds = {{\"硬币\", \"金币2\"}};\nPlayEffect(kSounds, false);",
         {}},
        {"whole sprite and clip paths, not folders or pieces",
         "Sprite::Load(\"Sprites/shared/star\");\nSprite::Load(\"Sprites/shared/\" + name);\nauto p = folder + \"/Sprites/x\";\n"
         "clip = \"Audio/Effect/按钮\"; dir = \"Sprites/shared/\";\nconstexpr const char* kCN = \"LanguageLocalization/Sprites/CNSprite\";",
         {{Kind::SpriteOrFolder, "Sprites/shared/star", "a.cpp:1"},
          {Kind::Sound, "Audio/Effect/按钮", "a.cpp:4"},
          {Kind::SpriteOrFolder, "LanguageLocalization/Sprites/CNSprite", "a.cpp:5"}}},
        {"raw strings and character literals hide nothing",
         "auto s = R\"(PlayEffect(\"x\", false))\"; char q = '\"'; PlayBGM(\"BGM1\");",
         {{Kind::Music, "BGM1", "a.cpp:1"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(ScanCode(c.source, "a.cpp")), Describe(c.expected)) << c.what;
}

TEST(AssetReferenceScan, FindsNamesInScenesTemplatesAndArmatures) {
    // Holds traps beside the real names: an empty AudioName, a "hitEffect" that names an object,
    // and a "clip" of ClipAnimation, which is no sound although the same field of AudioSource is
    // one. None of the three may appear in the expected list.
    const json scene = json::parse(R"({"objects": [
      {"name": "Bin", "id": "bin", "components": [
        {"type": "SpriteRenderer", "sprite": "Sprites/shared/star"},
        {"type": "AudioSource", "clip": "Audio/Effect/按钮"},
        {"type": "FingerTouchControl", "FinishedAudio": "闪亮1", "hitEffect": "bin",
         "phases": [{"AudioName": "抖被子"}, {"AudioName": ""}]},
        {"type": "LevelAnimCtrl", "AudioNames": ["入口1", "入口2"]},
        {"type": "Game_Animations", "TitleKey": "整理房间"},
        {"type": "Armature", "armatureName": "Mascot"},
        {"type": "ClipAnimation", "clipFiles": ["tips_touch"], "clip": "提示移动"}],
       "children": [
        {"name": "Title", "id": "title", "components": [{"type": "Image", "sprite": "LanguageLocalization/Sprites/CNSprite/跳过"}]},
        {"template": "UI/PauseButton", "name": "Pause"}]},
      {"name": "Canvas", "components": [
        {"type": "GameUI", "_img": {"ref": "title"}},
        {"type": "UI_ExitGame", "_imgs": ["Bin/Title", "Nowhere"]}]}]})");
    // `where` gives the file, the object path and the component's field. A list of objects adds an
    // index, as in phases[0].AudioName, while a list of strings does not. A localized image yields
    // the name of the object it points to: the id "title" and the path "Bin/Title" both lead to
    // "Title". "Nowhere" leads to no object and is reported as Unresolved, with its JSON quotes.
    const std::vector<Reference> expected = {
        {Kind::Sprite, "Sprites/shared/star", "s.json: Bin SpriteRenderer.sprite"},
        {Kind::Sound, "Audio/Effect/按钮", "s.json: Bin AudioSource.clip"},
        {Kind::Sound, "闪亮1", "s.json: Bin FingerTouchControl.FinishedAudio"},
        {Kind::Sound, "抖被子", "s.json: Bin FingerTouchControl.phases[0].AudioName"},
        {Kind::Sound, "入口1", "s.json: Bin LevelAnimCtrl.AudioNames"},
        {Kind::Sound, "入口2", "s.json: Bin LevelAnimCtrl.AudioNames"},
        {Kind::LanguageKey, "整理房间", "s.json: Bin Game_Animations.TitleKey"},
        {Kind::Armature, "Mascot", "s.json: Bin Armature.armatureName"},
        {Kind::ClipFile, "tips_touch", "s.json: Bin ClipAnimation.clipFiles"},
        {Kind::Sprite, "LanguageLocalization/Sprites/CNSprite/跳过", "s.json: Bin/Title Image.sprite"},
        {Kind::Template, "UI/PauseButton", "s.json: Bin/Pause.template"},
        {Kind::LocalizedImg, "Title", "s.json: Canvas GameUI._img"},
        {Kind::LocalizedImg, "Title", "s.json: Canvas UI_ExitGame._imgs"},
        {Kind::Unresolved, "\"Nowhere\"", "s.json: Canvas UI_ExitGame._imgs"},
    };
    EXPECT_EQ(Describe(ScanDocument(scene, "s.json")), Describe(expected));
}

// A small assets tree with one of each kind: what is there passes, what is not is listed with where it
// was named, per language where the asset is language-bound.
class AssetIndexFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = fs::temp_directory_path() / ("asset-refs-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left; a folder that does not exist
        // is no error.
        fs::remove_all(m_dir);
        // The comment line and the header come before the one effect, so the index has to get past
        // both to find 按钮.
        Write("assets/voices/effects.tsv", "# effects\nname\tpeak\tdescription\trecipe\n按钮\t-6\tpop\ttone\n");
        Write("assets/voices/lines.tsv", "name\tchinese\tenglish\n入口1\t你好\tHello\n");
        // An empty file is enough here: the score's name alone makes BGM1 known.
        Write("tools/music/BGM1.score", "");
        // This effect is in no table. It passes because a generated clip of that name exists, the
        // second way for an effect to count as present.
        Write("gen/Audio/Effect/刷马桶.wav", "");
        // The folder is "sprites" on disk but "Sprites/" in the names, so the lookup has to
        // translate the prefix.
        Write("assets/sprites/shared/star.svg", "<svg/>");
        // 蜡笔 is left out of the English table on purpose, to get a message that names one
        // language.
        Write("assets/LanguageLocalization/Chinese.txt", "硬币=硬币\n蜡笔=蜡笔\n");
        Write("assets/LanguageLocalization/English.txt", "硬币=Coin\n");
        Write("assets/LanguageLocalization/Sprites/CNSprite/跳过.svg", "<svg/>");
        Write("assets/LanguageLocalization/Sprites/ENGSprite/跳过.svg", "<svg/>");
        // 暂停 has no English picture, which gives the sprite counterpart of the one-sided key
        // above.
        Write("assets/LanguageLocalization/Sprites/CNSprite/暂停.svg", "<svg/>");
        // Lies in the UI subfolder, where LocalizedImg looks. 跳过 lies outside it and so passes as
        // a LocalizedSprite but fails as a LocalizedImg.
        Write("assets/LanguageLocalization/Sprites/CNSprite/UI/退出.png", "");
        Write("assets/LanguageLocalization/Sprites/ENGSprite/UI/退出.png", "");
        Write("assets/templates/UI/PauseButton.json", "{}");
        Write("assets/armatures/Mascot.json", "{}");
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((m_dir / rel).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before an index reads it.
        std::ofstream(m_dir / rel) << text;
    }
    fs::path m_dir;
};

TEST_F(AssetIndexFixture, ListsWhatIsMissingAndWhere) {
    // Same order of roots as in TreeRoots().
    const AssetIndex index({m_dir / "assets", m_dir / "gen", m_dir / "tools" / "music"});
    struct Case {
        Reference ref;
        // The exact messages in order; empty when the asset must be found.
        std::vector<std::string> missing;
    };
    // The kind decides where a name is looked up. 入口1 is a voice line, so it fails as an Effect
    // but passes as a Sound, which accepts effects, lines and music. A Sound with a folder must
    // also fit that folder: 按钮 is found under Audio/Effect and not under Audio/Voices.
    // LocalizedImg 跳过 gives two lines, one for each language folder.
    const std::vector<Case> cases = {
        {{Kind::Effect, "按钮", "a.cpp:1"}, {}},
        {{Kind::Effect, "刷马桶", "a.cpp:1"}, {}},
        {{Kind::Effect, "入口1", "a.cpp:2"}, {"effect \"入口1\": not in voices/effects.tsv (named at a.cpp:2)"}},
        {{Kind::Voice, "入口1", "a.cpp:1"}, {}},
        {{Kind::Music, "BGM1", "a.cpp:1"}, {}},
        {{Kind::Music, "BGM2", "a.cpp:3"}, {"music \"BGM2\": no tools/music/BGM2.score or Audio/BGM clip (named at a.cpp:3)"}},
        {{Kind::Sound, "Audio/Effect/按钮", "s.json: X"}, {}},
        {{Kind::Sound, "Audio/Voices/按钮", "s.json: X"},
         {"sound \"Audio/Voices/按钮\": no such effect, voice line or music (named at s.json: X)"}},
        {{Kind::Sound, "入口1", "s.json: X"}, {}},
        {{Kind::Sound, "LanguageLocalization/Voices/ENGVoice/入口1", "s.json: X"}, {}},
        {{Kind::Sound, "LanguageLocalization/Voices/ENGVoice/入口9", "s.json: X"},
         {"sound \"LanguageLocalization/Voices/ENGVoice/入口9\": no such effect, voice line or music (named at s.json: X)"}},
        {{Kind::Sprite, "Sprites/shared/star", "s.json: X"}, {}},
        {{Kind::Sprite, "Sprites/shared/moon", "s.json: X"},
         {"sprite \"Sprites/shared/moon\": no .svg or .png (named at s.json: X)"}},
        {{Kind::Sprite, "Sprites/../assets/sprites/shared/star", "s.json: X"},
         {"sprite \"Sprites/../assets/sprites/shared/star\": no .svg or .png (named at s.json: X)"}},
        {{Kind::SpriteOrFolder, "Sprites/shared/star", "a.cpp:1"}, {}},
        {{Kind::SpriteOrFolder, "LanguageLocalization/Sprites/CNSprite", "a.cpp:1"}, {}},
        {{Kind::SpriteOrFolder, "Sprites/sharde", "a.cpp:6"},
         {"sprite path \"Sprites/sharde\": no .svg or .png, nor such a folder (named at a.cpp:6)"}},
        {{Kind::LocalizedSprite, "跳过", "a.cpp:1"}, {}},
        {{Kind::LocalizedSprite, "暂停", "a.cpp:4"},
         {"localized sprite \"暂停\": not in LanguageLocalization/Sprites/ENGSprite (named at a.cpp:4)"}},
        {{Kind::LocalizedImg, "退出", "a.cpp:1"}, {}},
        {{Kind::LocalizedImg, "跳过", "a.cpp:1"},
         {"localized UI sprite \"跳过\": not in LanguageLocalization/Sprites/CNSprite/UI (named at a.cpp:1)",
          "localized UI sprite \"跳过\": not in LanguageLocalization/Sprites/ENGSprite/UI (named at a.cpp:1)"}},
        {{Kind::LanguageKey, "硬币", "a.cpp:1"}, {}},
        {{Kind::LanguageKey, "蜡笔", "a.cpp:5"},
         {"localization key \"蜡笔\": not in LanguageLocalization/English.txt (named at a.cpp:5)"}},
        {{Kind::Template, "UI/PauseButton", "s.json: X"}, {}},
        {{Kind::Template, "UI/Missing", "s.json: X"},
         {"template \"UI/Missing\": no templates/UI/Missing.json (named at s.json: X)"}},
        {{Kind::Armature, "Mascot", "s.json: X"}, {}},
        {{Kind::Armature, "Nobody", "s.json: X"}, {"armature \"Nobody\": no armatures/Nobody.json (named at s.json: X)"}},
        {{Kind::ClipFile, "tips", "s.json: X"}, {"clip file \"tips\": no clips/tips.json (named at s.json: X)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(index.Missing(c.ref), c.missing) << KindName(c.ref.kind) << " " << c.ref.name;
}

} // namespace

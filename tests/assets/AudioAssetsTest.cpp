// Checks the audio generated at build time (effects, music, spoken lines) by reading every clip back, and
// checks that the voice script re-speaks only what changed and refuses names that are not plain file names.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetFolders.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

// The script is started with a temporary folder as its working directory, so this path must not
// depend on the directory the tests were started from.
const fs::path kVoiceScript = kAssets.parent_path() / "tools" / "voices.sh";

// Clips the game plays by a fixed name; the tables must keep them.
const std::vector<std::string> kMusicNames = {"BGM1", "PFBGN1"};
// Compared with effects.tsv in one direction: each name here must be in the table, while the table
// may hold more. When an effect is renamed, this list and the table have to change together.
const std::vector<std::string> kEffectsPlayedByName = {
    "按钮",    "按钮3",     "点击",      "点击音效",  "点击音效1", "点击音效2",  "点击音效3", "点击场景",   "移动",     "抖被子",
    "叠衣服1", "叠衣服3",   "扫把",      "扫把2",     "刷马桶",    "喷雾调整前", "冲水",      "倒水调整前", "洗衣",     "门打开",
    "闪亮1",   "大宝笑声",  "投篮声2",   "欢呼声",    "打到篮筐",  "通用动作1",  "雷电1",     "结冰1",      "反弹1",    "触发",
    "到达",    "error",     "win",       "PM时间到",  "炸弹",      "胜利",       "太阳",      "游戏结束",   "企鹅死",   "企鹅",
    "金币2",   "其他物品1", "其他物品2", "其他物品3", "垃圾纸巾",  "垃圾瓶子",   "晕倒",      "打中地鼠",   "金属碰撞", "墙破碎"};
// The same one-way rule against lines.tsv. The names are matched byte for byte, so full-width
// punctuation such as the comma in 点击屏幕改变球的位置，避开障碍物 has to be kept as it is.
const std::vector<std::string> kLinesSpokenByName = {"入口_大家好",
                                                     "入口1",
                                                     "入口2",
                                                     "入口3",
                                                     "整理房间1",
                                                     "整理房间2",
                                                     "整理房间3",
                                                     "清洁客厅1",
                                                     "清洁客厅2",
                                                     "清洁客厅3",
                                                     "晾洗衣服1",
                                                     "晾洗衣服2",
                                                     "晾洗衣服3",
                                                     "烫叠衣服1",
                                                     "烫叠衣服2",
                                                     "烫叠衣服3",
                                                     "清洁厕所1",
                                                     "清洁厕所2",
                                                     "清洁厕所3",
                                                     "点击屏幕改变球的位置，避开障碍物",
                                                     "收集金币可以购买道具哦",
                                                     "无敌道具",
                                                     "减速道具",
                                                     "保护罩",
                                                     "累计路程解锁新的皮球",
                                                     "拖动手指移动箱子",
                                                     "跷跷板，物品掉落在跷跷板上可以产生不同的效果哦",
                                                     "炸弹可以炸开旁边所有的物品",
                                                     "双击箱子放到合适的位置",
                                                     "利用箱子和其他物体的掩护避开太阳伤害",
                                                     "点击这里还有好玩的游戏哦",
                                                     "点击这里还有更多好玩的",
                                                     "可以给我们五个星星支持吗"};

// -60 dBFS in 16-bit samples.
constexpr int kSilence = 33;

// Filled by ReadWav(). The measures below treat `samples` as a single channel, which is why
// ExpectCleanClip() also checks for mono.
struct Clip {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;

    // 44100 samples at a rate of 22050 give 2 s. A clip that was not read has rate 0 and counts as
    // 0 s instead of dividing by zero.
    double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }

    double PeakDb() const {
        int peak = 0;
        // The absolute value is taken as an int because -32768 has no positive counterpart in 16
        // bits.
        for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Full scale is 0 dB, and a peak of 16384 is half of it, about -6 dB. Silence gets -200,
        // as the logarithm of 0 is minus infinity.
        return peak == 0 ? -200.0 : 20.0 * std::log10(peak / 32768.0);
    }

    // Largest absolute sample among the first (or last) `seconds`.
    int EdgePeak(double seconds, bool atEnd) const {
        // The count is rounded down: 5 ms at 22050 is 110.25, so 110 samples. The limit to the
        // clip's size keeps a very short clip from being read past its end, and an empty one gives
        // a peak of 0.
        const auto n = std::min(samples.size(), static_cast<std::size_t>(seconds * rate));
        int peak = 0;
        // With `atEnd` the index runs backwards from the last sample, so the same loop serves both
        // ends.
        for (std::size_t i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[atEnd ? samples.size() - 1 - i : i])));
        return peak;
    }

    // Level of the samples from `from` on, averaged over `count`. A window that reaches past the
    // end is still divided by the full count, so the part that is not there weighs as silence.
    double RmsDb(std::size_t from, std::size_t count) const {
        double sum = 0;
        for (std::size_t i = from; i < from + count && i < samples.size(); ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        // At least 1 is used as the divisor, so a count of 0 gives 0 and not NaN. A steady level
        // of about 328 is 0.01 of full scale, or roughly -40 dB.
        const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(count, 1))) / 32768.0;
        return rms <= 0 ? -200.0 : 20.0 * std::log10(rms);
    }
};

// Little-endian, as RIFF stores its numbers: the bytes 44 AC 00 00 give 44100. The casts to
// unsigned char matter, because a negative char would be sign-extended and fill the upper bits.
// The caller must make sure that four bytes are there.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Yields 0 to 65535. Samples are signed, so ReadWav() casts the result: the bytes FF FF become -1.
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// A file that cannot be opened reads as an empty string, so two missing files would compare equal.
// Callers that compare contents have to establish first that a file exists.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Parses a RIFF WAVE file of PCM samples; returns an empty string or what is wrong with it.
std::string ReadWav(const fs::path& path, Clip& clip) {
    // Told apart from a damaged file, so the failure shows whether the clip was not made or was
    // made wrongly.
    if (!fs::is_regular_file(path)) return "missing";
    const std::string b = ReadBytes(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return "not a RIFF WAVE file";
    bool haveFormat = false;
    // The first chunk follows the 12-byte header: "RIFF", a size that is not checked here, and
    // "WAVE".
    std::size_t at = 12;
    // A chunk header takes 8 bytes, a name and a size. Fewer bytes left over at the end finish the
    // loop.
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        // The size comes from the file itself, so it is checked against the real length before
        // anything in the body is read.
        if (body + size > b.size()) return "chunk '" + id + "' runs past the end of the file";
        if (id == "fmt ") {
            // The last field used, the bit depth, lies at bytes 14 and 15, hence at least 16
            // bytes. Format code 1 stands for plain PCM.
            if (size < 16 || U16(b, body) != 1) return "not PCM";
            clip.channels = U16(b, body + 2);
            clip.rate = static_cast<int>(U32(b, body + 4));
            clip.bits = U16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // The samples cannot be interpreted before the format is known, so a file with its
            // chunks the other way round is refused.
            if (!haveFormat) return "data before fmt";
            if (clip.bits != 16) return "not 16-bit";
            // An odd byte at the end of the data is dropped by the division.
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<std::int16_t>(U16(b, body + 2 * i));
            // Reading ends with the first data chunk; what follows it in the file is not looked
            // at.
            return "";
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size: a chunk of
        // 5 bytes takes up 6. Without the last term, an odd-sized chunk would put each later
        // header one byte off.
        at = body + size + (size & 1);
    }
    return "no data chunk";
}

struct TableRows {
    std::vector<std::vector<std::string>> rows;
    // Empty when the file could be opened, which says nothing about whether it has rows.
    std::string error;
};

// Rows of a tab-separated table after its header; '#' lines and empty lines are skipped.
TableRows ReadTable(const fs::path& path) {
    TableRows table;
    std::ifstream in(path);
    if (!in) {
        table.error = "cannot read " + path.string();
        return table;
    }
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // Removes the '\r' of a CRLF file, which would otherwise become part of the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Done before the header test, so comments may stand above the header. It also means that
        // a name starting with '#' would make its row vanish.
        if (line.empty() || line[0] == '#') continue;
        // The first line left is taken as the header whatever it says; a table without one would
        // lose its first row.
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream stream(line);
        std::string cell;
        while (std::getline(stream, cell, '\t')) cells.push_back(cell);
        // An empty cell between two tabs is kept, but nothing is stored after a trailing tab:
        // "a\tb\t" gives two cells. Such a row shows up as a wrong column count in the table test.
        table.rows.push_back(cells);
    }
    return table;
}

// One name per row in table order, repeats included, so the tests can still notice them.
std::vector<std::string> FirstColumn(const TableRows& table) {
    std::vector<std::string> names;
    for (const auto& row : table.rows) names.push_back(row.empty() ? "" : row[0]);
    return names;
}

// Reads the table anew at each call and passes on the names alone. The text in `error` is lost
// here; RowsAreCompleteAndNamesArePlainFileNames is the test that reports it.
std::vector<std::string> EffectNames() { return FirstColumn(ReadTable(kAssets / "voices" / "effects.tsv")); }
std::vector<std::string> LineNames() { return FirstColumn(ReadTable(kAssets / "voices" / "lines.tsv")); }

// Every clip the game loads must be a short, clean, mono 16-bit PCM file.
void ExpectCleanClip(const fs::path& path, double minSeconds, double maxSeconds, Clip* out = nullptr) {
    SCOPED_TRACE(path.string());
    Clip clip;
    const std::string error = ReadWav(path, clip);
    // Ends this helper only, not the test that called it. In that case `out` is left as it was.
    ASSERT_EQ(error, "");
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.bits, 16);
    EXPECT_TRUE(clip.rate == 22050 || clip.rate == 44100) << clip.rate;
    EXPECT_GE(clip.Seconds(), minSeconds);
    EXPECT_LE(clip.Seconds(), maxSeconds);
    // Together with the next line this allows peaks from about 3277 to 29204 of 32768, leaving
    // some headroom below full scale.
    EXPECT_LT(clip.PeakDb(), -1.0);
    EXPECT_GT(clip.PeakDb(), -20.0) << "hardly audible";
    // A clip that starts or stops at a level well off zero is heard as a click. kSilence is 32768
    // × 0.001, about 32.8, rounded up, so the samples here may reach 32.
    EXPECT_LT(clip.EdgePeak(0.005, false), kSilence) << "the first 5 ms are not silent";
    EXPECT_LT(clip.EdgePeak(0.005, true), kSilence) << "the last 5 ms are not silent";
    // Moved out last, since the checks above still need the samples. The caller gets the clip even
    // when some of those checks failed.
    if (out) *out = std::move(clip);
}

TEST(AudioTables, RowsAreCompleteAndNamesArePlainFileNames) {
    struct Case {
        const char* file;
        std::size_t columns;
    };
    // A line has a name and its text in two languages; an effect has four cells.
    for (const Case& c : {Case{"lines.tsv", 3}, Case{"effects.tsv", 4}}) {
        SCOPED_TRACE(c.file);
        const auto table = ReadTable(kAssets / "voices" / c.file);
        ASSERT_EQ(table.error, "");
        ASSERT_FALSE(table.rows.empty());
        std::set<std::string> seen;
        for (const auto& row : table.rows) {
            // Fatal, so that the code below can rely on row[0] being there.
            ASSERT_EQ(row.size(), c.columns) << (row.empty() ? "" : row[0]);
            for (const auto& cell : row) EXPECT_FALSE(cell.empty()) << row[0];
            const std::string& name = row[0];
            EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
            // The name plus ".wav" becomes a file name. A slash would place the clip in another
            // folder, and a leading dot would hide it or begin "..".
            EXPECT_EQ(name.find('/'), std::string::npos) << name;
            EXPECT_NE(name[0], '.') << name;
        }
    }
}

TEST(AudioTables, MusicEffectsAndVoicesNeverShareAName) {
    // One clip cache serves all three kinds, so a shared name would play the wrong clip.
    std::map<std::string, std::string> kindOf;
    // Music goes in first. emplace() then refuses a name that is already there and leaves the
    // earlier kind in place, which is what the message shows. A name repeated within one table
    // fails here too.
    for (const auto& name : kMusicNames) kindOf[name] = "music";
    for (const auto& name : EffectNames())
        EXPECT_TRUE(kindOf.emplace(name, "effect").second) << name << " is also " << kindOf[name];
    for (const auto& name : LineNames()) EXPECT_TRUE(kindOf.emplace(name, "voice").second) << name << " is also " << kindOf[name];
}

// Both lookups run one way, from the fixed names to the tables, so extra rows in a table are fine.
TEST(AudioTables, EveryClipTheGamePlaysByNameIsListed) {
    const auto effects = EffectNames();
    const auto lines = LineNames();
    for (const auto& name : kEffectsPlayedByName)
        EXPECT_NE(std::find(effects.begin(), effects.end(), name), effects.end()) << "effect " << name;
    for (const auto& name : kLinesSpokenByName)
        EXPECT_NE(std::find(lines.begin(), lines.end(), name), lines.end()) << "line " << name;
}

TEST(GeneratedAudio, EffectsAreShortCleanAndDistinct) {
    // Keyed by the complete samples, so two effects clash only when they are equal sample for
    // sample; a small difference in level makes them distinct.
    std::map<std::vector<std::int16_t>, std::string> bySound;
    for (const auto& name : EffectNames()) {
        Clip clip;
        ExpectCleanClip(kGen / "Audio" / "Effect" / (name + ".wav"), 0.05, 4.0, &clip);
        // When the samples are already present, `it` points to the earlier entry, and the message
        // can name both effects.
        const auto [it, fresh] = bySound.emplace(clip.samples, name);
        EXPECT_TRUE(fresh) << name << " sounds exactly like " << it->second;
    }
}

TEST(GeneratedAudio, EveryLineIsSpokenInBothLanguagesUnderTenSeconds) {
    const auto names = LineNames();
    // Chinese clips lie in Audio/Voices and English ones under ENGVoice. Audio/Voice, without the
    // s, must hold a byte-for-byte copy of each Chinese clip.
    const fs::path chinese = kGen / "Audio" / "Voices";
    const fs::path english = kGen / "LanguageLocalization" / "Voices" / "ENGVoice";
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const fs::path zh = chinese / (name + ".wav");
        const fs::path en = english / (name + ".wav");
        ExpectCleanClip(zh, 0.2, 10.0);
        ExpectCleanClip(en, 0.2, 10.0);
        EXPECT_EQ(ReadBytes(kGen / "Audio" / "Voice" / (name + ".wav")), ReadBytes(zh));
        EXPECT_NE(ReadBytes(en), ReadBytes(zh)) << "the English clip is a recording of its own";
    }
    // Each voice folder is loaded whole, so nothing but the table's lines may be in it.
    const std::set<std::string> listed(names.begin(), names.end());
    for (const fs::path& folder : {chinese, english})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_TRUE(listed.count(entry.path().stem().string())) << "stale " << entry.path();
}

TEST(GeneratedAudio, MusicLastsOneToOneAndAHalfMinutesWithoutGaps) {
    for (const auto& name : kMusicNames) {
        Clip clip;
        ExpectCleanClip(kGen / "Audio" / "BGM" / (name + ".wav"), 60.0, 90.0, &clip);
        // A part that stops early or a section left empty shows as a quiet stretch.
        const auto window = static_cast<std::size_t>(clip.rate * 4);
        for (std::size_t from = 0; from + window <= clip.samples.size(); from += window)
            EXPECT_GT(clip.RmsDb(from, window), -40.0) << name << " is nearly silent from " << from / clip.rate << " s";
    }
}

// Runs the voice script in `dir` with an argument vector (no shell) and its output sent to `log`; returns
// the exit status.
int RunVoiceScript(const std::vector<std::string>& args, const fs::path& dir, const fs::path& log) {
    std::vector<std::string> argv = {"bash", kVoiceScript.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const int pid = eng::test::SpawnProcess(argv, dir, log);
    // Nothing was started, so there is no process to wait for.
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 also stands for a script ended by a signal. It cannot be mistaken for an exit status,
    // which lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test runs for both speakers: zh speaks the Chinese column (and copies every clip), en the English one.
class VoiceScript : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // For a parameterized test the name contains a slash, such as "…/0", so this is a nested
        // path and needs create_directories() below. The index in it also keeps the two speakers
        // apart.
        m_dir = fs::temp_directory_path() / ("lh-voices-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Adds the header itself; `rows` must bring its own tabs and line ends. An earlier table is
    // overwritten, which is how a test changes lines between two runs.
    void WriteTable(const std::string& rows) { std::ofstream(m_dir / "lines.tsv") << "name\tchinese\tenglish\n" << rows; }
    // The parameter is a C string, so it is converted first; a plain == would compare pointers.
    bool Chinese() const { return std::string(GetParam()) == "zh"; }
    // The arguments are the language, the table, the clip folder and the place for the hashes. The
    // latter two stay in m_dir between the runs of one test, so the second run can tell what has
    // changed.
    int Run() {
        std::vector<std::string> args = {GetParam(), (m_dir / "lines.tsv").string(), (m_dir / "Audio" / "Voices").string(),
                                         (m_dir / "hashes").string()};
        // The fifth argument is the folder for the copies; the English speaker is run without it.
        if (Chinese()) args.push_back((m_dir / "Audio" / "Voice").string());
        return RunVoiceScript(args, m_dir, m_dir / "log.txt");
    }
    std::string Log() { return ReadBytes(m_dir / "log.txt"); }
    fs::path Clip(const std::string& name) { return m_dir / "Audio" / "Voices" / (name + ".wav"); }
    fs::path Copy(const std::string& name) { return m_dir / "Audio" / "Voice" / (name + ".wav"); }

    fs::path m_dir;
};

TEST_P(VoiceScript, SpeaksOnlyChangedLinesAndRemovesDroppedOnes) {
    // Each row changes only in the column of the other language first: nothing is spoken again.
    WriteTable("甲\t你好。\thello\n乙\t再见。\tbye\n");
    // Fatal, because the later steps compare with the clips made by this run.
    ASSERT_EQ(Run(), 0) << Log();
    ASSERT_TRUE(fs::exists(Clip("甲")));
    ASSERT_TRUE(fs::exists(Clip("乙")));
    // The copy must be there for zh and must be absent for en, so one comparison covers both.
    EXPECT_EQ(fs::exists(Copy("甲")), Chinese()) << "only the Chinese clips are copied";
    const std::string firstB = ReadBytes(Clip("乙"));

    // Mark the first clip: if the script spoke it again, the mark would be gone.
    { std::ofstream(Clip("甲"), std::ios::app) << "mark"; }
    // Row 甲 changes only in the column that this speaker does not read: "hello again" for zh,
    // "你好吗？" for en. Row 乙 changes in both columns and has to be spoken again.
    WriteTable(Chinese() ? "甲\t你好。\thello again\n乙\t明天见。\tsee you\n" : "甲\t你好吗？\thello\n乙\t明天见。\tsee you\n");
    ASSERT_EQ(Run(), 0) << Log();
    const std::string a = ReadBytes(Clip("甲"));
    // The mark is the last four bytes of the file and survives only if the script left the clip
    // alone.
    EXPECT_EQ(a.substr(a.size() - 4), "mark") << "an unchanged line was spoken again";
    EXPECT_NE(ReadBytes(Clip("乙")), firstB) << "a changed line was not spoken again";

    // 甲 is gone from the table while 乙 is unchanged: the first clip must go, together with its
    // copy for zh, and the second must stay.
    WriteTable("乙\t明天见。\tsee you\n");
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_FALSE(fs::exists(Clip("甲")));
    EXPECT_FALSE(fs::exists(Copy("甲")));
    EXPECT_TRUE(fs::exists(Clip("乙")));
}

TEST_P(VoiceScript, RefusesNamesThatAreNotPlainFileNamesDuplicatesAndRowsWithoutText) {
    // In order: a step up to the parent folder, a subfolder, a hidden file, a repeated name,
    // blanks in place of text, and a row without its English cell.
    for (const std::string rows : {"../逃出\t你好。\thi\n", "子/目录\t你好。\thi\n", ".隐藏\t你好。\thi\n",
                                   "同名\t你好。\thi\n同名\t再见。\tbye\n", "空白\t \t \n", "缺列\t你好。\n"}) {
        SCOPED_TRACE(rows);
        WriteTable(rows);
        // This row is complete for zh, which does not read the English column, so the outcome
        // depends on the speaker.
        const bool noEnglishColumn = rows.starts_with("缺列");
        if (noEnglishColumn && Chinese()) {
            EXPECT_EQ(Run(), 0) << "the Chinese speaker needs only its own column; " << Log();
            continue;
        }
        // Exit status 1 means a refused table; an unknown language gives 2, as the last test
        // shows.
        EXPECT_EQ(Run(), 1) << Log();
        // "../逃出" counted from Audio/Voices would end up exactly here.
        EXPECT_FALSE(fs::exists(m_dir / "Audio" / "逃出.wav"));
        EXPECT_FALSE(fs::exists(m_dir / "Audio" / "Voices" / "子"));
        EXPECT_NE(Log().find("voices.sh: "), std::string::npos) << "the run says why";
    }
}

TEST_P(VoiceScript, TextReachesTheSpeakerVerbatimAndNeverAShell) {
    // Shell and Scheme syntax in a line is spoken (or skipped) as text; it must not run. The script runs
    // in m_dir.
    WriteTable("危险\t$(touch ran) `touch ran`; 你好\t$(touch ran) `touch ran`; \"))) (system \"touch ran\") hi\n");
    EXPECT_EQ(Run(), 0) << Log();
    // The script works in m_dir, so a `touch ran` that was carried out would leave its file at
    // this spot.
    EXPECT_FALSE(fs::exists(m_dir / "ran"));
    // The odd text must not make the script give up either: the clip is still made.
    EXPECT_TRUE(fs::exists(Clip("危险")));
}

TEST(VoiceScriptArguments, AnUnknownLanguageIsRefused) {
    const fs::path dir = eng::test::FreshTempDir("voices-lang");
    std::ofstream(dir / "lines.tsv") << "name\tchinese\tenglish\n甲\t你好。\thello\n";
    // The rest of the arguments are in order, so the status comes from the language alone. The
    // missing output folder then shows that the script stopped before creating it.
    EXPECT_EQ(
        RunVoiceScript({"fr", (dir / "lines.tsv").string(), (dir / "out").string(), (dir / "h").string()}, dir, dir / "log.txt"),
        2);
    EXPECT_FALSE(fs::exists(dir / "out"));
    fs::remove_all(dir);
}

// The values are handed to the script as its first argument. Without this line the TEST_P tests
// above would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Languages, VoiceScript, ::testing::Values("zh", "en"));

} // namespace

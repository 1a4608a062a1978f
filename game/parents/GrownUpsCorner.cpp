/*
 * Builds the grown-ups' panel and keeps it in step with the stored data. Ask puts the parental
 * gate in front; a pass calls Show, which makes one overlay, has Build lay out the fixed parts
 * once and Refresh fill in the changing ones: the minutes chart, the finished list and the colours
 * of the limit buttons. The data lives in PlayTime and Statistics, so SetLimit and ClearHistory
 * write there first and then call Refresh. Close saves the count and destroys the overlay.
 */
#include "game/parents/GrownUpsCorner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/audio/AudioManager.h"
#include "game/parents/ParentsUi.h"
#include "game/parents/PlayTime.h"
#include "game/promotion/ParentalGate.h"

ENG_REGISTER(GrownUpsCorner);

namespace {

using eng::Vec2;

// The panel and its two halves, canvas units about the screen's centre.
constexpr Vec2 kPanel{1720, 980};
constexpr float kPanelY = -30;
constexpr float kChartX = -430, kListX = 400;
constexpr float kHeadingY = 278;
constexpr float kChartBottom = -110; // of the bars, inside the panel
constexpr float kColumn = 110;       // between the bars' centres
constexpr float kBarWidth = 72;
constexpr float kRowY = -275; // the reminder's and the clear button's row
constexpr float kLimitSize = 170;

// The three pictures of a bar: its body, stretched over the bar's height, and its two round ends, at their
// own size over it (a stretched picture would bend the ends, and a sliced one seams at some scales).
struct BarPictures {
    const char* body;
    const char* top;
    const char* bottom;
};
constexpr BarPictures kDayBar{"Sprites/parents/bar_body", "Sprites/parents/bar_top", "Sprites/parents/bar_bottom"};
constexpr BarPictures kTodayBar{"Sprites/parents/bar_today_body", "Sprites/parents/bar_today_top",
                                "Sprites/parents/bar_today_bottom"};

void BuildBar(eng::Object& bar, const BarPictures& pictures, float height) {
    constexpr float kEnd = 36, kOverlap = 6;
    // The body runs 6 units under each end, so no gap shows. Height 200 gives a body of 200 - 2 *
    // 30 = 140, reaching 70 from the centre, while the ends start at 64. At height 72 the body is
    // 12 and the two ends meet in the middle; at 0 the clamp prevents a negative size.
    const float body = std::max(0.0f, height - 2 * (kEnd - kOverlap));
    eng::UiBuild::Picture(ParentsUi::Child(bar, "Body", {0, 0}, {kBarWidth, body}), pictures.body);
    eng::UiBuild::Picture(ParentsUi::Child(bar, "Top", {0, height / 2 - kEnd / 2}, {kBarWidth, kEnd}), pictures.top);
    eng::UiBuild::Picture(ParentsUi::Child(bar, "Bottom", {0, -height / 2 + kEnd / 2}, {kBarWidth, kEnd}), pictures.bottom);
}

// The day's weekday (0 Sunday) of a "YYYY-MM-DD" day.
int Weekday(const std::string& day) {
    int y = 0;
    unsigned m = 0, d = 0;
    // Text that does not start with the three numbers, or that names a day such as 30 February,
    // gives 0 and so reads as Sunday. The result completes a text key, so it has to stay within 0
    // to 6.
    if (std::sscanf(day.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) return 0;
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    return date.ok() ? static_cast<int>(std::chrono::weekday(std::chrono::sys_days(date)).c_encoding()) : 0;
}

// The chart's top in minutes: a round figure above the week's longest day and the limit.
int ChartMinutes(int longest, int limit) {
    // Rounds up to a multiple of ten: 43 minutes gives (43 + 9) / 10 * 10 = 50, while 40 stays 40
    // and fills the chart. The floor of 10 keeps Refresh from dividing by zero when there is
    // neither play nor a limit.
    const int top = std::max({longest, limit, 10});
    return (top + 9) / 10 * 10;
}

} // namespace

void GrownUpsCorner::Reflect(eng::TypeBuilder<GrownUpsCorner>& b) {
    b.Field("_bars", &GrownUpsCorner::_bars)
        .Field("_minutes", &GrownUpsCorner::_minutes)
        .Field("_finished", &GrownUpsCorner::_finished)
        .Op("SetLimit", &GrownUpsCorner::SetLimit)
        .Op("ClearHistory", &GrownUpsCorner::ClearHistory)
        .Op("Close", &GrownUpsCorner::Close);
}

const std::vector<GrownUpsCorner::Kind>& GrownUpsCorner::Kinds() {
    // levelName is matched against the names in the statistics and also completes the text key
    // after "家长角_". The last three must stay equal to the names BreakReminder records for the
    // arcade games. The order here is the order of the pictures in the list.
    static const std::vector<Kind> kinds{
        {"整理房间", "Sprites/select/card_tidy_room"}, {"清洁客厅", "Sprites/select/card_living_room"},
        {"晾洗衣服", "Sprites/select/card_laundry"},   {"烫叠衣服", "Sprites/select/card_ironing"},
        {"清洁厕所", "Sprites/select/card_toilet"},    {"投篮游戏", "Sprites/minigames/icon_basketball"},
        {"药丸小游戏", "Sprites/minigames/icon_pill"}, {"保护企鹅", "Sprites/minigames/icon_penguin"},
    };
    return kinds;
}

std::vector<int> GrownUpsCorner::FinishedSince(const std::vector<eng::Statistics::Entry>& entries, const std::string& oldestDay) {
    const auto& kinds = Kinds();
    // One count per kind in the order of Kinds, zeros included, so that callers can index both
    // alike.
    std::vector<int> counts(kinds.size(), 0);
    for (const auto& e : entries) {
        if (e.kind != "level_finish") continue;
        const auto at = eng::Statistics::ParseTime(e.time);
        // Days are compared as text, which follows the calendar because year, month and day come
        // in that order with fixed widths. oldestDay itself is included; an entry whose time
        // cannot be read is left out.
        if (!at || PlayTime::DayOf(std::chrono::time_point_cast<std::chrono::milliseconds>(*at)) < oldestDay) continue;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (e.name == kinds[i].levelName) ++counts[i];
    }
    return counts;
}

void GrownUpsCorner::Ask() {
    ParentalGate::Ask({kGateCall, nlohmann::json::array()}, [] {
        // The world is looked up when the gate is passed, as the one current at the asking may be
        // gone by then.
        if (eng::World* world = eng::World::Current()) Show(*world);
    });
}

GrownUpsCorner* GrownUpsCorner::Show(eng::World& world) {
    if (s_open) return s_open.Get();
    eng::Object& root = ParentsUi::Overlay(world, kObjectName, kSortingOrder, 0.6f);
    auto* corner = root.AddComponent<GrownUpsCorner>();
    s_open = eng::Ref<GrownUpsCorner>(corner);
    corner->Build();
    corner->Refresh();
    eng::Log::Info("grown-ups' corner opened");
    return corner;
}

void GrownUpsCorner::Build() {
    // Building again would add a second panel and append to m_limits, whose positions Refresh
    // matches with PlayTime::kLimits.
    if (m_built) return;
    m_built = true;
    eng::Object& root = GetObject();
    eng::Object& panel = ParentsUi::Child(root, "Panel", {0, kPanelY}, kPanel);
    auto* page = panel.AddComponent<eng::Image>();
    page->sprite = "Sprites/promotion/panel_tall";

    eng::Object& ribbon = ParentsUi::Child(panel, "Title", {0, kPanel.y / 2 - 10}, {720, 180});
    eng::UiBuild::Picture(ribbon, "Sprites/shared/ribbon_banner");
    ParentsUi::Label(ribbon, "Label", {0, 18}, {540, 90}, ParentsUi::Words("家长角"), 60);

    eng::Button& close = ParentsUi::RoundButton(panel, kClose, {kPanel.x / 2 - 110, kPanel.y / 2 - 110}, 180, "coral",
                                                "Sprites/shared/icon_close");
    close.onClick.AddListener(*this, [this] { Close(); });

    ParentsUi::Label(panel, "ChartHeading", {kChartX, kHeadingY}, {760, 64}, ParentsUi::Words("家长角_每天分钟"), 46);
    ParentsUi::Label(panel, "ListHeading", {kListX, kHeadingY}, {760, 64}, ParentsUi::Words("家长角_完成"), 46);
    m_chart = eng::Ref<eng::Object>(&ParentsUi::Child(panel, "Chart", {kChartX, 0}, {kColumn * PlayTime::kDaysKept, 10}));
    m_list = eng::Ref<eng::Object>(&ParentsUi::Child(panel, "Finished", {kListX, 0}, {780, 10}));

    ParentsUi::Label(panel, "ReminderHeading", {-640, kRowY}, {300, 120}, ParentsUi::Words("家长角_休息提醒"), 44);
    float x = -400;
    // Buttons 170 wide stand 190 apart, which leaves a gap of 20. A limit of 0 means the reminder
    // is off and gets a word in place of a number.
    for (int minutes : PlayTime::kLimits) {
        const std::string name = kLimitButton + std::to_string(minutes);
        eng::Button& button = ParentsUi::RoundButton(panel, name, {x, kRowY}, kLimitSize, "blue", "");
        if (minutes == 0) {
            ParentsUi::Label(button.GetObject(), "Label", {0, 8}, {140, 70}, ParentsUi::Words("家长角_关"), 48);
        } else {
            ParentsUi::Label(button.GetObject(), "Label", {0, 26}, {140, 70}, std::to_string(minutes), 60);
            ParentsUi::Label(button.GetObject(), "Unit", {0, -26}, {130, 44}, ParentsUi::Words("家长角_分钟"), 32);
        }
        button.onClick.AddListener(*this, [this, minutes] { SetLimit(minutes); });
        m_limits.emplace_back(&button);
        x += 190;
    }

    eng::Button& clear = ParentsUi::RoundButton(panel, kClear, {560, kRowY}, kLimitSize, "yellow", "Sprites/parents/icon_clear");
    clear.onClick.AddListener(*this, [this] { ClearHistory(); });
    ParentsUi::Label(panel, "ClearLabel", {560, kRowY - 112}, {300, 50}, ParentsUi::Words("家长角_清除"), 34);
    m_note =
        eng::Ref<eng::Text>(&ParentsUi::Label(panel, "Note", {-60, -410}, {1000, 40}, ParentsUi::Words("家长角_仅本机"), 28));
}

void GrownUpsCorner::Refresh() {
    PlayTime& count = PlayTime::Main();
    eng::World& world = GetWorld();
    // The chart: the bars are made again each time (seven days, a handful of objects).
    if (m_chart) {
        // The old objects and the references to them go together; leaving _bars or _minutes filled
        // would mix destroyed bars with the new ones.
        for (const auto& c : m_chart->Children()) world.Destroy(*c);
        _bars.clear();
        _minutes.clear();
        const auto days = count.LastDays();
        int longest = 0;
        for (const auto& [day, seconds] : days) longest = std::max(longest, seconds / 60);
        const int top = ChartMinutes(longest, count.LimitMinutes());
        for (size_t i = 0; i < days.size(); ++i) {
            const auto& [day, seconds] = days[i];
            const bool today = i + 1 == days.size();
            const int minutes = seconds / 60;
            // Centres the columns on the chart: with seven days the first sits at (0 - 3) * 110 =
            // -330 and the last, today's, at 330.
            const float x = (static_cast<float>(i) - static_cast<float>(days.size() - 1) / 2) * kColumn;
            eng::Object& track = ParentsUi::Child(*m_chart, "Track" + std::to_string(i), {x, kChartBottom + kChartHeight / 2},
                                                  {kBarWidth, kChartHeight});
            auto* groove = &eng::UiBuild::Picture(track, "Sprites/parents/bar_track");
            groove->type = eng::ImageType::Sliced;
            groove->border = {30, 30, 30, 30};
            // Any play shows a bar, the shortest one a round knob.
            const float height =
                seconds > 0 ? std::max(kBarWidth, kChartHeight * static_cast<float>(minutes) / static_cast<float>(top)) : 0;
            // The centre is lifted by half the height, so bars of different heights all stand on
            // kChartBottom. With a top of 50, 25 minutes reach half of kChartHeight, and 30
            // seconds still get the minimum of 72.
            eng::Object& bar =
                ParentsUi::Child(*m_chart, "Bar" + std::to_string(i), {x, kChartBottom + height / 2}, {kBarWidth, height});
            BuildBar(bar, today ? kTodayBar : kDayBar, height);
            // A day without play keeps its hidden bar, so that _bars and _minutes still line up
            // with the days.
            bar.SetActive(seconds > 0);
            _bars.emplace_back(bar.GetComponent<eng::RectTransform>());
            eng::Text& number =
                ParentsUi::Label(*m_chart, "Minutes" + std::to_string(i), {x, kChartBottom + std::max(height, 0.0f) + 30},
                                 {kColumn, 44}, seconds > 0 && minutes == 0 ? "<1" : std::to_string(minutes), 36);
            _minutes.emplace_back(&number);
            const std::string dayName =
                today ? ParentsUi::Words("家长角_今天") : ParentsUi::Words("星期" + std::to_string(Weekday(day)));
            ParentsUi::Label(*m_chart, "Day" + std::to_string(i), {x, kChartBottom - 40}, {kColumn, 50}, dayName,
                             today ? 34 : 36);
        }
    }
    // The finished list: the pictures of what was finished, with how often, four to a row.
    if (m_list) {
        for (const auto& c : m_list->Children()) world.Destroy(*c);
        _finished.clear();
        const auto days = count.LastDays();
        // The chart's oldest day is the cut-off, so the list and the chart cover the same days.
        const auto counts = FinishedSince(eng::Statistics::Main().Entries(), days.front().first);
        int shown = 0;
        for (size_t k = 0; k < counts.size(); ++k) {
            if (counts[k] == 0) continue;
            // The sixth picture (shown = 5) lands at x = (1 - 1.5) * 182 = -91, y = -75. Eight
            // kinds fill the two rows exactly, so adding a ninth means laying out another row.
            const float x = (static_cast<float>(shown % 4) - 1.5f) * 182;
            const float y = shown < 4 ? 142 : -75;
            eng::Object& item = ParentsUi::Child(*m_list, std::string("Finished_") + Kinds()[k].levelName, {x, y}, {180, 240});
            eng::Object& picture = ParentsUi::Child(item, "Picture", {0, 24}, {130, 130});
            auto* image = &eng::UiBuild::Picture(picture, Kinds()[k].sprite);
            image->preserveAspect = true;
            _finished.emplace_back(image);
            ParentsUi::Label(item, "Name", {0, -60}, {180, 40}, ParentsUi::Words(std::string("家长角_") + Kinds()[k].levelName),
                             30);
            ParentsUi::Label(item, "Count", {0, -94}, {170, 40}, "× " + std::to_string(counts[k]), 34);
            ++shown;
        }
        if (shown == 0) ParentsUi::Label(*m_list, "Nothing", {0, 40}, {700, 60}, ParentsUi::Words("家长角_没有完成"), 40);
    }
    const int limit = count.LimitMinutes();
    // m_limits was filled in the order of kLimits, so one index serves both. A stored limit that
    // is not among them leaves the buttons all blue.
    for (size_t i = 0; i < m_limits.size(); ++i)
        if (m_limits[i]) ParentsUi::SetFace(*m_limits[i], PlayTime::kLimits[i] == limit ? "green" : "blue");
}

void GrownUpsCorner::SetLimit(int minutes) {
    AudioManager::Instance()->PlayEffect("按钮", false);
    // The result only decides the log line; the refresh runs either way and may rescale the chart,
    // whose top depends on the limit.
    if (PlayTime::Main().SetLimitMinutes(minutes))
        eng::Log::Info("break reminder: " + std::to_string(minutes) + " minutes a day");
    Refresh();
}

void GrownUpsCorner::ClearHistory() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    // Both stores are emptied before Refresh reads them again. The note changes last and keeps its
    // new text until the corner closes, because Refresh does not touch it.
    eng::Statistics::Main().Clear();
    PlayTime::Main().ClearHistory();
    eng::Log::Info("grown-ups' corner: history cleared");
    Refresh();
    if (m_note) m_note->SetText(ParentsUi::Words("家长角_已清除"));
}

void GrownUpsCorner::Close() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    PlayTime::Main().Save();
    GetWorld().Destroy(GetObject());
}

#pragma once
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Statistics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class PlayTime;

/// The grown-ups' corner, behind the grown-up gate from the entrance's settings panel: the last seven
/// days from what this device recorded (minutes played a day as a bar chart, the chores and games
/// finished with their pictures), the daily break reminder (off, 10, 20 or 30 minutes) and a button
/// that clears the history. Nothing is sent anywhere: it reads the play-time count and the statistics
/// table of the data folder.
///
/// Built in code on a root canvas over the game (kSortingOrder: over the settings and the celebration,
/// under the quit dialog and the gate). Its objects carry fixed names (kLimitButton + minutes, kClear,
/// kClose) for scripts.
class GrownUpsCorner : public eng::Component {
    ENG_COMPONENT(GrownUpsCorner)
    static constexpr const char* kObjectName = "GrownUpsCorner";
    /// The name the gate shows in its log for the corner.
    static constexpr const char* kGateCall = "OpenGrownUpsCorner";
    static constexpr int kSortingOrder = 950;
    static constexpr const char* kLimitButton = "CornerLimit";
    static constexpr const char* kClear = "CornerClear";
    static constexpr const char* kClose = "CornerClose";
    /// Height of a full bar, canvas units.
    static constexpr float kChartHeight = 280;

    /// One kind of chore or game the corner knows, in the order it lists them.
    struct Kind {
        const char* levelName; ///< as recorded by the statistics
        const char* sprite;    ///< the picture of its selection or entrance button
    };
    static const std::vector<Kind>& Kinds();
    /// How often each kind was finished in the days from `oldestDay` ("YYYY-MM-DD", local) on; every kind
    /// in Kinds() order, unknown names left out.
    static std::vector<int> FinishedSince(const std::vector<eng::Statistics::Entry>& entries, const std::string& oldestDay);

    /// The bars' rectangles, oldest day first: their height shows the minutes.
    std::vector<eng::Ref<eng::RectTransform>> _bars;
    /// The minutes written over each bar.
    std::vector<eng::Ref<eng::Text>> _minutes;
    /// The finished kinds shown: their pictures, in Kinds() order.
    std::vector<eng::Ref<eng::Image>> _finished;

    static void Reflect(eng::TypeBuilder<GrownUpsCorner>& b);

    /// The settings' entry: asks the grown-up gate, and opens the corner when it is passed.
    static void Ask();
    /// Opens the corner in the current scene (the gate passed); the one already open if there is one.
    static GrownUpsCorner* Show(eng::World& world);
    /// The open corner, if any.
    static GrownUpsCorner* Current() { return s_open.Get(); }

    /// Fills the chart, the list and the limit buttons from the stored figures again.
    void Refresh();
    /// Sets the break reminder (0 off, 10, 20 or 30 minutes).
    void SetLimit(int minutes);
    /// Forgets the statistics and the minutes of the days before today.
    void ClearHistory();
    void Close();

private:
    void Build();
    eng::Ref<eng::Object> m_chart, m_list;
    std::vector<eng::Ref<eng::Button>> m_limits;
    eng::Ref<eng::Text> m_note;
    bool m_built = false;
    inline static eng::Ref<GrownUpsCorner> s_open;
};

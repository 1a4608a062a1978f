#pragma once

/// The names of every message on the bus. The names are the game's own (its scenes, templates and tests
/// speak them); code uses these constants, never the literals.
namespace Msg {

/// A chore is finished. Values: [1] from the rooms (an int), absent from the sandbox.
inline constexpr char kFinishLevel[] = "FINISH_LEVEL";
/// Show the celebration of a chore. Key: the chore's key ("清洁客厅").
inline constexpr char kPlayGameEndAnim[] = "PLAY_GAMEEND_ANIM";
/// A touch step ended. Key: the step's name.
inline constexpr char kNextStep[] = "NEXT_STEP";
/// A dragged item reached its place. Values: [the item's object].
inline constexpr char kFinishOneItem[] = "FINISH_ONE_ITEM";
/// The entrance's cartoon is over: the promotion row may show.
inline constexpr char kShowMoreGameItem[] = "ShowMoreGameItem";
/// Open a promoted app chosen in the more-games panel. Values: [the package name].
inline constexpr char kMoreOfUsCanvasOpenApp[] = "MoreOfUsCanvas_OpenApp";
/// Unfold (or fold back) the promotion fold-out group. Values: empty.
inline constexpr char kUIMoreMgrDisplay[] = "UIMoreMgr_Display";
/// A moment for promotion pop-ups begins (a marked screen shows) / ends. Values: empty.
inline constexpr char kLoadMoreOfUsOpen[] = "LoadMoreOfUs_Open";
inline constexpr char kLoadMoreOfUsClose[] = "LoadMoreOfUs_Close";
/// Living room: one of its chores is done; back to the whole room.
inline constexpr char kBackToLivingRoom[] = "返回客厅";
/// Living room: a piece of rubbish went into the bin.
inline constexpr char kPickedRubbish[] = "捡垃圾";
/// Living room: the spray bottle has finished spraying the window.
inline constexpr char kSprayDone[] = "喷完清洁剂";
/// The laundry: a piece reached its basket (Key "White" or "Color").
inline constexpr char kSortClothe[] = "衣服分类";
/// The laundry: a bundle reached the washing machine (Key "White" or "Color").
inline constexpr char kWashClothe[] = "洗衣服";
/// The laundry: the detergent lid is open.
inline constexpr char kAddDetergent[] = "加洗衣液";
/// The laundry: the detergent is poured.
inline constexpr char kDetergentPoured[] = "倒完洗衣液";
/// The laundry: the start button was pressed.
inline constexpr char kStartWasher[] = "开启洗衣机";
/// The ironing: the current garment is ironed (4 s after its last spot); the next comes.
inline constexpr char kNextClothe[] = "NEXT_CLOTHE";

/// Penguin puzzle: a shape is ready to be placed (the placing clock runs from the first).
inline constexpr char kPFOnStartTime[] = "PFOnStartTime";
/// Penguin puzzle: the last shape is down, or the sun was called early; the placing clock stops.
inline constexpr char kPFOnStopTime[] = "PFOnStopTime";
/// Penguin puzzle: show (true) or hide (false) the hand hint. Values: [a bool].
inline constexpr char kPFOnTipsHand[] = "PFOnTipsHand";
/// Penguin puzzle: start the sun.
inline constexpr char kOnCreateAcidRain[] = "OnCreateAcidRain";
/// Penguin puzzle: the penguin plays an animation. Values: [its name].
inline constexpr char kPFOnPlayPenguinDb[] = "PFOnPlayPenguinDb";

/// The rewarded-video panel's outcome, one message per game (none carries an entity). Continue, in this
/// order, after a watched video and its countdown: the runner, the penguin puzzle, basketball.
inline constexpr char kPillWatchVideoContinue[] = "PillWatchVideoContinue";
inline constexpr char kMVContinuePFPenguin[] = "MVContinuePFPenguin";
inline constexpr char kWVContinueBasketball[] = "WVContinueBasketball";
/// Exit, in this order, on no, a failed video or the load-failure panel's button: the runner, basketball.
inline constexpr char kPillWatchVideoExit[] = "PillWatchVideoExit";
inline constexpr char kWVExitBasketball[] = "WVExitBasketball";

/// Toilet: a spray is over. Key: "洁厕剂" (the cleaner) or "水" (the hose).
inline constexpr char kSprayFinished[] = "喷完";
/// Toilet: the brush has passed every dirt spot of the bowl.
inline constexpr char kBrushedToilet[] = "完成刷厕所";
/// Toilet: the cloth has wiped every water stain.
inline constexpr char kWipedWater[] = "完成擦水渍";
/// Pill runner: show the progress map. Values: [the metres accumulated before this run, a float].
inline constexpr char kPillTrajectory[] = "PillTrajectory";
/// Pill runner: the game no longer offers the video continue. No entity.
inline constexpr char kCloseWatchVideo[] = "CloseWatchVideo";
/// Basketball: what a throw achieved and how the level goes (game/games/basketball/).
/// The character's pose. Key: "Ready" at a press, "Shot" at a throwing release, "Idle" otherwise.
inline constexpr char kPlayerAnim[] = "PlayerAnim";
/// A ball touched a wall or the ground: make the next ball and basket.
inline constexpr char kNextBall[] = "NextBall";
/// A ball passed both clean-shot triggers. Values: [the ball's time-bonus index, an int].
inline constexpr char kCleanShot[] = "CleanShot";
/// A ball scored carrying a letter. Key: the letter object's name.
inline constexpr char kGetLetter[] = "GetLetter";
/// A ball entered the goal trigger.
inline constexpr char kScore[] = "Score";
/// The level is over (won, finished early or out of time).
inline constexpr char kFinishCurLevel[] = "FinishCurLevel";
/// Starts (Values [true]) or stops (Values [false]) the level's clock.
inline constexpr char kCountdown[] = "Countdown";
/// The level's number and target. Values: [level, target score], ints.
inline constexpr char kSetUIData[] = "SetUIData";

} // namespace Msg

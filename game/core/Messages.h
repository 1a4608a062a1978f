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
/// Living room: one of its chores is done; back to the whole room.
inline constexpr char kBackToLivingRoom[] = "返回客厅";
/// Living room: a piece of rubbish went into the bin.
inline constexpr char kPickedRubbish[] = "捡垃圾";
/// Living room: the spray bottle has finished spraying the window.
inline constexpr char kSprayDone[] = "喷完清洁剂";

/// The rewarded-video panel's outcome, one message per game (none carries an entity). Continue, in this
/// order, after a watched video and its countdown: the runner, the penguin puzzle, basketball.
inline constexpr char kPillWatchVideoContinue[] = "PillWatchVideoContinue";
inline constexpr char kMVContinuePFPenguin[] = "MVContinuePFPenguin";
inline constexpr char kWVContinueBasketball[] = "WVContinueBasketball";
/// Exit, in this order, on no, a failed video or the load-failure panel's button: the runner, basketball.
inline constexpr char kPillWatchVideoExit[] = "PillWatchVideoExit";
inline constexpr char kWVExitBasketball[] = "WVExitBasketball";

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

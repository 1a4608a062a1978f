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

} // namespace Msg

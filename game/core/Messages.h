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

} // namespace Msg

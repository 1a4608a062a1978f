// Helpers of emscripten's own JavaScript library that SDL's audio code calls by name (SDL is built by
// tools/web/libs.sh, not taken from emscripten's ports, so nothing else pulls them in).
mergeInto(LibraryManager.library, {
  lh_sdl_helpers__deps: ["$dynCall", "$autoResumeAudioContext"],
  lh_sdl_helpers: function () {},
});

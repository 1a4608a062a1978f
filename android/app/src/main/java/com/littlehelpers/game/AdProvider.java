package com.littlehelpers.game;

import android.app.Activity;

/**
 * The advertising network behind the activity: the rewarded video and the native ad card. An
 * implementation wraps one network's SDK; {@link NoAds} is the build without any. Every method is called
 * on the UI thread; the listener may be called on any thread.
 */
public interface AdProvider {
    /** What happened to the rewarded video. Each call reaches the game's continue panel at its next frame. */
    interface Listener {
        /** A video is ready to show (after {@link #loadVideo}). */
        void videoLoaded();
        /** No video could be loaded (after {@link #loadVideo}). */
        void videoLoadFailed();
        /** The video was watched to the end: the player earned the reward. */
        void videoRewarded();
        /** The video was closed early or failed while playing: no reward. */
        void videoFailed();
        /** {@link #showVideo} found no video to show. */
        void videoUnavailable();
        /** The video's screen has closed (after videoRewarded). */
        void videoClosed();
    }

    /** Called once, from the activity's onCreate, before any other method. */
    void start(Activity activity, Listener listener);
    /** Loads a rewarded video; answers videoLoaded or videoLoadFailed. */
    void loadVideo();
    /** Shows the loaded video; answers videoRewarded then videoClosed, or videoFailed, or videoUnavailable. */
    void showVideo();
    /** The game is about to offer a video: a chance to load one ahead. */
    void prepareReward();
    /** Loads a native ad card. */
    void loadNativeAd();
    /** Shows the loaded native ad card, if there is one. */
    void showNativeAd();
    /** Hides every ad on the screen. */
    void hideAllAds();
}

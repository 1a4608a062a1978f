package com.littlehelpers.game;

import android.app.Activity;

/** The build without ads: there is never a video to watch and no card to show. */
public final class NoAds implements AdProvider {
    private Listener listener;

    @Override
    public void start(Activity activity, Listener listener) {
        this.listener = listener;
    }

    @Override
    public void loadVideo() {
        listener.videoLoadFailed();
    }

    @Override
    public void showVideo() {
        listener.videoUnavailable();
    }

    @Override
    public void prepareReward() {}

    @Override
    public void loadNativeAd() {}

    @Override
    public void showNativeAd() {}

    @Override
    public void hideAllAds() {}
}

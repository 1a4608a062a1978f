package com.littlehelpers.game;

import android.app.Dialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.pm.ActivityInfo;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;
import android.webkit.WebResourceRequest;
import android.webkit.WebView;
import android.webkit.WebViewClient;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity. SDL runs the game's native main on a thread of its own; the game calls the public
 * methods below by name from that thread (engine/platform/JniActivity), each with String parameters only,
 * and hears back through {@link #sendToGame}. Calls that take the player out of the game (store,
 * mail, chat, web and privacy pages) have already passed the game's grown-up check when they arrive here.
 */
public class GameActivity extends SDLActivity {
    private static final String TAG = "LittleHelpers";
    /** The game object that hears the rewarded video's outcomes (the continue panel). */
    static final String VIDEO_PANEL = "WatchVideoContinue";
    /** Where the contact panel's mail goes (keep equal to assets/project.json app.email). */
    static final String EMAIL = "hello@littlehelpers.example";
    /** The privacy page, from the APK's assets (assets/privacy.html). */
    static final String PRIVACY_PAGE = "file:///android_asset/privacy.html";

    private AdProvider ads;

    /**
     * Queues a call of an operation on a named game object; delivered at the game's next frame. Any
     * thread. Registered by the native side when it starts (RegisterNatives).
     */
    protected static native void nativeSendToGame(String objectName, String operation);

    /**
     * As nativeSendToGame, but an answer that comes while the game is not running (an ad network
     * calling back before the native side has started, or after it ended) is logged and dropped
     * instead of failing the caller's thread.
     */
    protected static void sendToGame(String objectName, String operation) {
        try {
            nativeSendToGame(objectName, operation);
        } catch (UnsatisfiedLinkError notYet) {
            Log.w(TAG, "the game is not listening: " + objectName + "." + operation + " dropped");
        }
    }

    /** The rewarded video's outcomes, as the continue panel's operations. */
    protected final AdProvider.Listener adListener = new AdProvider.Listener() {
        @Override
        public void videoLoaded() {
            sendToGame(VIDEO_PANEL, "LoadSuccessBasketBall");
        }

        @Override
        public void videoLoadFailed() {
            sendToGame(VIDEO_PANEL, "LoadFailBasketBall");
        }

        @Override
        public void videoRewarded() {
            sendToGame(VIDEO_PANEL, "AfterVideoBasketBall");
        }

        @Override
        public void videoFailed() {
            sendToGame(VIDEO_PANEL, "FailVideoBasketBall");
        }

        @Override
        public void videoUnavailable() {
            sendToGame(VIDEO_PANEL, "ShowLoadFail");
        }

        @Override
        public void videoClosed() {
            sendToGame(VIDEO_PANEL, "CloseWatchVideo");
        }
    };

    /** The ad network of this build; a store build with ads returns its own provider. */
    protected AdProvider createAdProvider() {
        return new NoAds();
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        ads();
    }

    /** The provider, started on first use. */
    protected final synchronized AdProvider ads() {
        if (ads == null) {
            ads = createAdProvider();
            ads.start(this, adListener);
        }
        return ads;
    }

    // Statistics and quitting.

    /** A mini-game was chosen. No statistics service is built in: the page is only logged. */
    public void PageBegin(String page) {
        Log.i(TAG, "page " + page);
    }

    /** The player confirmed quitting. */
    public void ExitGame() {
        runOnUiThread(this::finish);
    }

    // Ads and the rewarded video.

    public void BeforeReward() {
        runOnUiThread(() -> ads().prepareReward());
    }

    public void HideAllAds() {
        runOnUiThread(() -> ads().hideAllAds());
    }

    public void LoadMyNativeAd() {
        runOnUiThread(() -> ads().loadNativeAd());
    }

    public void ShowMyNativeAd() {
        runOnUiThread(() -> ads().showNativeAd());
    }

    public void InitVideoAds() {
        runOnUiThread(() -> ads().loadVideo());
    }

    public void ShowVideoAD() {
        runOnUiThread(() -> ads().showVideo());
    }

    // Leaving the game: store, mail, chat and web pages.

    /** Opens another app's page in the store (the store app, else its web page). */
    public void RateUs(String packageName) {
        if (!isPackageName(packageName)) {
            Log.w(TAG, "RateUs: not a package name: " + packageName);
            return;
        }
        openStorePage(packageName);
    }

    /** Opens this app's page in the store. */
    public void RateMe() {
        openStorePage(getPackageName());
    }

    /** Writes a mail to the maker, in the player's mail app. */
    public void SendEmail() {
        Intent mail = new Intent(Intent.ACTION_SENDTO, Uri.parse("mailto:" + Uri.encode(EMAIL, "@")));
        mail.putExtra(Intent.EXTRA_EMAIL, new String[] {EMAIL});
        start(mail);
    }

    /** Opens a chat with the maker's contact number (the chat app, else its web page); "ok" when opened. */
    public String SendQQMsg(String number) {
        if (!isDigits(number)) {
            Log.w(TAG, "SendQQMsg: not a contact number: " + number);
            return "";
        }
        boolean opened = start(view("mqqwpa://im/chat?chat_type=wpa&uin=" + number + "&version=1"))
                || start(view("https://wpa.qq.com/msgrd?v=3&uin=" + number + "&site=qq&menu=yes"));
        return opened ? "ok" : "";
    }

    /**
     * Shows the privacy page in a window over the game (it is part of the APK: nothing is fetched). A
     * link in the page is not followed: the window never becomes a browser inside a children's game.
     */
    public void GoToProtocol() {
        runOnUiThread(() -> {
            WebView page = new WebView(this);
            page.setWebViewClient(new WebViewClient() {
                @Override
                public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) {
                    return true;
                }

                @Override
                public boolean shouldOverrideUrlLoading(WebView view, String url) {
                    return true;
                }
            });
            page.loadUrl(PRIVACY_PAGE);
            Dialog window = new Dialog(this);
            window.setContentView(page);
            window.show();
        });
    }

    /** Opens an http or https address in the browser. */
    public void OpenURL(String address) {
        if (!isWebAddress(address)) {
            Log.w(TAG, "OpenURL: not a web address: " + address);
            return;
        }
        start(view(address));
    }

    // The screen: landscape, and portrait for the basketball game.

    /** "portrait" turns the screen upright (either way up); anything else turns it back to landscape. */
    public void SetOrientation(String orientation) {
        final int requested = "portrait".equals(orientation) ? ActivityInfo.SCREEN_ORIENTATION_SENSOR_PORTRAIT
                                                             : ActivityInfo.SCREEN_ORIENTATION_SENSOR_LANDSCAPE;
        runOnUiThread(() -> setRequestedOrientation(requested));
    }

    private void openStorePage(String packageName) {
        if (!start(view("market://details?id=" + packageName)))
            start(view("https://play.google.com/store/apps/details?id=" + packageName));
    }

    private static Intent view(String address) {
        return new Intent(Intent.ACTION_VIEW, Uri.parse(address));
    }

    /** Starts the intent; false when no app on the phone handles it. */
    private boolean start(Intent intent) {
        try {
            startActivity(intent);
            return true;
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "nothing opens " + intent.getData());
            return false;
        }
    }

    /** Two or more dot-separated parts, each a letter followed by letters, digits or underscores. */
    static boolean isPackageName(String name) {
        if (name == null) return false;
        String[] parts = name.split("\\.", -1);
        if (parts.length < 2) return false;
        for (String part : parts) {
            if (part.isEmpty() || !isAsciiLetter(part.charAt(0))) return false;
            for (int i = 0; i < part.length(); ++i) {
                char c = part.charAt(i);
                if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
            }
        }
        return true;
    }

    /** One to twenty decimal digits. */
    static boolean isDigits(String s) {
        if (s == null || s.isEmpty() || s.length() > 20) return false;
        for (int i = 0; i < s.length(); ++i)
            if (s.charAt(i) < '0' || s.charAt(i) > '9') return false;
        return true;
    }

    /** http or https with a host, at most 2048 characters, without spaces, controls, quotes or brackets. */
    static boolean isWebAddress(String address) {
        if (address == null || address.length() > 2048) return false;
        int host;
        if (address.startsWith("https://")) host = 8;
        else if (address.startsWith("http://")) host = 7;
        else return false;
        if (host >= address.length() || address.charAt(host) == '/') return false;
        for (int i = 0; i < address.length(); ++i) {
            char c = address.charAt(i);
            if (c <= ' ' || c == 0x7F || "\"'<>\\`".indexOf(c) >= 0) return false;
        }
        return true;
    }

    private static boolean isAsciiLetter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
}

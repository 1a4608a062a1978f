package android.content;

import android.net.Uri;

/** Compile stub of the platform class: only the members the game's activity uses. */
public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_SENDTO = "android.intent.action.SENDTO";
    public static final String EXTRA_EMAIL = "android.intent.extra.EMAIL";

    private final String action;
    private final Uri data;

    public Intent(String action, Uri uri) {
        this.action = action;
        this.data = uri;
    }

    public Intent putExtra(String name, String[] value) {
        return this;
    }

    public String getAction() {
        return action;
    }

    public Uri getData() {
        return data;
    }
}

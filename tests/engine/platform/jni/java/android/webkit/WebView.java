package android.webkit;

import android.content.Context;
import android.view.View;

/** Compile stub of the platform class: only the members the game's activity uses. */
public class WebView extends View {
    public WebView(Context context) {
        super(context);
    }

    public void loadUrl(String url) {}
}

package android.webkit;

import android.content.Context;
import android.view.View;

/**
 * Stub of the platform class: only the members the game's activity uses, plus what the test reads (the
 * last page loaded, and whether the last view's client keeps a link from leaving the page).
 */
public class WebView extends View {
    private static String lastLoaded = "";
    private static WebView last;
    private WebViewClient client;

    public WebView(Context context) {
        super(context);
    }

    public void setWebViewClient(WebViewClient client) {
        this.client = client;
    }

    public void loadUrl(String url) {
        synchronized (WebView.class) {
            lastLoaded = url;
            last = this;
        }
    }

    /** The address the last view loaded. (Test only.) */
    public static synchronized String lastLoaded() {
        return lastLoaded;
    }

    /** True when the last view's client keeps the link inside it from being followed. (Test only.) */
    public static synchronized boolean lastKeepsLinks(String link) {
        return last != null && last.client != null && last.client.shouldOverrideUrlLoading(last, link)
            && last.client.shouldOverrideUrlLoading(last, new WebResourceRequest(link));
    }
}

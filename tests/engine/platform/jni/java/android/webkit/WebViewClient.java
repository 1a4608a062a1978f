package android.webkit;

/** Compile stub of the platform class: the two forms of the navigation question. */
public class WebViewClient {
    /** The form of API levels before 24. */
    public boolean shouldOverrideUrlLoading(WebView view, String url) {
        return false;
    }

    public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) {
        return false;
    }
}

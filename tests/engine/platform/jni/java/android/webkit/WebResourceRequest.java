package android.webkit;

/** Stub of the platform interface (a class here, so that the test can make one). */
public class WebResourceRequest {
    private final String url;

    public WebResourceRequest(String url) {
        this.url = url;
    }

    public String getUrl() {
        return url;
    }
}

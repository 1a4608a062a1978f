package android.net;

/** Compile stub of the platform class: only the members the game's activity uses. */
public final class Uri {
    private final String text;

    private Uri(String text) {
        this.text = text;
    }

    public static Uri parse(String text) {
        return new Uri(text);
    }

    /** Returns the text unchanged here (the platform percent-encodes all but the allowed characters). */
    public static String encode(String s, String allow) {
        return s;
    }

    @Override
    public String toString() {
        return text;
    }
}

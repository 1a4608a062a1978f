package android.util;

/** Compile stub of the platform class: the lines go nowhere here. */
public final class Log {
    public static int i(String tag, String msg) {
        return 0;
    }

    public static int w(String tag, String msg) {
        return 0;
    }
}

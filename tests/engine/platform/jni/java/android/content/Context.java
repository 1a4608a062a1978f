package android.content;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Stub of the platform class: only the members the game's activity uses, plus what the test reads. It
 * writes down every intent it starts ("ACTION data", the action without its "android.intent.action."
 * prefix) and acts as a phone without an app for the schemes the test names.
 */
public abstract class Context {
    private static final List<String> started = new ArrayList<>();
    private static final List<String> missingSchemes = new ArrayList<>();

    public String getPackageName() {
        return "com.littlehelpers.home";
    }

    public void startActivity(Intent intent) {
        String data = String.valueOf(intent.getData());
        synchronized (Context.class) {
            for (String scheme : missingSchemes)
                if (data.startsWith(scheme + ":")) throw new ActivityNotFoundException();
            started.add(intent.getAction().replace("android.intent.action.", "") + " " + data);
        }
    }

    /** The intents started so far, one a line; forgets them. (Test only.) */
    public static synchronized String takeStarted() {
        String all = String.join("\n", started);
        started.clear();
        return all;
    }

    /** From now on no app handles these schemes (comma-separated; "" for none). (Test only.) */
    public static synchronized void setMissingSchemes(String schemes) {
        missingSchemes.clear();
        if (!schemes.isEmpty()) missingSchemes.addAll(Arrays.asList(schemes.split(",")));
    }
}

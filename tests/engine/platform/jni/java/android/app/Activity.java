package android.app;

import android.content.Context;
import android.os.Bundle;

/** Compile stub of the platform class: only the members the game's activity uses. */
public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) {}

    /** Runs the action at once, on the calling thread (the platform posts it to the UI thread). */
    public final void runOnUiThread(Runnable action) {
        action.run();
    }

    public void finish() {}

    public void setRequestedOrientation(int requestedOrientation) {}
}

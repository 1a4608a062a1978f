package android.app;

import android.content.Context;
import android.os.Bundle;

/** Stub of the platform class: only the members the game's activity uses. */
public class Activity extends Context {
    private int requestedOrientation = -1;
    private boolean finishing;

    protected void onCreate(Bundle savedInstanceState) {}

    /** Runs the action at once, on the calling thread (the platform posts it to the UI thread). */
    public final void runOnUiThread(Runnable action) {
        action.run();
    }

    public void finish() {
        finishing = true;
    }

    public boolean isFinishing() {
        return finishing;
    }

    public void setRequestedOrientation(int requestedOrientation) {
        this.requestedOrientation = requestedOrientation;
    }

    public int getRequestedOrientation() {
        return requestedOrientation;
    }
}

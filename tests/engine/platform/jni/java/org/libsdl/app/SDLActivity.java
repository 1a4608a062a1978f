package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

/**
 * Compile stub of SDL2's Java activity (the real one comes with SDL2's release source, in
 * android-project/app/src/main/java/org/libsdl/app/): only the members the game's activity overrides.
 */
public class SDLActivity extends Activity {
    /** The native libraries to load, in order; the last one holds the game's main. */
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
    }
}

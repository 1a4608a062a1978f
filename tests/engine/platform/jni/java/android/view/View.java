package android.view;

import android.content.Context;

/** Compile stub of the platform class. */
public class View {
    public View(Context context) {}
}

package android.app;

import android.content.Context;
import android.view.View;

/** Compile stub of the platform class: only the members the game's activity uses. */
public class Dialog {
    public Dialog(Context context) {}

    public void setContentView(View view) {}

    public void show() {}
}

package android.content;

/** Compile stub of the platform class: only the members the game's activity uses. */
public abstract class Context {
    public String getPackageName() {
        return "com.littlehelpers.home";
    }

    /** Does nothing here: no app handles anything. */
    public void startActivity(Intent intent) {}
}

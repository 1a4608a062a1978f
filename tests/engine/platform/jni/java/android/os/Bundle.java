package android.os;

/** Compile stub of the platform class. */
public final class Bundle {}

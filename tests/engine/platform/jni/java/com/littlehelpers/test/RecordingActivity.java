package com.littlehelpers.test;

import com.littlehelpers.game.GameActivity;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The game's activity with every method the game calls overridden (so a method missing from
 * GameActivity, or one with other parameters, fails the compile): each call is written down as
 * "Method(arg,arg)", answers what the test set for it, and throws when the test asked it to. The video
 * methods answer through GameActivity's own ad listener: "InitVideoAds" through the no-ads provider,
 * inside the call; "ShowVideoAD" from a thread of its own, as an ad network does.
 */
public class RecordingActivity extends GameActivity {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static final List<Thread> threads = new ArrayList<>();
    private static String failing = "";
    private static String callbackThread = "";
    private static int lastCodePoints = -1;

    /** Forgets every call, answer, failure and thread. */
    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        threads.clear();
        failing = "";
        callbackThread = "";
        lastCodePoints = -1;
    }

    /** The calls so far, one a line, and forgets them. */
    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    /** What the method answers from now on (null: a null String). */
    public static synchronized void answer(String method, String text) {
        answers.put(method, text);
    }

    /** The method throws from now on. */
    public static synchronized void fail(String method) {
        failing = method;
    }

    /** The number of code points of the last call's last argument (-1 when it had none). */
    public static synchronized int lastCodePoints() {
        return lastCodePoints;
    }

    /** The name of the thread the last video outcome was sent from. */
    public static synchronized String callbackThread() {
        return callbackThread;
    }

    /** Waits for the threads that send the video's outcomes. */
    public static void awaitCallbacks() throws InterruptedException {
        List<Thread> waiting;
        synchronized (RecordingActivity.class) {
            waiting = new ArrayList<>(threads);
        }
        for (Thread t : waiting) t.join();
    }

    /** Sends a callback as it is, nulls included. */
    public static void send(String objectName, String operation) {
        nativeSendToGame(objectName, operation);
    }

    private static synchronized String record(String method, String... args) {
        calls.add(method + "(" + String.join(",", args) + ")");
        lastCodePoints = args.length == 0 || args[args.length - 1] == null
            ? -1 : args[args.length - 1].codePointCount(0, args[args.length - 1].length());
        if (method.equals(failing)) throw new IllegalStateException(method + " failed on purpose");
        return answers.getOrDefault(method, "");
    }

    @Override
    public void PageBegin(String page) {
        record("PageBegin", page);
    }

    @Override
    public void ExitGame() {
        record("ExitGame");
    }

    @Override
    public void BeforeReward() {
        record("BeforeReward");
    }

    @Override
    public void HideAllAds() {
        record("HideAllAds");
    }

    @Override
    public void LoadMyNativeAd() {
        record("LoadMyNativeAd");
    }

    @Override
    public void ShowMyNativeAd() {
        record("ShowMyNativeAd");
    }

    @Override
    public void InitVideoAds() {
        record("InitVideoAds");
        super.InitVideoAds();
    }

    @Override
    public void ShowVideoAD() {
        record("ShowVideoAD");
        Thread network = new Thread(() -> {
            synchronized (RecordingActivity.class) {
                callbackThread = Thread.currentThread().getName();
            }
            adListener.videoRewarded();
            adListener.videoClosed();
        }, "ad-network");
        synchronized (RecordingActivity.class) {
            threads.add(network);
        }
        network.start();
    }

    @Override
    public void RateUs(String packageName) {
        record("RateUs", packageName);
    }

    @Override
    public void RateMe() {
        record("RateMe");
    }

    @Override
    public void SendEmail() {
        record("SendEmail");
    }

    @Override
    public String SendQQMsg(String number) {
        return record("SendQQMsg", number);
    }

    @Override
    public void GoToProtocol() {
        record("GoToProtocol");
    }

    @Override
    public void OpenURL(String address) {
        record("OpenURL", address);
    }
}

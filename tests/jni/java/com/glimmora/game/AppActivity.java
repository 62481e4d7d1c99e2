package com.glimmora.game;

import java.util.ArrayList;
import java.util.List;

// Stands in for the Android activity in tests: every host method records its call, and the
// native reports can be fired from a Java thread as the real activity does.
public class AppActivity {
    public static final List<String> calls = new ArrayList<>();

    public static synchronized void showAdmobJNI() { calls.add("showAdmobJNI"); }
    public static synchronized void hideAdmobJNI() { calls.add("hideAdmobJNI"); }
    public static synchronized void showChartBoostJNI() { calls.add("showChartBoostJNI"); }
    public static synchronized void showAdmobInterstitialAdJNI() { calls.add("showAdmobInterstitialAdJNI"); }
    public static synchronized void showMessage() { calls.add("showMessage"); }
    public static synchronized void showCBRewardJNI() { calls.add("showCBRewardJNI"); }
    public static synchronized String getSDPictures() {
        calls.add("getSDPictures");
        return "/tmp/glimmora-photo.png";
    }
    public static synchronized void savePrintScreen() { calls.add("savePrintScreen"); }
    public static synchronized void sharePrintScreen() { calls.add("sharePrintScreen"); }
    // "sendEmailPrintScreen" is left out on purpose: a missing method must be skipped.

    public static synchronized String takeCalls() {
        String joined = String.join(",", calls);
        calls.clear();
        return joined;
    }

    public static native void cacheRewardDone(boolean done, int count);
    public static native void pauseGame();

    // Where the game keeps her look; the test names a scratch folder.
    public static String lookFolder = "";
    public static synchronized String getLookFolder() { return lookFolder; }

    // Pauses the game from a new Java thread, as the activity's onPause does, and waits for it.
    public static void pauseFromThread() throws InterruptedException {
        Thread t = new Thread(AppActivity::pauseGame);
        t.start();
        t.join();
    }

    // Fires both reports from a new Java thread and waits for it.
    public static void reportFromThread(boolean done, int count) throws InterruptedException {
        Thread t = new Thread(() -> {
            ADBannerManager.callback();
            cacheRewardDone(done, count);
        });
        t.start();
        t.join();
    }
}

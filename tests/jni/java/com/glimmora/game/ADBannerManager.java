package com.glimmora.game;

public class ADBannerManager {
    public static native void callback();
}

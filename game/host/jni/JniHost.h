#pragma once
// The Android host: each call is a static method of the Java activity class, looked up by name
// and signature at the moment of the call and skipped silently when the activity lacks it. The
// two reports come back through exported native functions (registered explicitly too, so an
// embedding JVM finds them without loading a library).
#include <jni.h>

#include "game/toolkit/HostActivity.h"

// Java package of the activity classes (docs/hosts.md).
#define GLIMMORA_JAVA_PACKAGE "com/glimmora/game"

class JniHost : public HostActivity {
public:
    // The VM calls run in; the host attaches the calling thread when it is not attached yet.
    explicit JniHost(JavaVM* vm) : _vm(vm) {}

    void showAdmobJNI() override { callVoid("showAdmobJNI"); }
    void hideAdmobJNI() override { callVoid("hideAdmobJNI"); }
    void showChartBoostJNI() override { callVoid("showChartBoostJNI"); }
    void showAdmobInterstitialAdJNI() override { callVoid("showAdmobInterstitialAdJNI"); }
    void showMessage() override { callVoid("showMessage"); }
    void showCBRewardJNI() override { callVoid("showCBRewardJNI"); }
    std::string getSDPictures() override;
    void savePrintScreen() override { callVoid("savePrintScreen"); }
    void sharePrintScreen() override { callVoid("sharePrintScreen"); }
    void sendEmailPrintScreen() override { callVoid("sendEmailPrintScreen"); }

    // Binds the native callbacks of the activity classes; false when a class is missing.
    static bool registerNatives(JNIEnv* env);

private:
    JNIEnv* env();
    void callVoid(const char* name);

    JavaVM* _vm;
};

extern "C" {
JNIEXPORT void JNICALL Java_com_glimmora_game_ADBannerManager_callback(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_glimmora_game_AppActivity_cacheRewardDone(JNIEnv* env, jclass cls, jboolean done,
                                                                         jint count);
}

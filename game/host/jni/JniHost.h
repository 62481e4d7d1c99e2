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
    std::string getSDPictures() override { return callString("getSDPictures"); }
    void savePrintScreen() override { callVoid("savePrintScreen"); }
    void sharePrintScreen() override { callVoid("sharePrintScreen"); }
    void sendEmailPrintScreen() override { callVoid("sendEmailPrintScreen"); }
    // Her look is "look.save" in the folder the activity names ("getLookFolder", its files).
    bool keepLook(const std::string& text) override;
    bool keptLook(std::string& text) override;

    // Binds the native callbacks of the activity classes; false when a class is missing.
    static bool registerNatives(JNIEnv* env);

private:
    JNIEnv* env();
    void callVoid(const char* name);
    // A static ()Ljava/lang/String; method's answer; "" when it is missing or answers null.
    std::string callString(const char* name);

    JavaVM* _vm;
};

extern "C" {
JNIEXPORT void JNICALL Java_com_glimmora_game_ADBannerManager_callback(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_glimmora_game_AppActivity_cacheRewardDone(JNIEnv* env, jclass cls, jboolean done,
                                                                         jint count);
// The activity is paused (it may not come back): the game goes to the background on the next
// frame, and saves her look.
JNIEXPORT void JNICALL Java_com_glimmora_game_AppActivity_pauseGame(JNIEnv* env, jclass cls);
}

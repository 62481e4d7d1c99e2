/*
 * Carries the game's calls into static methods of the Java activity, and binds the Java classes'
 * native methods to functions that pass each report on to HostCallbacks. A call takes the current
 * thread's JNIEnv, attaching the thread if needed, then finds the class and the method, runs it
 * and clears what Java threw. A failed step ends the call early, so a missing class or method
 * gives no effect or an empty string. Class references are released when the call ends, so nothing
 * looked up is kept between calls.
 */
#include "game/host/jni/JniHost.h"

#include <pthread.h>

#include "engine/base/Log.h"
#include "game/host/LookFolder.h"

namespace {

// A thread the host attached is detached when it ends: an attached thread that ends without
// detaching stays in the VM for good.
pthread_key_t g_attachedKey;
pthread_once_t g_attachedKeyOnce = PTHREAD_ONCE_INIT;

// Runs as the destructor of g_attachedKey: pthread calls it on the ending thread and passes the
// value that thread stored, here the VM.
void detachEndingThread(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }

void detachAtThreadEnd(JavaVM* vm) {
    pthread_once(&g_attachedKeyOnce, [] { pthread_key_create(&g_attachedKey, detachEndingThread); });
    // The value must not be null, because pthread skips the destructor for a null one.
    pthread_setspecific(g_attachedKey, vm);
}

const char* const kActivityClass = GLIMMORA_JAVA_PACKAGE "/AppActivity";
const char* const kBannerClass = GLIMMORA_JAVA_PACKAGE "/ADBannerManager";

// A class reference that is released however the call ends.
class LocalClass {
public:
    LocalClass(JNIEnv* env, const char* name) : _env(env), _cls(env->FindClass(name)) {
        // A failed FindClass leaves an exception pending, and further JNI calls such as
        // GetStaticMethodID must not be made until it is cleared.
        if (!_cls) _env->ExceptionClear();
    }
    // A thread attached from native code has no Java frame whose return would free local
    // references, so without this they would pile up until it detaches.
    ~LocalClass() {
        if (_cls) _env->DeleteLocalRef(_cls);
    }
    LocalClass(const LocalClass&) = delete;
    LocalClass& operator=(const LocalClass&) = delete;
    jclass get() const { return _cls; }

private:
    JNIEnv* _env;
    jclass _cls;
};

jmethodID findStatic(JNIEnv* env, jclass cls, const char* name, const char* sig) {
    jmethodID m = env->GetStaticMethodID(cls, name, sig);
    if (!m) env->ExceptionClear();
    return m;
}

// A Java exception thrown by the host must not unwind into the game.
void clearException(JNIEnv* env, const char* name) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::log("host call %s threw an exception", name);
    }
}

}  // namespace

JNIEnv* JniHost::env() {
    if (!_vm) return nullptr;
    JNIEnv* e = nullptr;
    // Succeeds for threads the VM already knows, Java's own included. They return here without a
    // detach being set up, which matters because detaching is only for threads attached below.
    if (_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK) return e;
    if (_vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
    detachAtThreadEnd(_vm);
    return e;
}

void JniHost::callVoid(const char* name) {
    JNIEnv* e = env();
    if (!e) return;
    LocalClass cls(e, kActivityClass);
    if (!cls.get()) return;
    jmethodID m = findStatic(e, cls.get(), name, "()V");
    if (!m) return;
    e->CallStaticVoidMethod(cls.get(), m);
    clearException(e, name);
}

bool JniHost::keepLook(const std::string& text) { return LookFolder(callString("getLookFolder")).write(text); }

bool JniHost::keptLook(std::string& text) { return LookFolder(callString("getLookFolder")).read(text); }

std::string JniHost::callString(const char* name) {
    JNIEnv* e = env();
    if (!e) return "";
    LocalClass cls(e, kActivityClass);
    if (!cls.get()) return "";
    jmethodID m = findStatic(e, cls.get(), name, "()Ljava/lang/String;");
    if (!m) return "";
    auto str = static_cast<jstring>(e->CallStaticObjectMethod(cls.get(), m));
    // Must come before the string is read: GetStringUTFChars may not be called with an exception
    // pending.
    clearException(e, name);
    if (!str) return "";
    const char* chars = e->GetStringUTFChars(str, nullptr);
    std::string out = chars ? chars : "";
    if (chars) e->ReleaseStringUTFChars(str, chars);
    e->DeleteLocalRef(str);
    return out;
}

bool JniHost::registerNatives(JNIEnv* e) {
    bool ok = true;
    {
        LocalClass cls(e, kBannerClass);
        JNINativeMethod m[] = {{const_cast<char*>("callback"), const_cast<char*>("()V"),
                                reinterpret_cast<void*>(&Java_com_glimmora_game_ADBannerManager_callback)}};
        // The class is tested first, so RegisterNatives is not given a null one.
        ok = cls.get() && e->RegisterNatives(cls.get(), m, 1) == JNI_OK && ok;
    }
    {
        LocalClass cls(e, kActivityClass);
        JNINativeMethod m[] = {{const_cast<char*>("cacheRewardDone"), const_cast<char*>("(ZI)V"),
                                reinterpret_cast<void*>(&Java_com_glimmora_game_AppActivity_cacheRewardDone)},
                               {const_cast<char*>("pauseGame"), const_cast<char*>("()V"),
                                reinterpret_cast<void*>(&Java_com_glimmora_game_AppActivity_pauseGame)}};
        // The trailing ok keeps an earlier failure: with the banner class missing and this class
        // bound, the result is still false.
        ok = cls.get() && e->RegisterNatives(cls.get(), m, 2) == JNI_OK && ok;
    }
    // RegisterNatives throws when a class does not declare a listed method; the caller goes on to
    // start the game and must not do so with that pending.
    if (e->ExceptionCheck()) e->ExceptionClear();
    return ok;
}

extern "C" {

// Both run on whatever thread the host calls from; the work is queued for the main thread.
JNIEXPORT void JNICALL Java_com_glimmora_game_ADBannerManager_callback(JNIEnv*, jclass) {
    HostCallbacks::bannerShown();
}

JNIEXPORT void JNICALL Java_com_glimmora_game_AppActivity_cacheRewardDone(JNIEnv*, jclass, jboolean done, jint count) {
    HostCallbacks::rewardCacheDone(done == JNI_TRUE, static_cast<int>(count));
}

JNIEXPORT void JNICALL Java_com_glimmora_game_AppActivity_pauseGame(JNIEnv*, jclass) { HostCallbacks::paused(); }

}

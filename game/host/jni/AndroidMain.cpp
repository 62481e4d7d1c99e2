// The library's start-up on Android: the engine's Android glue calls this once with the JNI
// environment when the activity starts its native side.
#include <jni.h>

#include "engine/base/Log.h"
#include "game/app/GameApplication.h"
#include "game/host/jni/JniHost.h"

extern "C" JNIEXPORT void engine_android_app_init(JNIEnv* env) {
    engine::logDebug("glimmora: native start-up");
    JavaVM* vm = nullptr;
    if (env && env->GetJavaVM(&vm) == JNI_OK) {
        static JniHost host(vm);
        HostActivity::set(&host);
        JniHost::registerNatives(env);
    }
    // Lives until the process ends.
    new GameApplication();
}

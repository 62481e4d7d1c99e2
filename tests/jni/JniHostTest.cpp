// The JNI host against a real JVM: a Java stand-in for the activity records the calls, and its
// native reports are fired from a Java thread.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "game/app/GameApplication.h"
#include "game/app/GameScene.h"
#include "game/app/LookFile.h"
#include "game/core/GameData.h"
#include "game/host/LookFolder.h"
#include "game/host/jni/JniHost.h"
#include "game/toolkit/ADManager.h"
#include "support/EngineFixture.h"

namespace {

// Runs JniHost against one JVM inside the test process, which the tests share. The fixture starts
// or reuses that JVM, registers the native methods and finds the activity class. Calls on the host
// go from C++ into Java, where the class records their names, and takeCalls brings the record back
// as one comma-separated string. Going the other way, Java threads call into native code, and a
// test steps a frame before it expects the game to have changed.
JavaVM* g_vm = nullptr;
std::string g_jvmMessages;  // what the JVM printed (its -Xcheck:jni warnings among it)

// The JVM calls this in place of vfprintf. At most 1023 characters are kept, but the full length
// is returned, so a 1500-character message adds 1023 characters and still reports 1500.
jint JNICALL recordJvmMessage(FILE*, const char* format, va_list args) {
    char buf[1024];
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    g_jvmMessages += buf;
    return n;
}

// A process can create a JVM only once, so later tests get the first one back. GetEnv answers for
// the calling thread, which must be the one that created the JVM or another attached one;
// otherwise the result is null.
JNIEnv* startVm() {
    if (g_vm) {
        JNIEnv* env = nullptr;
        g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
        return env;
    }
    // The options point into this string's buffer, so it has to live until JNI_CreateJavaVM
    // returns.
    std::string classPath = std::string("-Djava.class.path=") + GLIMMORA_JNI_CLASSES;
    JavaVMOption options[3];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&recordJvmMessage);
    // Zeroing leaves ignoreUnrecognized at JNI_FALSE, so a JVM that does not know an option
    // refuses to start instead of running without it.
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return env;
}

// Takes over the local reference: the text is copied out before the characters are released, and
// `s` must not be used afterwards.
std::string javaString(JNIEnv* env, jstring s) {
    const char* c = env->GetStringUTFChars(s, nullptr);
    std::string out = c;
    env->ReleaseStringUTFChars(s, c);
    env->DeleteLocalRef(s);
    return out;
}

class JniHostTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        env = startVm();
        ASSERT_NE(env, nullptr) << "no JVM could be started";
        ASSERT_TRUE(JniHost::registerNatives(env));
        activity = env->FindClass(GLIMMORA_JAVA_PACKAGE "/AppActivity");
        ASSERT_NE(activity, nullptr);
        // The class and its record outlive each test, and tests compare the record exactly, so
        // earlier calls are thrown away here.
        takeCalls();
    }
    void TearDown() override {
        env->DeleteLocalRef(activity);
        EngineTest::TearDown();
    }
    std::string takeCalls() {
        jmethodID m = env->GetStaticMethodID(activity, "takeCalls", "()Ljava/lang/String;");
        return javaString(env, static_cast<jstring>(env->CallStaticObjectMethod(activity, m)));
    }
    JNIEnv* env = nullptr;
    jclass activity = nullptr;
};

TEST_F(JniHostTest, EveryCallReachesTheActivityAndAMissingMethodIsSkipped) {
    JniHost host(g_vm);
    testsupport::LogRecorder rec;
    host.showAdmobJNI();
    host.hideAdmobJNI();
    host.showChartBoostJNI();
    host.showAdmobInterstitialAdJNI();
    host.showMessage();
    host.showCBRewardJNI();
    EXPECT_EQ(host.getSDPictures(), "/tmp/glimmora-photo.png");
    host.savePrintScreen();
    host.sharePrintScreen();
    host.sendEmailPrintScreen();  // not in the stand-in class
    // Looking up a method the class lacks leaves a NoSuchMethodError pending, which would make
    // further JNI calls illegal. The host has to come back with none pending.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_EQ(takeCalls(),
              "showAdmobJNI,hideAdmobJNI,showChartBoostJNI,showAdmobInterstitialAdJNI,showMessage,showCBRewardJNI,"
              "getSDPictures,savePrintScreen,sharePrintScreen");
}

TEST_F(JniHostTest, ManyCallsReleaseTheirClassReferences) {
    JniHost host(g_vm);
    // Each call takes local references; without their release a native thread's table grows
    // with every call. Inside a frame of small capacity -Xcheck:jni reports any growth.
    g_jvmMessages.clear();
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    for (int i = 0; i < 2000; ++i) host.getSDPictures();
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(g_jvmMessages.find("local refs"), std::string::npos) << g_jvmMessages;
    std::string calls = takeCalls();
    // 2000 names joined by commas have 1999 commas, so a lost call would show here.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), ','), 1999);
}

TEST_F(JniHostTest, ANativeThreadTheHostAttachedIsDetachedWhenItEnds) {
    JniHost host(g_vm);
    jclass threadClass = env->FindClass("java/lang/Thread");
    jclass mapClass = env->FindClass("java/util/Map");
    jmethodID all = env->GetStaticMethodID(threadClass, "getAllStackTraces", "()Ljava/util/Map;");
    jmethodID size = env->GetMethodID(mapClass, "size", "()I");
    auto javaThreads = [&] {
        jobject map = env->CallStaticObjectMethod(threadClass, all);
        int n = env->CallIntMethod(map, size);
        env->DeleteLocalRef(map);
        return n;
    };
    const int before = javaThreads();
    // join returns only after the thread's exit cleanup has run. Threads left attached would still
    // be listed as live, giving before + 5.
    for (int i = 0; i < 5; ++i) std::thread([&host] { host.showMessage(); }).join();
    EXPECT_EQ(javaThreads(), before);
    EXPECT_NE(takeCalls().find("showMessage"), std::string::npos);
    env->DeleteLocalRef(mapClass);
    env->DeleteLocalRef(threadClass);
}

TEST_F(JniHostTest, ReportsFromAJavaThreadApplyOnTheNextFrame) {
    // These statics outlast a test, so they start at values that differ from the ones expected
    // after the report.
    ADManager::rewardCount = 0;
    ADManager::_isRewardCacheDone = false;
    ADManager::menuOffY = 0;
    director()->setWinSize({768, 2048});
    testsupport::LogRecorder rec;
    jmethodID report = env->GetStaticMethodID(activity, "reportFromThread", "(ZI)V");
    ASSERT_NE(report, nullptr);
    env->CallStaticVoidMethod(activity, report, JNI_TRUE, 3);
    ASSERT_FALSE(env->ExceptionCheck());
    // Nothing of the game changes off the main thread.
    EXPECT_EQ(ADManager::rewardCount, 0);
    EXPECT_FALSE(ADManager::_isRewardCacheDone);
    frames(1);
    EXPECT_EQ(ADManager::rewardCount, 3);
    EXPECT_TRUE(ADManager::_isRewardCacheDone);
    EXPECT_FLOAT_EQ(ADManager::menuOffY, -240.0f);
    EXPECT_TRUE(rec.contains("callback else"));
    EXPECT_TRUE(rec.contains("_isRewardCacheDone = true :3"));

    env->CallStaticVoidMethod(activity, report, JNI_FALSE, 0);
    frames(1);
    EXPECT_FALSE(ADManager::_isRewardCacheDone);
    EXPECT_TRUE(rec.contains("_isRewardCacheDone = false"));
}

TEST_F(JniHostTest, APauseFromAJavaThreadSavesHerLookIntoTheActivitysFolderOnTheNextFrame) {
    GameApplication app;  // what the pause reaches
    JniHost host(g_vm);
    HostActivity::set(&host);
    char scratch[] = "/tmp/glimmora-jni-look-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    // Only the scratch folder exists so far; the save has to cope with "files" not being there.
    const std::string folder = std::string(scratch) + "/files";
    jfieldID field = env->GetStaticFieldID(activity, "lookFolder", "Ljava/lang/String;");
    ASSERT_NE(field, nullptr);
    jstring name = env->NewStringUTF(folder.c_str());
    env->SetStaticObjectField(activity, field, name);
    env->DeleteLocalRef(name);
    LookFile::forgetRun();
    EXPECT_FALSE(LookFile::restore()) << "nothing was saved yet";
    LookFile::gameBegun();
    GameData::getInstance()->setHairIndex(6);

    jmethodID pause = env->GetStaticMethodID(activity, "pauseFromThread", "()V");
    ASSERT_NE(pause, nullptr);
    env->CallStaticVoidMethod(activity, pause);
    ASSERT_FALSE(env->ExceptionCheck());
    const LookFolder files(folder);
    std::string text;
    EXPECT_FALSE(files.read(text)) << "written off the main thread";
    frames(1);
    ASSERT_TRUE(files.read(text)) << "nothing in " << folder;
    // A different value goes in first, so the 6 checked below can only come from the decoded text.
    GameData::getInstance()->setHairIndex(1);
    ASSERT_TRUE(LookFile::decode(text));
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 6);
    // The next start reads it back through the activity.
    GameData::getInstance()->setHairIndex(1);
    LookFile::forgetRun();
    EXPECT_TRUE(LookFile::restore());
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 6);

    GameData::getInstance()->restoreDefaults();
    LookFile::forgetRun();
    // The host is a local of this test, so the global pointer to it must go before it does.
    HostActivity::set(nullptr);
    std::filesystem::remove_all(scratch);
}

}  // namespace

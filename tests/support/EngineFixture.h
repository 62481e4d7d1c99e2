#pragma once
// A running scene on a fresh Director for each test, and a log recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

// Both coordinates of a point within `eps` of (ex, ey).
#define EXPECT_VEC_NEAR(actual, ex, ey, eps) \
    do {                                     \
        engine::Vec2 v_ = (actual);          \
        EXPECT_NEAR(v_.x, (ex), (eps));      \
        EXPECT_NEAR(v_.y, (ey), (eps));      \
    } while (0)

namespace testsupport {

class LogRecorder {
public:
    LogRecorder() {
        engine::setLogHook([this](const std::string& line) { lines.push_back(line); }, true);
    }
    ~LogRecorder() { engine::setLogHook(nullptr); }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        director()->setWinSize({768, 1024});
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        director()->reset();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    // Advances the clock by `frames` frames of 1/60 s.
    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) director()->step(dt);
    }

    engine::RefPtr<engine::Scene> scene;
};

}  // namespace testsupport

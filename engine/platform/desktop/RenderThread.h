#pragma once
// A thread that draws with a GL context while the thread that made it goes on. The context is
// current on one thread at a time and moves only when needed: posting a job moves it to the
// render thread (if the caller held it), takeContext moves it back once the jobs are done. A
// frame after frame of posted jobs therefore never moves it at all.
//
//   RenderThread thread([&](bool current) { SDL_GL_MakeCurrent(window, current ? context : nullptr); });
//   renderer.setFrameThread(&thread);
#include <condition_variable>
#include <functional>
#include <mutex>

#include <pthread.h>

#include "engine/render/Renderer.h"

struct SDL_Thread;

namespace engine {

class RenderThread final : public FrameThread {
public:
    // bind(true) makes the context current on the calling thread, bind(false) lets it go. The
    // context is current on the calling thread when the render thread is made.
    explicit RenderThread(std::function<void(bool current)> bind);
    // Waits for the jobs and leaves the context current on the calling thread.
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    void post(void (*job)(void*), void* arg) override;
    // Both return at once when called from a job on the render thread.
    void wait() override;
    void takeContext() override;

    // False when the thread could not start (nothing must be posted then).
    bool isRunning() const { return _thread != nullptr; }
    // The render thread's CPU time so far, in seconds.
    double getCpuSeconds() const;
    // Jobs run so far.
    long long getJobsRun() const;

private:
    enum class Holder { Caller, Nobody, Thread };
    struct Job {
        void (*fn)(void*);
        void* arg;
    };
    static constexpr int kQueue = 8;

    void run();
    // Whether the caller is the render thread itself, which holds the context while it runs a job.
    bool onRenderThread() const;
    bool idle() const { return _count == 0 && !_running; }

    std::function<void(bool)> _bind;
    mutable std::mutex _mutex;
    std::condition_variable _work, _done;
    Job _jobs[kQueue] = {};
    int _head = 0, _count = 0;
    bool _running = false, _releaseAsked = false, _stop = false;
    Holder _holder = Holder::Caller;
    long long _jobsRun = 0;
    bool _started = false;
    pthread_t _self{};
    // An SDL thread: SDL frees what it keeps for a thread (its GL binding) when one of its own ends.
    SDL_Thread* _thread = nullptr;
};

}  // namespace engine

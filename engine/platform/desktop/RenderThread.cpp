/*
 * Runs posted jobs in order on one SDL thread and passes a GL context between that thread and the
 * caller through _bind. The job ring, _holder and the flags are shared under _mutex; _work wakes
 * the thread, while _done wakes callers waiting for the start, a free slot, an idle thread or a
 * released context.
 */
#include "engine/platform/desktop/RenderThread.h"

#include <SDL.h>
#include <time.h>

#include "engine/base/Log.h"

namespace engine {

RenderThread::RenderThread(std::function<void(bool)> bind) : _bind(std::move(bind)) {
    _thread = SDL_CreateThread(
        [](void* self) {
            static_cast<RenderThread*>(self)->run();
            return 0;
        },
        "render", this);
    if (!_thread) {
        log("render thread: cannot start (%s)", SDL_GetError());
        return;
    }
    // Waits until run has stored _self, which onRenderThread and getCpuSeconds read.
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _started; });
}

RenderThread::~RenderThread() {
    takeContext();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _work.notify_one();
    SDL_WaitThread(_thread, nullptr);
}

void RenderThread::post(void (*job)(void*), void* arg) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_holder == Holder::Caller) {
        _bind(false);
        _holder = Holder::Nobody;
    }
    // A full ring blocks the caller until run takes a job out. With _head 6 and _count 3, the new
    // job goes into slot (6 + 3) % 8 = 1.
    _done.wait(lock, [this] { return _count < kQueue; });
    _jobs[(_head + _count) % kQueue] = {job, arg};
    ++_count;
    lock.unlock();
    _work.notify_one();
}

bool RenderThread::onRenderThread() const { return _started && pthread_equal(pthread_self(), _self); }

void RenderThread::wait() {
    if (onRenderThread()) return;
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return idle(); });
}

void RenderThread::takeContext() {
    // A job that ends up here (an exit handler run on this thread frees a texture) already holds
    // the context; waiting for this thread to finish it would never end.
    if (onRenderThread()) return;
    std::unique_lock<std::mutex> lock(_mutex);
    if (_holder == Holder::Caller) return;
    _done.wait(lock, [this] { return idle(); });
    // A context can be let go only by the thread it is current on, so the render thread is asked
    // to do it and this one waits before binding.
    if (_holder == Holder::Thread) {
        _releaseAsked = true;
        _work.notify_one();
        _done.wait(lock, [this] { return _holder != Holder::Thread; });
    }
    _bind(true);
    _holder = Holder::Caller;
}

void RenderThread::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    _self = pthread_self();
    _started = true;
    _done.notify_all();
    for (;;) {
        // Jobs come first, then a release, then the stop, so a stop leaves no queued job unrun.
        _work.wait(lock, [this] { return _count > 0 || _releaseAsked || _stop; });
        if (_count > 0) {
            const Job job = _jobs[_head];
            _head = (_head + 1) % kQueue;
            --_count;
            // The job has already left _count; _running keeps idle() false until it has finished.
            _running = true;
            const bool bind = _holder != Holder::Thread;
            _holder = Holder::Thread;
            // The job runs without the lock, so the caller can post the next one meanwhile.
            lock.unlock();
            // The caller let the context go before posting, so it is free to take here.
            if (bind) _bind(true);
            job.fn(job.arg);
            lock.lock();
            _running = false;
            ++_jobsRun;
            _done.notify_all();
            continue;
        }
        if (_releaseAsked) {
            _releaseAsked = false;
            if (_holder == Holder::Thread) {
                _bind(false);
                _holder = Holder::Nobody;
            }
            _done.notify_all();
            continue;
        }
        if (_stop) {
            if (_holder == Holder::Thread) {
                _bind(false);
                _holder = Holder::Nobody;
            }
            return;
        }
    }
}

double RenderThread::getCpuSeconds() const {
    clockid_t clock;
    timespec t{};
    if (!_started || pthread_getcpuclockid(_self, &clock) != 0 ||
        clock_gettime(clock, &t) != 0)
        return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long long RenderThread::getJobsRun() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _jobsRun;
}

}  // namespace engine

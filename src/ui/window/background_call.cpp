#include "ui/window/background_call.hpp"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace tess::ui::window {

namespace {

// The engine walks deep documents recursively: its thread gets no less stack than the main one.
constexpr std::size_t STACK_BYTES = std::size_t{64} << 20;

std::mutex g_mutex;
std::condition_variable g_idle;
int g_running = 0;

}  // namespace

std::shared_ptr<BackgroundCall> BackgroundCall::start(std::function<void()> work) {
  auto call = std::make_shared<BackgroundCall>();
  call->work_ = std::move(work);
  // The thread holds its own reference: a window closed meanwhile may drop the caller's.
  auto* held = new std::shared_ptr<BackgroundCall>(call);
  pthread_attr_t attr;
  ::pthread_attr_init(&attr);
  ::pthread_attr_setstacksize(&attr, STACK_BYTES);
  ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_running;
  }
  pthread_t thread;
  const int rc = ::pthread_create(&thread, &attr, &BackgroundCall::body, held);
  ::pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete held;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      --g_running;
    }
    g_idle.notify_all();
    throw std::system_error(rc, std::generic_category(), "cannot start the engine's thread");
  }
  return call;
}

void* BackgroundCall::body(void* self) {
  std::unique_ptr<std::shared_ptr<BackgroundCall>> held(static_cast<std::shared_ptr<BackgroundCall>*>(self));
  BackgroundCall& call = **held;
  try {
    call.work_();
  } catch (...) {
    // Carried to the window's thread, which reports it as the failure of its check or fix.
    call.error_ = std::current_exception();
  }
  call.work_ = nullptr;
  call.done_.store(true, std::memory_order_release);
  held.reset();
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_running;
  }
  g_idle.notify_all();
  return nullptr;
}

void BackgroundCall::rethrow() const {
  if (done() && error_) std::rethrow_exception(error_);
}

bool BackgroundCall::running() noexcept {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_running > 0;
}

bool BackgroundCall::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(g_mutex);
  return g_idle.wait_for(lock, limit, [] { return g_running == 0; });
}

}  // namespace tess::ui::window

// A long engine call run off the window's thread, so that the window keeps painting and answering
// while a large paper is read, checked or fixed. The call never touches Tk: the window polls for
// its end from a timer of its own thread. The engine still runs one call at a time: the window
// starts a call only while it is not busy, and makes no other engine call until it has ended.
#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace tess::ui::window {

class BackgroundCall {
 public:
  // Starts `work` on a thread of its own.
  static std::shared_ptr<BackgroundCall> start(std::function<void()> work);

  bool done() const noexcept { return done_.load(std::memory_order_acquire); }
  // Once done(): throws again what the work threw, if anything.
  void rethrow() const;

  // Whether any call is still running, and waiting (at most `limit`) until none is: a program that
  // ends while a call runs must not tear down what the call is using.
  static bool running() noexcept;
  static bool wait_idle(std::chrono::milliseconds limit);

  BackgroundCall() = default;
  BackgroundCall(const BackgroundCall&) = delete;
  BackgroundCall& operator=(const BackgroundCall&) = delete;

 private:
  static void* body(void* self);
  std::function<void()> work_;
  std::exception_ptr error_;
  std::atomic<bool> done_{false};
};

}  // namespace tess::ui::window

// Failures that the program absorbs on purpose.
//
// Reading an odd or hostile document, many steps take a value they cannot read as "not there" rather than
// failing the whole read, and a fix step that cannot touch one paragraph leaves it and goes on. Every such
// place goes through absorb() or absorb_or(), whose first argument says what is absorbed and why, so that a
// deliberate fallback reads differently from a forgotten error. Only std::exception and its kinds are
// absorbed; anything else still reaches the caller.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

namespace tess::core {

namespace detail {
// Calls call(attempt) inside the one try block. Kept out of line on purpose: g++ 12 at -O2 drops the
// initial store to a local that an inlined attempt assigns (after a call that may throw) and so reads
// garbage on the absorbed path; behind this opaque call the local's earlier value is kept.
bool absorb_call(void (*call)(void*), void* attempt);
}  // namespace detail

// Runs `attempt`; a std::exception it throws is absorbed. `what` names the failure and why it may be dropped.
// True when the attempt ran to its end, false when a failure was absorbed (the caller's fallback then runs).
// What the attempt assigned before it failed stays assigned.
template <class F>
bool absorb([[maybe_unused]] std::string_view what, F&& attempt) {
  using Attempt = std::remove_reference_t<F>;
  return detail::absorb_call([](void* a) { (*static_cast<Attempt*>(a))(); },
                             const_cast<void*>(static_cast<const void*>(std::addressof(attempt))));
}

// The value `attempt` returns, or `fallback` when it throws a std::exception. `what` as for absorb().
template <class F, class R = std::invoke_result_t<F&>>
R absorb_or(std::string_view what, std::type_identity_t<R> fallback, F&& attempt) {
  std::optional<R> result;
  if (absorb(what, [&] { result.emplace(attempt()); })) return std::move(*result);
  return fallback;
}

}  // namespace tess::core

#include "ooxml/wml/read_memo.hpp"

namespace tess::ooxml {

namespace {
thread_local ReadMemo* g_active = nullptr;
}  // namespace

ReadMemo::ReadMemo() : outer_(g_active) {
  g_active = this;
}

ReadMemo::~ReadMemo() {
  g_active = outer_;
}

ReadMemo* ReadMemo::active() {
  return g_active;
}

}  // namespace tess::ooxml

// The embedding layer: argument-vector calls, callbacks tied to their window, background errors.
#include <gtest/gtest.h>

#include "gui_support.hpp"
#include "ui/platform/desktop.hpp"

namespace tess::gui_test {
namespace {

using ui::tk::Event;
using ui::tk::Flow;

// Evaluated as a Tcl script, the bracketed part would run a command that creates a file named
// "pwned" in the working folder. Passed on as a plain word, it has no effect.
const std::string HOSTILE = "[exec touch pwned].docx";

// Each test runs inside its own temporary folder, so a relative "pwned" file can only land where
// pwned() looks for it.
class TkLayer : public TkTest {
 protected:
  TempDir cwd_dir;
  // Read when the fixture is constructed, before SetUp changes the folder.
  fs::path old_cwd = fs::current_path();
  void SetUp() override {
    TkTest::SetUp();
    fs::current_path(cwd_dir.path);
  }
  void TearDown() override {
    // Leaves the temporary folder before cwd_dir is destroyed along with the fixture.
    fs::current_path(old_cwd);
    TkTest::TearDown();
  }
  bool pwned() const { return fs::exists(cwd_dir.path / "pwned"); }
};

TEST_F(TkLayer, ANameWithTclSyntaxStaysAName) {
  auto& ip = tk();
  const std::string label = top + ".l";
  ip.call({"label", label, "-text", HOSTILE});
  EXPECT_EQ(ip.call({label, "cget", "-text"}), HOSTILE);
  // The variable belongs to the window given first, and the call returns the name under which Tcl
  // knows it.
  const std::string var = ip.variable(top, HOSTILE);
  EXPECT_EQ(ip.get_var(var), HOSTILE);
  ip.call({"wm", "title", top, HOSTILE});
  EXPECT_EQ(ip.call({"wm", "title", top}), HOSTILE);
  ip.call({label, "configure", "-textvariable", var});
  ip.set_var(var, "{" + HOSTILE);  // unbalanced brace too
  EXPECT_EQ(ip.call({label, "cget", "-text"}), "{" + HOSTILE);

  // Event data of a binding arrives as one field, never as code.
  std::string seen;
  ip.bind(top, "<<Dropped>>", [&](const Event& e) {
    seen = e.data;
    return Flow::Continue;
  });
  // In a bind script %W stands for the widget's path and [pwd] is a command, so any expansion on
  // the way would change the text compared below.
  ip.call({"event", "generate", top, "<<Dropped>>", "-data", HOSTILE + " %W [pwd]"});
  EXPECT_EQ(seen, HOSTILE + " %W [pwd]");

  // A command's arguments, a list and the opener's argument vector stay words.
  std::vector<std::string> got;
  const std::string cmd = ip.command(
      [&](const std::vector<std::string>& args) {
        got = args;
        return args.at(0);
      },
      top);
  // The handler receives the arguments without the command's own name, hence two, and what it
  // returns becomes the result of the call.
  EXPECT_EQ(ip.call({cmd, HOSTILE, std::vector<std::string>{HOSTILE, "a b"}}), HOSTILE);
  ASSERT_EQ(got.size(), 2u);
  // A nested vector travels as one Tcl list, and splitting it gives the elements back whole, "a b"
  // included.
  EXPECT_EQ(ip.split_list(got[1]), (std::vector<std::string>{HOSTILE, "a b"}));

  std::vector<std::string> launched;
  ui::platform::set_launcher([&](const std::vector<std::string>& argv) {
    launched = argv;
    return true;
  });
  // The folder has to exist, since open_folder refuses a missing one.
  fs::create_directories(cwd_dir.path / "[exec touch pwned]");
  EXPECT_TRUE(ui::platform::open_folder("[exec touch pwned]"));
  // Removed before the assertions, which may leave the test early, because the launcher holds a
  // reference to a local.
  ui::platform::set_launcher({});
  ASSERT_EQ(launched.size(), 2u);
  // The relative name has been made absolute against the working folder.
  EXPECT_EQ(launched[1], (cwd_dir.path / "[exec touch pwned]").string());

  // Runs whatever is still queued, so that a late evaluation would show up in the check that
  // follows.
  ip.call({"update"});
  EXPECT_FALSE(pwned());
}

TEST_F(TkLayer, ErrorsOfCommandsAndCallbacksNeverOpenADialog) {
  auto& ip = tk();
  // An exception in a command returns to the caller as a TclError whose text is "Exception: " plus
  // the message.
  const std::string cmd = ip.command(
      [](const std::vector<std::string>&) -> std::string { throw std::invalid_argument("bad value"); }, top);
  try {
    ip.call({cmd});
    FAIL() << "no error";
  } catch (const ui::tk::TclError& e) {
    EXPECT_STREQ(e.what(), "Exception: bad value");
  }
  EXPECT_THROW(ip.call({"no_such_command_here"}), ui::tk::TclError);

  std::string reported;
  // Bindings and timers have no caller to catch their exceptions, so the text goes to this sink.
  // It appends, because two errors are expected.
  ip.set_error_sink([&](const std::string& text) { reported += text; });
  ip.bind(top, "<<Fail>>", [](const Event&) -> Flow { throw std::runtime_error("handler broke"); });
  ip.call({"event", "generate", top, "<<Fail>>"});
  ip.after(
      0, [] { throw std::runtime_error("timer broke"); }, top);
  // Gives the zero-delay timer and the error reports time to run before the sink is taken away.
  pump(30);
  ip.set_error_sink({});
  EXPECT_NE(reported.find("handler broke"), std::string::npos) << reported;
  EXPECT_NE(reported.find("timer broke"), std::string::npos) << reported;
  // Tk's default handler for background errors would open a window with bgerror in its name, and
  // its own message box would use the path checked next.
  EXPECT_EQ(ip.call({"winfo", "children", "."}).find("bgerror"), std::string::npos);
  EXPECT_EQ(ip.call({"winfo", "exists", ".__tk__messagebox"}), "0");
}

TEST_F(TkLayer, BreakFromAHandlerStopsLaterBindings) {
  auto& ip = tk();
  const std::string b = top + ".b";
  ip.call({"frame", b, "-width", 20, "-height", 20});
  ip.call({"pack", b});
  ip.call({"update"});
  int later = 0;
  // Tk offers an event on b to b's own bindings first and then to those of its toplevel. Break
  // ends both the remaining handlers on b and the ones on top.
  ip.bind(b, "<<Go>>", [](const Event&) { return Flow::Break; });
  ip.bind(top, "<<Go>>", [&](const Event&) {
    ++later;
    return Flow::Continue;
  });
  int own = 0;
  ip.bind(b, "<<Go>>", [&](const Event&) {
    ++own;
    return Flow::Continue;
  });
  ip.call({"event", "generate", b, "<<Go>>"});
  EXPECT_EQ(own, 0);  // bound after the break on the same tag: never reached
  EXPECT_EQ(later, 0);
  // Sent straight to top, the event does reach the handler, so the zero above was due to the break
  // and not to a dead binding.
  ip.call({"event", "generate", top, "<<Go>>"});
  EXPECT_EQ(later, 1);
}

// A rebuilt widget leaves nothing behind: its timers, traces, variables and commands go with it.
TEST_F(TkLayer, DestroyingAWindowDropsItsTimersTracesAndCommands) {
  auto& ip = tk();
  // Owned by top, this variable outlives each w, so a trace left behind by a destroyed frame could
  // still fire on it.
  const std::string shared_var = ip.variable(top, "0");
  int fired = 0;
  int traced = 0;
  // The same path is reused each round, so anything left from an earlier frame would push the
  // counts past two pending calls and one trace.
  for (int round = 0; round < 3; ++round) {
    const std::string w = top + ".w";
    ip.call({"frame", w});
    ip.after(
        50, [&] { ++fired; }, w);
    ip.after_idle([&] { ++fired; }, w);
    ip.trace_write(
        shared_var, [&] { ++traced; }, w);
    const std::string cmd = ip.command([](const std::vector<std::string>&) { return std::string("ok"); }, w);
    const std::string own_var = ip.variable(w, "x");
    EXPECT_EQ(ip.pending_count(w), 2u);
    EXPECT_EQ(ip.trace_count(w), 1u);
    ip.call({"destroy", w});
    EXPECT_EQ(ip.pending_count(w), 0u);
    // Without an owner the count covers all windows.
    EXPECT_EQ(ip.trace_count(), 0u);
    EXPECT_THROW(ip.call({cmd}), ui::tk::TclError);
    EXPECT_THROW(ip.get_var(own_var), ui::tk::TclError);
  }
  // The write would wake a surviving trace, and 80 ms of pumping outlasts the 50 ms timers.
  ip.set_var(shared_var, "1");
  pump(80);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(traced, 0);

  // A live owner's trace fires once per write; its timer fires once.
  const std::string w = top + ".live";
  ip.call({"frame", w});
  ip.trace_write(
      shared_var, [&] { ++traced; }, w);
  const auto id = ip.after(
      10, [&] { ++fired; }, w);
  ip.set_var(shared_var, "2");
  pump(40);
  EXPECT_EQ(traced, 1);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(ip.pending(id));
  ip.cancel(id);  // cancelling a fired timer does nothing
}

TEST_F(TkLayer, ACallbackMayDestroyItsOwnWindow) {
  auto& ip = tk();
  const std::string w = top + ".self";
  ip.call({"frame", w, "-width", 20, "-height", 20});
  ip.call({"pack", w});
  ip.call({"update"});
  bool after_destroy = false;
  // Destroying the window drops its bindings while this one is still running, so the layer must
  // keep the closure alive until it returns.
  ip.bind(w, "<<Kill>>", [&](const Event& e) {
    tk().call({"destroy", e.widget});
    after_destroy = true;  // the closure is still alive here
    return Flow::Continue;
  });
  ip.call({"event", "generate", w, "<<Kill>>"});
  EXPECT_TRUE(after_destroy);
  EXPECT_FALSE(ip.exists(w));
}

TEST_F(TkLayer, DialogsGoThroughTheReplaceableHandler) {
  std::vector<std::string> seen;
  // The handler's return value stands in for the user's answer: a path for an "open" dialog, "yes"
  // for any other kind.
  ui::platform::set_dialog_handler([&](const std::string& kind, const std::vector<std::string>& options) {
    seen = options;
    // Putting the kind in front lets one comparison cover both it and the options.
    seen.insert(seen.begin(), kind);
    return kind == "open" ? "/tmp/" + HOSTILE : std::string("yes");
  });
  EXPECT_EQ(ui::platform::ask_open_file({"-title", "Pick"}), "/tmp/" + HOSTILE);
  EXPECT_EQ(seen, (std::vector<std::string>{"open", "-title", "Pick"}));
  EXPECT_EQ(ui::platform::message_box({"-type", "yesno", "-message", HOSTILE}), "yes");
  ui::platform::set_dialog_handler({});
  EXPECT_FALSE(pwned());
}

// A refused target returns false without calling the launcher. Of the eight attempts only the
// https page and the mailto link get through, which is why two calls are recorded.
TEST(Opener, OnlyCheckedTargetsReachXdgOpen) {
  std::vector<std::vector<std::string>> calls;
  ui::platform::set_launcher([&](const std::vector<std::string>& argv) {
    calls.push_back(argv);
    return true;
  });
  EXPECT_TRUE(ui::platform::open_url("https://tessaline.example/download"));
  EXPECT_FALSE(ui::platform::open_url("http://tessaline.example/"));
  EXPECT_FALSE(ui::platform::open_url("file:///etc/passwd"));
  // A leading dash would be read by the opener as an option.
  EXPECT_FALSE(ui::platform::open_url("--help"));
  EXPECT_FALSE(ui::platform::open_url("https://a b"));
  EXPECT_TRUE(ui::platform::open_mail("mailto:hello@tessaline.example?subject=Hi%20there"));
  // Each function accepts only its own scheme: https is fine for open_url but refused here.
  EXPECT_FALSE(ui::platform::open_mail("https://x"));
  EXPECT_FALSE(ui::platform::open_folder("/no/such/folder/here"));
  ui::platform::set_launcher({});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", "https://tessaline.example/download"}));
}

}  // namespace
}  // namespace tess::gui_test

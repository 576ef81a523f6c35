// Feedback: the address test, the exact request and mail link, delivery against a loopback HTTPS
// server (what counts as sent, and the mail-link fallback on every failure), and the dialog with
// its status line in both languages.
#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "https_server.hpp"
#include "ui/net/feedback.hpp"
#include "ui/net/version_check.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/theme.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;

// The two lists pin the rule together: exactly one "@", text before it, no whitespace anywhere,
// and after it a dot with at least one character on each side.
TEST(FeedbackDelivery, AddressTest) {
  for (const char* good : {"a@b.c", "first.last@mail.example.org", "a@b.c.", "名字@例子.中国", "a+b@x.y"})
    EXPECT_TRUE(net::is_valid_email(good)) << good;
  for (const char* bad : {"", "ab.c", "a@bc", "a@@b.c", "a@b@c.d", "@b.c", "a b@c.d", "a@b.c ", "a@.bc",
                          "a@bc.", "a@.", "a@b.c\n", "a\xE3\x80\x80@b.c"})
    EXPECT_FALSE(net::is_valid_email(bad)) << bad;
}

TEST(FeedbackDelivery, RequestAndMailLinkText) {
  EXPECT_EQ(net::feedback_request_json("me@x.org", "line one\nline \"two\" \xE4\xB8\xAD\xF0\x9F\x98\x80",
                                       "2.3.125"),
            "{\"email\": \"me@x.org\", \"message\": \"line one\\nline \\\"two\\\" \\u4e2d\\ud83d\\ude00\", "
            "\"app\": \"zeruzidizuvu\", \"version\": \"2.3.125\"}");
  EXPECT_EQ(net::feedback_request_json("", "hi", ""),
            "{\"email\": \"\", \"message\": \"hi\", \"app\": \"zeruzidizuvu\", \"version\": \"\"}");
  // Letters, "-", "_", ".", "~" and "/" stay as they are. Everything else is encoded byte by byte,
  // so one Chinese character gives three groups, and a space gives %20 rather than "+".
  EXPECT_EQ(net::percent_encode("a-b_c.d~e/f g&h=\xE4\xB8\xAD\n"), "a-b_c.d~e/f%20g%26h%3D%E4%B8%AD%0A");
  // The sender's address travels inside the body as a "From: " line followed by a blank line,
  // which is why its "@" turns into %40 there.
  EXPECT_EQ(net::feedback_mailto_link("me@x.org", "Hi\nthere"),
            "mailto:" + std::string(BRAND_EMAIL) +
                "?subject=Tessaline%20Pro%20feedback&body=From%3A%20me%40x.org%0A%0AHi%0Athere");
  // Without an address the "From: " line and its blank line are both left out, so the body starts
  // with the message.
  EXPECT_EQ(net::feedback_mailto_link("", "Hi"),
            "mailto:" + std::string(BRAND_EMAIL) + "?subject=Tessaline%20Pro%20feedback&body=Hi");
}

// Points the process-wide endpoints at a loopback server and swaps the launcher for a recorder, so
// a test can see both ways a message may leave: as a request or as a mail link.
class Feedback : public AppWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    saved = net::endpoints();
    // Starting from a copy keeps the endpoints that feedback does not use at their previous
    // values.
    net::Endpoints e = saved;
    e.feedback_endpoint = server.base() + "/api/feedback";
    // The server's own certificate serves as the CA file, so the client accepts the connection.
    e.ca_file = server.cert();
    // One second keeps the timeout case short, and it must stay below that case's 3-second answer
    // delay.
    e.feedback_timeout_s = 1;
    net::set_endpoints(e);
    // Records the command line instead of running it, and returns true so that the caller takes
    // the launch as successful.
    platform::set_launcher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    // The endpoints outlive the test, so they have to go back before another test reads them.
    net::set_endpoints(saved);
    AppWindowTest::TearDown();
  }
  HttpsServer server;
  net::Endpoints saved;
};

TEST_F(Feedback, WhatCountsAsSentAndTheMailLinkOnEveryFailure) {
  struct Case {
    const char* name;
    Route route;
    const char* outcome;
    bool trust = true;
  };
  // Success needs a 2xx status and either an empty body or a JSON object whose "ok" is absent or
  // truthy. The text "false" is a non-empty string and so counts as truthy, while null, 0 and ""
  // do not. The oversized row says ok but runs past 70,000 bytes, and is not accepted.
  const std::vector<Case> cases = {
      {"ok", Route{200, R"({"ok": true})"}, "sent"},
      {"no ok member", Route{200, R"({"id": 7})"}, "sent"},
      {"ok is a text", Route{200, R"({"ok": "false"})"}, "sent"},
      {"no content", Route{204, ""}, "sent"},
      {"empty body", Route{200, ""}, "sent"},
      {"ok false", Route{200, R"({"ok": false})"}, "mailto"},
      {"ok null", Route{200, R"({"ok": null})"}, "mailto"},
      {"ok zero", Route{200, R"({"ok": 0})"}, "mailto"},
      {"ok empty", Route{200, R"({"ok": ""})"}, "mailto"},
      {"array", Route{200, "[1]"}, "mailto"},
      {"number", Route{200, "7"}, "mailto"},
      // A page that is not JSON (a captive portal, a proxy) does not show that the message arrived.
      {"html", Route{200, "<html>welcome to the hotel wifi</html>", 0, 1, "text/html"}, "mailto"},
      {"oversized", Route{200, "{\"ok\": true, \"pad\": \"" + std::string(70000, 'x') + "\"}"}, "mailto"},
      {"bad request", Route{400, R"({"ok": true})"}, "mailto"},
      {"server error", Route{500, ""}, "mailto"},
      {"timeout", Route{200, R"({"ok": true})", 3.0}, "mailto"},
      {"untrusted", Route{200, R"({"ok": true})"}, "mailto", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("/api/feedback", c.route);
    // Taken from the current endpoints, not from the saved ones, so the loopback address and the
    // short timeout stay in force.
    net::Endpoints e = net::endpoints();
    e.ca_file = c.trust ? server.cert() : std::string();
    net::set_endpoints(e);
    launched.clear();
    // The server's request list grows over the whole loop, so each case compares with the count at
    // its own start.
    const std::size_t before = server.requests().size();
    // Both inputs carry outer whitespace that must be gone from the request and the link; the line
    // break inside the message has to survive.
    const auto [status, detail] = net::feedback_deliver("  me@x.org \n", "\n Hello\nthere  ", "2.3.125");
    EXPECT_EQ(status, c.outcome);
    EXPECT_EQ(detail, "");
    if (std::string(c.outcome) == "sent") {
      EXPECT_TRUE(launched.empty());
    } else {
      ASSERT_EQ(launched.size(), 1u);
      EXPECT_EQ(launched[0], (std::vector<std::string>{
                                 "xdg-open", net::feedback_mailto_link("me@x.org", "Hello\nthere")}));
    }
    // Without trust no request count is checked. The timeout row does go on, so the server must
    // have recorded its request although the client gave up before the answer.
    if (!c.trust) continue;
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), before + 1);
    const auto& r = reqs.back();
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["path"], "/api/feedback");
    EXPECT_EQ(r["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(r["headers"]["User-Agent"], "ZeruzidizUvu/2.3.125");
    EXPECT_EQ(r["body"], net::feedback_request_json("me@x.org", "Hello\nthere", "2.3.125"));
  }

  // An unreachable host falls back as well; a bad address or an empty message sends nothing.
  net::Endpoints e = net::endpoints();
  e.feedback_endpoint = "https://127.0.0.1:9/api/feedback";
  net::set_endpoints(e);
  launched.clear();
  EXPECT_EQ(net::feedback_deliver("", "hi", "").first, "mailto");
  EXPECT_EQ(launched.size(), 1u);
  const std::size_t before = server.requests().size();
  launched.clear();
  // Both inputs are unusable here, which fixes the order of the checks: the address is judged
  // before the message.
  EXPECT_EQ(net::feedback_deliver("not an address", "", "").first, "invalid_email");
  EXPECT_EQ(net::feedback_deliver("", " \n\t ", "").first, "empty");
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(server.requests().size(), before);
}

TEST_F(Feedback, TheDialogReportsEachOutcomeInItsStatusLine) {
  open_app("2.3.125");
  auto& ip = tk_app();
  server.route("/api/feedback", Route{500, ""});
  app->feedback_dialog();
  const std::string win = last_popup();
  EXPECT_EQ(ip.call({"wm", "title", win}), "Feedback");
  // An empty answer means no window holds the grab, so the dialog leaves the main window usable.
  EXPECT_EQ(ip.call({"grab", "current"}), "");

  // The rows, top to bottom.
  std::string content;
  for (const auto& w : ip.call_list({"winfo", "children", win + ".cv.inner"}))
    if (w.size() > 8 && w.substr(w.size() - 8) == ".content") content = w;
  ASSERT_FALSE(content.empty());
  const auto rows = slaves(content);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(text_of(rows[0]), tt("en", "fb_intro"));
  EXPECT_EQ(cget(rows[0], "-wraplength"), "480");
  EXPECT_EQ(text_of(rows[1]), "Your email (so we can reply)");
  EXPECT_EQ(ip.call({"winfo", "class", rows[2]}), "TEntry");
  EXPECT_EQ(text_of(rows[3]), "Optional, but we can't reply without it.");
  EXPECT_EQ(text_of(rows[4]), "Your message");
  EXPECT_EQ(ip.call({"winfo", "class", rows[5]}), "Text");
  EXPECT_EQ(cget(rows[5], "-wrap"), "word");
  EXPECT_EQ(text_of(rows[6]), "We only use your email to reply to this feedback.");
  const std::string status = rows[7];
  EXPECT_EQ(cget(status, "-foreground"), std::string(theme::ERROR));
  // The entry is filled through its Tcl variable, which avoids simulating keystrokes.
  const std::string email_var = cget(rows[2], "-textvariable");
  auto status_text = [&] { return ip.get_var(cget(status, "-textvariable")); };

  // "Send feedback" is the primary action at the right end of the bar.
  const std::string bar = win + ".cv.inner.bar";
  const auto buttons = slaves(bar);
  ASSERT_EQ(buttons.size(), 2u);
  // Press and release go to the canvas inside the button, and update then handles what they set
  // off. The checks read the status right after this returns, so delivery has to be finished by
  // then.
  auto press = [&] {
    const std::string canvas = slaves(buttons[0]).at(0);
    ip.call({"event", "generate", canvas, "<Button-1>", "-x", 5, "-y", 5});
    ip.call({"event", "generate", canvas, "<ButtonRelease-1>", "-x", 5, "-y", 5});
    ip.call({"update"});
  };

  ip.set_var(email_var, "not-an-address");
  press();
  EXPECT_EQ(status_text(), "Please enter a valid email address.");
  EXPECT_EQ(cget(status, "-foreground"), std::string(theme::ERROR));
  // The padded address is accepted once trimmed, so the complaint moves on to the empty message.
  ip.set_var(email_var, " me@x.org ");
  press();
  EXPECT_EQ(status_text(), "Please write a few words first.");

  // A failing server: the mail link opens, the inputs stay for another try.
  ip.call({rows[5], "insert", "1.0", "The margins look wrong.\nThanks!"});
  press();
  EXPECT_EQ(status_text(), tt("en", "fb_mailto_fallback"));
  EXPECT_EQ(cget(status, "-foreground"), std::string(theme::TEXT_2));
  ASSERT_EQ(launched.size(), 1u);
  // Element 0 is the program and element 1 the link. The link has the trimmed address, while the
  // entry below still shows the text as typed.
  EXPECT_EQ(launched[0][1], net::feedback_mailto_link("me@x.org", "The margins look wrong.\nThanks!"));
  EXPECT_EQ(ip.get_var(email_var), " me@x.org ");
  EXPECT_TRUE(ip.exists(win));
  screenshot("feedback-en");

  // Delivered: thanks in green, and the dialog closes a second later.
  server.route("/api/feedback", Route{200, R"({"ok": true})"});
  // Nothing is typed again: this second try sends the inputs kept after the failure.
  press();
  EXPECT_EQ(status_text(), "Thanks! Your feedback is on its way.");
  EXPECT_EQ(cget(status, "-foreground"), std::string(theme::SUCCESS));
  const auto last = server.requests().back();
  EXPECT_EQ(last["body"],
            net::feedback_request_json("me@x.org", "The margins look wrong.\nThanks!", "2.3.125"));
  EXPECT_TRUE(ip.exists(win));
  ASSERT_TRUE(wait_until([&] { return !ip.exists(win); }, 5000));
  EXPECT_TRUE(app->popups.empty());

  // In Chinese; Cancel closes it at once.
  app->set_lang("zh");
  app->feedback_dialog();
  const std::string zh = last_popup();
  EXPECT_EQ(ip.call({"wm", "title", zh}), "意见反馈");
  // The window has to be on screen before it can be photographed.
  ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", zh}) == "1"; }));
  pump(300);  // the action buttons draw themselves once idle
  screenshot("feedback-zh");
  const auto zh_buttons = slaves(zh + ".cv.inner.bar");
  // Both actions carry their caption in the dialog's font of this language.
  for (const auto& [button, caption] :
       {std::pair{zh_buttons[0], "提交反馈"}, std::pair{zh_buttons[1], "取消"}}) {
    const std::string canvas = slaves(button).at(0);
    std::string shown;
    // The caption is a text item drawn on the canvas, not a widget option, so it is found by going
    // through the items.
    for (const auto& item : ip.call_list({canvas, "find", "all"}))
      if (ip.call({canvas, "type", item}) == "text") shown = ip.call({canvas, "itemcget", item, "-text"});
    EXPECT_EQ(shown, caption);
  }
  const std::string cancel = slaves(zh_buttons[1]).at(0);
  // The press alone must close the dialog. No release follows, because the canvas is destroyed
  // along with the window.
  ip.call({"event", "generate", cancel, "<Button-1>", "-x", 5, "-y", 5});
  ip.call({"update"});
  EXPECT_FALSE(ip.exists(zh));
}

}  // namespace
}  // namespace tess::gui_test

// The Feedback dialog: an optional reply address and a message, sent with "Send feedback". The
// outcome shows in a coloured status line of the dialog (never a message box): a wrong address or
// an empty message in red, "sent" in green (the dialog closes a second later), and the mail-link
// fallback in grey with both inputs kept for another try.

#include "core/unicode.hpp"
#include "ui/net/feedback.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/modal_shell.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

void App::feedback_dialog() {
  // Tk needs a distinct path for each window that exists at the same time, so the number grows
  // with each opening: .feedback1, then .feedback2, and so on under the parent path.
  static int serial = 0;
  auto& tcl = ip();
  widgets::ModalOptions options;
  options.width = 560;
  options.height = 520;
  auto shell = widgets::ModalShell::create(child("feedback" + std::to_string(++serial)), root, tr("fb_title"),
                                           options);
  const std::string win = shell->path();
  track(win);

  const std::string body = shell->content(), surface = std::string(theme::SURFACE);
  int n = 0;
  // Rows are packed in the order of the calls below, so moving a call moves the row in the dialog.
  auto row = [&](const std::string& path, int above, int below) {
    tcl.call({"pack", path, "-fill", "x", "-anchor", "w", "-pady", pad_pair(above, below)});
  };
  auto label = [&](const std::string& text, std::string_view role, std::string_view fg, bool wraps, int above,
                   int below) {
    // The counter names the labels .l1, .l2 and so on under the body, which keeps them apart from
    // the fixed names .email, .msg and .status.
    const std::string lbl = body + ".l" + std::to_string(++n);
    tk::Args argv{"label",       lbl,        "-text",       text,
                  "-background", surface,    "-foreground", std::string(fg),
                  "-font",       font(role), "-anchor",     "w"};
    if (wraps) {
      for (const char* o : {"-wraplength", "480", "-justify", "left"}) argv.emplace_back(o);
    }
    tcl.call(argv);
    if (wraps) wrap_to(lbl, 480);
    row(lbl, above, below);
    return lbl;
  };

  label(tr("fb_intro"), "F_SMALL", theme::TEXT_2, true, 0, 0);
  label(tr("fb_email"), "F_LABEL", theme::TEXT, false, 14, 4);
  const std::string email_var = tcl.variable(win, "");
  const std::string email = body + ".email";
  tcl.call({"ttk::entry", email, "-textvariable", email_var, "-width", 48, "-font", font("F_BODY")});
  row(email, 0, 0);
  label(tr("fb_email_hint"), "F_FOOT", theme::TEXT_3, false, 3, 0);
  label(tr("fb_message"), "F_LABEL", theme::TEXT, false, 14, 4);
  const std::string msg = body + ".msg";
  // A Tk text widget has no -textvariable, so unlike the address the message is read from the
  // widget itself when it is submitted.
  tcl.call({"text",
            msg,
            "-width",
            48,
            "-height",
            6,
            "-wrap",
            "word",
            "-relief",
            "solid",
            "-borderwidth",
            1,
            "-highlightthickness",
            0,
            "-background",
            surface,
            "-foreground",
            std::string(theme::TEXT),
            "-font",
            font("F_BODY")});
  row(msg, 0, 0);
  label(tr("fb_privacy"), "F_FOOT", theme::TEXT_3, true, 10, 0);
  const std::string status_var = tcl.variable(win, "");
  const std::string status_lbl = body + ".status";
  // The colour given here is only a starting value, since submit sets it again along with each
  // outcome text. The label is packed while still empty.
  tcl.call({"label", status_lbl, "-textvariable", status_var, "-background", surface, "-foreground",
            std::string(theme::ERROR), "-font", font("F_FOOT"), "-wraplength", 480, "-anchor", "w"});
  row(status_lbl, 6, 0);

  // The paths and variable names are captured by value because the click comes after this function
  // has returned and its locals are gone. The App is handed in at call time.
  auto submit = [win, email_var, msg, status_var, status_lbl](App& a) {
    // Sending waits for the network inside this click: not while a check or fix runs.
    if (a.refuse_while_busy()) return;
    auto& ip = a.ip();
    // Clearing first keeps the outcome of an earlier try from standing beside a status that the
    // table below does not list.
    ip.set_var(status_var, "");
    const std::string address(core::py_strip(ip.get_var(email_var)));
    // Tk ends the content of a text widget with a newline of its own, so an untouched box yields a
    // line break here. Stripping turns that into an empty message.
    const std::string message(core::py_strip(ip.call({msg, "get", "1.0", "end"})));
    const std::string status = net::feedback_deliver(address, message, a.version).first;
    struct Outcome {
      const char* status;
      const char* key;
      std::string_view colour;
    };
    // Maps each delivery status to its text key and colour. A new status needs a row here, or the
    // line stays blank.
    static const Outcome OUTCOMES[] = {{"invalid_email", "fb_invalid_email", theme::ERROR},
                                       {"empty", "fb_empty", theme::ERROR},
                                       {"sent", "fb_sent", theme::SUCCESS},
                                       {"mailto", "fb_mailto_fallback", theme::TEXT_2}};
    for (const auto& o : OUTCOMES) {
      // The left side is a std::string, so this compares the characters and not the pointers.
      if (status != o.status) continue;
      ip.set_var(status_var, a.tr(o.key));
      ip.call({status_lbl, "configure", "-foreground", std::string(o.colour)});
    }
    // Only "sent" closes the dialog, after 1000 ms so that the confirmation can be read. The
    // window is found by its path, not by the shell.
    if (status == "sent") ip.after(1000, a.guarded([win](App& app) { app.close_one(win); }), win);
  };
  shell->add_primary_action(tr("fb_submit"), guarded(submit));
  shell->add_cancel_action(tr("fb_cancel"));
  // The width repeats options.width above, so the two numbers have to be changed together.
  fit_modal(*shell, 560);
}

}  // namespace tess::ui::window

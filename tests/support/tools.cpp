/*
 * Runs outside programs through the shell for tests: probes for optional tools, converts .docx
 * files to PDF with soffice, and reads the text back with pdftotext. Conversions put their output
 * in the pdf folder below the work directory, named after the input's stem. To look at single
 * pages, call print_all() first, then pass the path from printed_pdf() to pdf_page_text().
 */
#include "tools.hpp"

#include <cstdio>
#include <filesystem>

#include <sys/wait.h>

namespace tess::testing {

// Captures standard output only; a command that wants its error text in the result must redirect
// it.
CommandResult run_command(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  int status = pclose(pipe);
  // A command killed by a signal has no exit code and gives -1. One the shell cannot find still
  // exits normally, with 127.
  result.status = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return result;
}

// Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string shell_quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += "'";
  return out;
}

bool python_docx_available() {
  // The probe runs once per process and later calls reuse its answer.
  static const bool ok =
      run_command(std::string(SYSTEM_PYTHON) + " -c 'import docx' >/dev/null 2>&1").status == 0;
  return ok;
}

bool soffice_available() {
  static const bool ok = run_command("command -v soffice >/dev/null 2>&1").status == 0;
  return ok;
}

// Pass absolute paths: soffice resolves them after the cd, pdftotext from the test's own
// directory. HOME and the profile lie in the work directory, which keeps the run apart from the
// user's settings.
std::string printed_text(const std::string& docx, const std::string& work_dir) {
  const std::filesystem::path in(docx);
  run_command("cd " + shell_quote(work_dir) + " && HOME=" + shell_quote(work_dir) +
              " soffice -env:UserInstallation=file://" + work_dir +
              "/profile --headless --convert-to pdf --outdir pdf " + shell_quote(docx) + " >/dev/null 2>&1");
  const std::filesystem::path pdf = std::filesystem::path(work_dir) / "pdf" / (in.stem().string() + ".pdf");
  const CommandResult r = run_command("pdftotext -layout " + shell_quote(pdf.string()) + " - 2>/dev/null");
  return r.status == 0 ? r.output : std::string();
}

std::string print_all(const std::vector<std::string>& docx, const std::string& work_dir) {
  std::string files;
  for (const std::string& d : docx) files += " " + shell_quote(d);
  return run_command("cd " + shell_quote(work_dir) + " && HOME=" + shell_quote(work_dir) +
                     " soffice -env:UserInstallation=file://" + work_dir +
                     "/profile --headless --convert-to pdf --outdir pdf" + files + " 2>&1")
      .output;
}

std::string printed_pdf(const std::string& docx, const std::string& work_dir) {
  return (std::filesystem::path(work_dir) / "pdf" / (std::filesystem::path(docx).stem().string() + ".pdf"))
      .string();
}

// Pages count from 1; a failed extraction gives an empty string.
std::string pdf_page_text(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  const CommandResult r =
      run_command("pdftotext -f " + n + " -l " + n + " " + shell_quote(pdf) + " - 2>/dev/null");
  return r.status == 0 ? r.output : std::string();
}

}  // namespace tess::testing

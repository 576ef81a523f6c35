// Running outside programs from tests: python-docx and LibreOffice interop checks, unzip, our executables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tess::testing {

struct CommandResult {
  int status = -1;     // exit status, or -1 when the command could not run or was killed
  std::string output;  // standard output (standard error too when the command redirects it)
};

// Runs `command` through /bin/sh and collects its standard output.
CommandResult run_command(const std::string& command);

// 'text' quoted for /bin/sh.
std::string shell_quote(std::string_view text);

// Debian's python3 with python-docx (the pyenv python3 on PATH does not see it).
inline constexpr std::string_view SYSTEM_PYTHON = "/usr/bin/python3";
bool python_docx_available();
bool soffice_available();

// The text LibreOffice prints for `docx` (converted in `work_dir`), as pdftotext reads its pages in their
// layout; empty when it cannot be printed.
std::string printed_text(const std::string& docx, const std::string& work_dir);

// LibreOffice prints every one of `docx` into work_dir/pdf in one run; its output, for a failure message.
std::string print_all(const std::vector<std::string>& docx, const std::string& work_dir);
// Where print_all put the PDF of `docx`.
std::string printed_pdf(const std::string& docx, const std::string& work_dir);
// The text of one page of a PDF as pdftotext reads it; empty when it is missing or fails.
std::string pdf_page_text(const std::string& pdf, int page);

}  // namespace tess::testing

// Formatting written through the editing helpers reads back the same in python-docx.
#include <gtest/gtest.h>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::ooxml {
namespace {

using tess::testing::DocxBuilder;

// The text is read back by an independent implementation, so a mistake made alike in this
// library's writers and readers would still show up.
TEST(InteropWml, EditsReadBackInPythonDocx) {
  if (!tess::testing::python_docx_available()) GTEST_SKIP() << "python3-docx is not installed";
  DocxBuilder b;
  b.styles(tess::testing::basic_styles()).body(tess::testing::p("first") + tess::testing::p("second"));
  auto pkg = Package::open_memory(b.bytes());
  Document doc(*pkg);
  Paragraph first = doc.paragraphs()[0];
  first.set_alignment(Alignment::Both);
  first.set_left_indent(Length::inches(0.5));
  first.set_first_line_indent(Length::inches(-0.25));
  first.set_space_before(Length::points(12));
  first.set_space_after(Length::points(6));
  first.set_line_spacing_multiple(1.5);
  first.set_page_break_before(true);
  first.add_tab_stop(Length::inches(6.5), "right");
  // The outer blanks and the tab are there on purpose: blanks at the edges survive only if the
  // text is marked to preserve space, and the tab has to become an element of its own.
  ooxml::Run r = first.add_run(" added\ttext ");
  r.set_bold(true);
  r.set_italic(false);
  r.set_size(Length::points(13));
  r.set_font("ascii", "Arial");
  Paragraph second = doc.paragraphs()[1];
  // An exact height comes back from python-docx as a length, while the multiple set on the first
  // paragraph comes back as a plain number, so both forms are covered.
  second.set_line_spacing_height(Length::points(18), LineRule::Exact);
  HeaderFooter h = doc.sections()[0].add_header();
  (h.paragraphs().empty() ? h.add_paragraph() : h.paragraphs()[0]).add_run("HEAD");
  // The header is a part of its own, separate from the document body, so each of them is marked as
  // changed before the save.
  h.part()->mark_dirty();
  doc.mark_dirty();

  tess::testing::TempDir dir;
  std::string path = dir.file("edited.docx");
  pkg->save(path);
  // The added run is the last one of its paragraph, hence runs[-1]. repr shows the blanks and the
  // tab, which a plain print would hide.
  const std::string script =
      "import docx,sys\n"
      "d=docx.Document(sys.argv[1])\n"
      "p=d.paragraphs[0]; f=p.paragraph_format\n"
      "print(f.alignment, f.left_indent.inches, f.first_line_indent.inches, f.space_before.pt, "
      "f.space_after.pt,"
      " f.line_spacing, f.page_break_before, f.tab_stops[0].position.inches)\n"
      "r=p.runs[-1]\n"
      "print(repr(r.text), r.bold, r.italic, r.font.size.pt, r.font.name)\n"
      "q=d.paragraphs[1].paragraph_format\n"
      "print(q.line_spacing.pt, q.line_spacing_rule)\n"
      "print(d.sections[0].header.paragraphs[0].text)\n";
  // Error output is merged into the captured text, so a Python traceback appears in the message of
  // the failed status check.
  auto res = tess::testing::run_command(std::string(tess::testing::SYSTEM_PYTHON) + " -c " +
                                        tess::testing::shell_quote(script) + " " +
                                        tess::testing::shell_quote(path) + " 2>&1");
  ASSERT_EQ(res.status, 0) << res.output;
  EXPECT_EQ(res.output,
            "JUSTIFY (3) 0.5 -0.25 12.0 6.0 1.5 True 6.5\n"
            "' added\\ttext ' True False 13.0 Arial\n"
            "18.0 EXACTLY (4)\n"
            "HEAD\n");
}

}  // namespace
}  // namespace tess::ooxml

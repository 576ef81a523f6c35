// Every corpus file is readable through the views: every paragraph, run, table cell, section, header and
// style, with malformed values failing only as ValueError (or KeyError for a dangling reference).
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/wml/main_part.hpp"
#include "ooxml/wml/math.hpp"

namespace tess::ooxml {
namespace {

// Runs a read; a ValueError is an allowed outcome for malformed values.
template <class F>
void tolerant(F&& f, int& refusals) {
  // Anything other than a ValueError passes through, so a KeyError or a crash still fails the
  // test. Reads grouped in one call stop at the first refusal and count once: if left_indent
  // throws, first_line_indent is not tried.
  try {
    f();
  } catch (const ValueError&) {
    ++refusals;
  }
}

// Text, tab stops, runs, fields and math are read outside tolerant, so a ValueError from those
// fails the test; only the property values may be refused.
void read_paragraph(const Paragraph& para, std::size_t& chars, int& refusals) {
  chars += para.text().size();
  ParagraphProperties f = para.properties();
  tolerant([&] { (void)f.style_id(); }, refusals);
  tolerant([&] { (void)f.alignment(); }, refusals);
  tolerant(
      [&] {
        (void)f.left_indent();
        (void)f.first_line_indent();
      },
      refusals);
  tolerant(
      [&] {
        (void)f.space_before();
        (void)f.space_after();
        (void)f.line_spacing_multiple();
      },
      refusals);
  tolerant([&] { (void)f.page_break_before(); }, refusals);
  for (const auto& tab : f.tab_stops()) tolerant([&] { (void)tab.position(); }, refusals);
  for (const Run& r : para.runs()) {
    // Run text is added on top of the paragraph's own text, so chars measures how much was read,
    // not the document's length.
    chars += r.text().size();
    RunProperties rp = r.properties();
    tolerant(
        [&] {
          (void)rp.bold();
          (void)rp.italic();
        },
        refusals);
    tolerant([&] { (void)rp.size(); }, refusals);
  }
  for (const Field& fld : fields(para.element())) chars += field_code(fld.instruction).size();
  for (xmlNode* m : math_paragraphs(para.element())) (void)math_justification(m);
}

// Every table is read in both merge-gap modes, so the work doubles with each nesting level. The
// depth limit bounds that as well as the recursion: the outermost table is depth 0 and the deepest
// one read is depth 8, whose cells may be visited up to 512 times.
void read_table(const Table& t, std::size_t& chars, int& refusals, int depth) {
  for (MergeGaps gaps : {MergeGaps::Fail, MergeGaps::Keep}) {
    for (const auto& row : t.cell_rows(gaps)) {
      // A row can come back without a value, so this must be tested before it is dereferenced.
      if (!row) continue;
      for (const Cell& c : *row) {
        for (const Paragraph& para : c.paragraphs()) read_paragraph(para, chars, refusals);
        if (depth < 8)
          for (const Table& nested : c.tables()) read_table(nested, chars, refusals, depth + 1);
      }
    }
  }
}

TEST(Corpus, EveryFileReadsThroughTheViews) {
  namespace fs = std::filesystem;
  fs::path root(TESS_CORPUS_DIR);
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
  int opened = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // The comparison is case-sensitive, so a file ending in .DOCX is passed over.
    if (entry.path().extension() != ".docx") continue;
    SCOPED_TRACE(entry.path().string());
    std::unique_ptr<Package> pkg;
    try {
      pkg = Package::open(entry.path().string());
      (void)main_document_part(*pkg);
    } catch (const std::exception&) {
      continue;  // refused by the package layer (not a zip, Strict, broken): its own tests cover that
    }
    // Counted once the package has opened and its main part was found. From here on an exception
    // is no longer a reason to skip: unless tolerant or the KeyError handler below takes it, the
    // test fails.
    ++opened;
    Document doc(*pkg);
    std::size_t chars = 0;
    int refusals = 0;
    for (const Paragraph& para : doc.paragraphs()) read_paragraph(para, chars, refusals);
    for (const Table& t : doc.tables()) read_table(t, chars, refusals, 0);
    // The outer call covers loading the styles and finding the default; the inner one confines a
    // refusal to its own style, so the loop goes on to the next.
    tolerant(
        [&] {
          const Styles& st = doc.styles();
          for (const Style& s : st.all())
            tolerant(
                [&] {
                  (void)st.chain(s);
                  (void)s.is_default();
                },
                refusals);
          (void)st.default_paragraph_style();
        },
        refusals);
    for (const Section& s : doc.sections()) {
      tolerant(
          [&] {
            (void)s.page_width();
            (void)s.page_height();
            (void)s.orientation();
          },
          refusals);
      tolerant(
          [&] {
            (void)s.top_margin();
            (void)s.left_margin();
            (void)s.header_distance();
          },
          refusals);
      tolerant([&] { (void)s.title_page(); }, refusals);
      for (auto type : {HeaderFooterType::Default, HeaderFooterType::First, HeaderFooterType::Even}) {
        try {
          // Both views are fetched before the loop body first runs, so a dangling header reference
          // also passes over the footer of the same type, and the pair counts as one refusal. The
          // handler covers the paragraph reads too.
          for (const HeaderFooter& hf : {s.header(type), s.footer(type)})
            for (const Paragraph& para : hf.paragraphs())
              read_paragraph(para, chars, refusals);
        } catch (const KeyError&) {
          ++refusals;
        }
      }
    }
    (void)doc.even_and_odd_headers();
    RecordProperty("chars", static_cast<int>(chars));
  }
  // Guards against passing with almost nothing read, since refused files are skipped silently; at
  // least 101 must open.
  EXPECT_GT(opened, 100);
}

}  // namespace
}  // namespace tess::ooxml

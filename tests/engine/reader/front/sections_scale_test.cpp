// Reading a document of thousands of sections: the headers and footers each section shows are resolved in
// one pass, so a document ten times longer in sections takes about ten times as long to read, not a hundred.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>

#include "engine/reader/front/header_footer.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/read_docx.hpp"
#include "front_fixture.hpp"
#include "ooxml/wml/section_headers.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;

std::string sect(std::string_view refs, bool title_pg) {
  return std::string(refs) + R"(<w:pgSz w:w="12240" w:h="15840"/>)" +
         R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>)" +
         (title_pg ? "<w:titlePg/>" : "");
}

std::string ref(std::string_view kind, std::string_view type, std::string_view part) {
  return "<w:" + std::string(kind) + "Reference w:type=\"" + std::string(type) + "\" r:id=\"" +
         DocxBuilder::rel_id_for(part) + "\"/>";
}

// `count` sections: every 25th has a header of its own, every 10th a different first page, the first a
// footer with the page number; the others are linked to the section before.
std::string many_sections(int count) {
  DocxBuilder b;
  b.header("header-first.xml", p(""), "")
      .footer("footer1.xml", "<w:p>" + complex_field("PAGE", "1") + "</w:p>", "");
  std::string body;
  for (int i = 0; i + 1 < count; ++i) {
    std::string refs;
    if (i == 0) refs += ref("footer", "default", "footer1.xml") + ref("header", "first", "header-first.xml");
    if (i % 25 == 0) {
      const std::string name = "header" + std::to_string(i) + ".xml";
      b.header(name, p("RUNNING HEAD " + std::to_string(i)), "");
      refs += ref("header", "default", name);
    }
    body += p("Section " + std::to_string(i) + " text.") + section_break(sect(refs, i % 10 == 0));
  }
  body += p("Last section text.");
  b.body(body).sect_pr(sect("", false));
  const std::string path = test_temp_dir().file("sections-" + std::to_string(count) + ".docx");
  b.write(path);
  return path;
}

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Best of two reads in CPU time, so that a busy machine does not skew the ratio.
double read_seconds(const std::string& path, DocumentProfile& prof) {
  double best = 1e9;
  for (int i = 0; i < 2; ++i) {
    const double t0 = cpu_seconds();
    prof = read_docx(path);
    best = std::min(best, cpu_seconds() - t0);
  }
  return best;
}

TEST(SectionsScale, ReadingFiveThousandSectionsStaysLinear) {
  const std::string small = many_sections(500), big = many_sections(5000);
  DocumentProfile ps, pb;
  const double ts = read_seconds(small, ps), tb = read_seconds(big, pb);
  EXPECT_LT(tb / 5000.0, 4.0 * ts / 500.0 + 1e-4)
      << "500 sections " << ts << " s, 5000 sections " << tb << " s";
  EXPECT_LT(tb, 20.0);
  // The reading did its work: the page number sits in the footer the first section defines.
  EXPECT_TRUE(pb.page_number_present);
  EXPECT_EQ(pb.page_number_in, "footer");
  EXPECT_NE(pb.header_text.find("RUNNING HEAD 4975"), std::string::npos);
}

// The table gives each section what the section itself resolves, dangling references included.
TEST(SectionsScale, ShownPartsMatchTheSectionsOwnLookup) {
  DocxBuilder b;
  b.header("header1.xml", p("A"), "")
      .header("header2.xml", p("B"), "")
      .footer("footer1.xml", p("F"), "")
      .body(p("1") + section_break(sect(ref("header", "default", "header1.xml"), true)) + p("2") +
            section_break(sect(ref("footer", "even", "footer1.xml"), false)) + p("3") +
            section_break(sect(ref("header", "default", "header2.xml") +
                                   R"(<w:headerReference w:type="first" r:id="rIdMissing"/>)",
                               true)) +
            p("4"))
      .sect_pr(sect("", false));
  auto l = test::load(b);
  const ooxml::SectionHeaderFooters table(*l.doc);
  const std::vector<ooxml::Section> secs = l.doc->sections();
  ASSERT_EQ(table.size(), secs.size());
  for (std::size_t i = 0; i < secs.size(); ++i)
    for (const bool header : {true, false})
      for (auto t : {ooxml::HeaderFooterType::Default, ooxml::HeaderFooterType::First,
                     ooxml::HeaderFooterType::Even}) {
        SCOPED_TRACE(std::to_string(i) + (header ? " header " : " footer ") +
                     std::string(ooxml::header_footer_type_xml(t)));
        auto own = [&] { return header ? secs[i].header(t) : secs[i].footer(t); };
        bool own_throws = false;
        ooxml::HeaderFooter want;
        try {
          want = own();
        } catch (const std::exception&) {
          own_throws = true;
        }
        if (own_throws) {
          EXPECT_THROW(table.shown(i, header, t), std::exception);
        } else {
          EXPECT_EQ(table.shown(i, header, t), want);
        }
      }
}

}  // namespace
}  // namespace tess::engine::reader

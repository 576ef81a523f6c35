// Every readable paper of the corpus fixed under each built-in specification: running text keeps its weight
// and slant (no paragraph of 25 words or more turns italic or bold), and a paragraph indented by a typed tab
// or spaces gets no first-line indent on top.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "core/unicode.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/typed_indent.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/corpus.hpp"
#include "support/docx_builder.hpp"
#include "support/known_faults.hpp"
#include "tess_build_paths.hpp"

namespace tess::engine::fixer {
namespace {

struct Seen {
  double italic = 0;  // share of the characters of its direct runs set italic
  double bold = 0;
  bool long_text = false;
  bool typed = false;
  double first_line = 0;
};

// The paragraphs of the body by their text (a text met twice keeps its first paragraph).
std::map<std::string, Seen> seen_in(const std::string& docx) {
  std::map<std::string, Seen> out;
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  for (const ooxml::Paragraph& p : doc.paragraphs()) {
    const std::string text = p.text();
    if (out.contains(text)) continue;
    Seen s;
    s.long_text = core::py_split(text).size() >= 25;
    double all = 0, italic = 0, bold = 0;
    for (const ooxml::Run& r : p.runs()) {
      const double n = static_cast<double>(core::cp_len(r.text()));
      if (n == 0) continue;
      all += n;
      auto flag = [&](reader::RunFlag f) {
        std::optional<bool> own =
            f == reader::RunFlag::Bold ? r.properties().bold() : r.properties().italic();
        return own ? *own : reader::run_bool_with_style(doc, {r}, p, f).value_or(false);
      };
      italic += flag(reader::RunFlag::Italic) ? n : 0;
      bold += flag(reader::RunFlag::Bold) ? n : 0;
    }
    if (all > 0) {
      s.italic = italic / all;
      s.bold = bold / all;
    }
    s.typed = reader::opens_with_typed_indent(p);
    s.first_line =
        reader::inch(reader::pf_length(doc.styles(), p, {}, reader::PfAttr::FirstLineIndent)).value_or(0);
    out.emplace(text, s);
  }
  return out;
}

// The texts of the abstract's body paragraphs, as the fix's abstract step finds them.
std::set<std::string> abstract_texts(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  std::set<std::string> out;
  for (int i : reader::find_abstract_section(doc.styles(), paras).body)
    if (i >= 0 && static_cast<std::size_t>(i) < paras.size())
      out.insert(paras[static_cast<std::size_t>(i)].text());
  return out;
}

TEST(BodyLookCorpus, RunningTextKeepsItsEmphasisAndTypedIndents) {
  TESS_REQUIRE_CORPUS();
  testing::KnownCorpusFailures known;
  int fixed = 0;
  for (const targets::StyleSpec* spec : targets::list_specs()) {
    if (spec->key == "Other") continue;
    const targets::TargetProfile t = targets::target_from_spec(spec->key);
    for (const auto& e : std::filesystem::recursive_directory_iterator(TESS_CORPUS_DIR)) {
      if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
      known.run(e.path(), [&] {
        const std::string in = e.path().string();
        const std::string out = testing::test_temp_dir().file("corpus-look.docx");
        try {
          fix_docx(in, out, t);
        } catch (const std::exception&) {
          return;  // a paper the reader refuses is the reader's concern
        }
        std::map<std::string, Seen> before;
        std::set<std::string> abstract;
        try {
          before = seen_in(in);
          // A target that sets the abstract in bold (IEEE's) turns its text bold: that is asked for.
          if (t.abstract_bold.value_or(spec->abstract_bold.value_or(false))) abstract = abstract_texts(in);
        } catch (const std::exception&) {
          return;  // a Strict package reads only through the reader's rewrite
        }
        ++fixed;
        SCOPED_TRACE(spec->key + " " + in);
        for (const auto& [text, after] : seen_in(out)) {
          auto it = before.find(text);
          if (it == before.end()) continue;  // split at a soft break, or a number the fix wrote
          const Seen& was = it->second;
          if (was.long_text) {
            EXPECT_FALSE(was.italic < 0.5 && after.italic >= 0.5) << "turned italic: " << text.substr(0, 80);
            if (!abstract.contains(text)) {
              EXPECT_FALSE(was.bold < 0.5 && after.bold >= 0.5) << "turned bold: " << text.substr(0, 80);
            }
          }
          if (was.typed) {
            EXPECT_LE(after.first_line, std::max(was.first_line, 0.0) + 0.001)
                << "indented on top of its typed indent: " << text.substr(0, 80);
          }
        }
      });
    }
  }
  EXPECT_GT(fixed, 100);
}

}  // namespace
}  // namespace tess::engine::fixer

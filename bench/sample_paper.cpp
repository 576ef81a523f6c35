/*
 * Builds a complete synthetic paper in memory as .docx bytes, from a page count, a number of body
 * sections, a citation style and a seed. make_sample() sets up a fresh Paper and calls build()
 * once, which makes the references, then the body that cites them, then the front matter, whose
 * contents list needs the finished headings, and last hands the parts to DocxBuilder. A running
 * estimate of lines ends sections, decides when a table, equation, figure or list is due and gives
 * headings their pages. Random choices come from one generator, so adding or moving a draw changes
 * what follows.
 */
#include "sample_paper.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "support/docx_builder.hpp"

namespace tess::bench {
namespace {

using testing::complex_field;
using testing::DocxBuilder;
using testing::run;
using testing::simple_field;
using testing::style;
using testing::xml_escape;

// ---- deterministic randomness (std distributions differ between library versions) ----

class Rng {
 public:
  // Multiplying by an odd constant maps different seeds to different states, modulo 2^64, and the
  // added constant keeps seed 0 from starting at state 0.
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  // SplitMix64: the state moves on by a fixed odd step, and the shifts and multiplications
  // scramble a copy of it. The overflow is harmless, as unsigned arithmetic wraps.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [lo, hi].
  int range(int lo, int hi) {
    // Needs hi >= lo, since hi = lo - 1 would divide by zero. For range(4, 7) the divisor is 4,
    // the remainder 0 to 3 and the result 4 to 7.
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return range(1, 100) <= percent; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    // The list must not be empty, as its size is the divisor. The result refers into the list,
    // which for the vocabulary below lives as long as the program.
    return v[next() % v.size()];
  }

 private:
  std::uint64_t state_;
};

// ---- vocabulary ----

const std::vector<std::string_view> NOUNS = {
    "attention",        "working memory",      "academic performance", "sleep quality",
    "social support",   "self-efficacy",       "intrinsic motivation", "reading comprehension",
    "perceived stress", "written feedback",    "study regularity",     "cognitive load",
    "learning gain",    "long-term retention", "engagement",           "test anxiety",
    "metacognition",    "peer interaction",    "time management",      "classroom climate",
    "screen time",      "physical activity",   "goal orientation",     "help seeking",
    "procrastination"};
// Singular phrases that have to read well between two NOUNS, as sentence() joins them: "higher
// attention predicts sleep quality". pick() reduces a draw modulo the length of the list, so a
// longer or shorter list changes the papers made from a given seed.
const std::vector<std::string_view> VERBS = {"is associated with",
                                             "predicts",
                                             "moderates the effect of",
                                             "is related to",
                                             "partly explains",
                                             "depends on",
                                             "reduces",
                                             "improves",
                                             "shapes",
                                             "interacts with",
                                             "is a precursor of",
                                             "tends to follow"};
const std::vector<std::string_view> ADJECTIVES = {
    "higher",     "lower",    "consistent", "moderate", "reliable", "substantial", "daily",
    "structured", "reported", "observed",   "average",  "initial",  "sustained"};
const std::vector<std::string_view> TAILS = {"among undergraduate students", "over the course of a semester",
                                             "in online settings",           "across both samples",
                                             "after controlling for age",    "in the experimental condition",
                                             "at the second measurement",    "in earlier work",
                                             "for first-year students",      "in larger classes",
                                             "when workload was high",       "within the same cohort"};
const std::vector<std::string_view> OPENERS = {"",
                                               "",
                                               "",
                                               "However, ",
                                               "In addition, ",
                                               "Moreover, ",
                                               "As expected, ",
                                               "In contrast, ",
                                               "Taken together, ",
                                               "Notably, ",
                                               "Consistent with this view, ",
                                               "At the same time, "};
const std::vector<std::string_view> SURNAMES = {
    "Anderson", "Baker",    "Chen",     "Diaz",    "Evans",    "Fischer", "Garcia", "Hughes",    "Ibrahim",
    "Jensen",   "Kowalski", "Lee",      "Morales", "Nakamura", "Okafor",  "Patel",  "Quinn",     "Rossi",
    "Schmidt",  "Tanaka",   "Usman",    "Varga",   "Walsh",    "Xu",      "Yilmaz", "Zhang",     "Bennett",
    "Carter",   "Dubois",   "Ferreira", "Gupta",   "Holm",     "Ivanova", "Kim",    "Lindqvist", "Murphy",
    "Novak",    "Olsen",    "Price",    "Reyes",   "Singh",    "Torres",  "Vogel",  "Wright",    "Young"};
const std::vector<std::string_view> GIVEN = {"Alex",  "Maria",  "Daniel", "Sofia",  "James",  "Priya",
                                             "Lucas", "Hannah", "Omar",   "Elena",  "Thomas", "Yuki",
                                             "Grace", "Samuel", "Nora",   "Victor", "Leila",  "Marcus"};
const std::vector<std::string_view> JOURNALS = {"Journal of Educational Psychology",
                                                "Learning and Instruction",
                                                "Contemporary Educational Psychology",
                                                "Memory & Cognition",
                                                "Journal of Applied Developmental Psychology",
                                                "Educational Research Review",
                                                "Cognitive Science",
                                                "Psychological Science",
                                                "Computers & Education",
                                                "Sleep Health"};
const std::vector<std::string_view> PUBLISHERS = {
    "Routledge", "Oxford University Press",    "Sage",
    "Springer",  "Cambridge University Press", "American Psychological Association"};
// build() takes up to four neighbouring entries from a random start, wrapping round at the end, so
// the entries must differ and number at least four for a chapter to have no title twice.
const std::vector<std::string_view> SECTION_TITLES = {"Background",
                                                      "Research Questions",
                                                      "Participants",
                                                      "Materials",
                                                      "Procedure",
                                                      "Data Analysis",
                                                      "Descriptive Statistics",
                                                      "Main Analyses",
                                                      "Interpretation",
                                                      "Theoretical Implications",
                                                      "Practical Implications",
                                                      "Overview",
                                                      "Design",
                                                      "Measures",
                                                      "Hypotheses",
                                                      "Sample Characteristics",
                                                      "Reliability",
                                                      "Robustness Checks",
                                                      "Prior Findings",
                                                      "Open Questions"};
const std::vector<std::string_view> SUBSECTION_TITLES = {
    "Recruitment and Consent", "Scoring",      "Missing Data", "Coding Procedure", "Manipulation Check",
    "Exploratory Analyses",    "Effect Sizes", "Pilot Study",  "Instructions",     "Exclusion Criteria"};
// In the order they appear in the paper. CHAPTER_PRIORITY must hold the same strings: one it lacks
// would rank behind the rest and appear only from nine chapters up. build() also looks for
// "Method" by its exact text to place the extra studies.
const std::vector<std::string_view> CHAPTERS = {
    "Introduction", "Literature Review", "Theoretical Framework",           "Method",
    "Results",      "Discussion",        "Limitations and Future Research", "Conclusion"};
// Which chapters a shorter paper keeps first.
const std::vector<std::string_view> CHAPTER_PRIORITY = {"Introduction",
                                                        "Method",
                                                        "Results",
                                                        "Discussion",
                                                        "Conclusion",
                                                        "Literature Review",
                                                        "Theoretical Framework",
                                                        "Limitations and Future Research"};

std::string capitalise(std::string_view s) {
  std::string out(s);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// Words are split at single spaces, and the small words stay in lower case except in first place:
// "the role of working memory" becomes "The Role of Working Memory". A hyphen does not split, so
// "self-efficacy" gives "Self-efficacy".
std::string title_case(std::string_view s) {
  static const std::vector<std::string_view> small = {"and", "of",  "in", "on",  "the",
                                                      "a",   "for", "to", "with"};
  std::string out;
  std::size_t i = 0;
  bool first = true;
  while (i < s.size()) {
    std::size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    std::string_view word = s.substr(i, j - i);
    bool is_small = std::find(small.begin(), small.end(), word) != small.end();
    out += (first || !is_small) ? capitalise(word) : std::string(word);
    if (j < s.size()) out += ' ';
    i = j + 1;
    first = false;
  }
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// ---- references ----

struct Reference {
  // Must hold at least one entry: citation() and the sorting in build() read authors[0] without a
  // check. make_reference() adds one to four.
  std::vector<std::pair<std::string, std::string>> authors;  // (surname, given name)
  int year = 2000;
  std::string title;
  bool book = false;
  std::string source;  // journal or publisher
  int volume = 0, issue = 0, first_page = 0, last_page = 0;
  std::string doi;
};

Reference make_reference(Rng& rng) {
  Reference r;
  // Two entries in five have a single author; the rest share two, three and four evenly, 20
  // percent each.
  int n = rng.range(1, 100) <= 40 ? 1 : rng.range(2, 4);
  for (int i = 0; i < n; ++i) r.authors.emplace_back(rng.pick(SURNAMES), rng.pick(GIVEN));
  r.year = rng.range(1995, 2023);
  std::string a(rng.pick(NOUNS)), b(rng.pick(NOUNS));
  switch (rng.range(0, 3)) {
    case 0:
      r.title = "Effects of " + a + " on " + b + " " + std::string(rng.pick(TAILS));
      break;
    case 1:
      r.title = "The role of " + a + " in " + b;
      break;
    case 2:
      r.title = capitalise(a) + " and " + b + ": A longitudinal study";
      break;
    default:
      r.title = "Does " + a + " matter for " + b + "?";
  }
  r.book = rng.chance(15);
  if (r.book) {
    r.source = rng.pick(PUBLISHERS);
  } else {
    r.source = rng.pick(JOURNALS);
    r.volume = rng.range(3, 120);
    r.issue = rng.range(1, 12);
    r.first_page = rng.range(1, 900);
    r.last_page = r.first_page + rng.range(8, 30);
    if (rng.chance(70))
      r.doi = "https://doi.org/10." + std::to_string(rng.range(1000, 9999)) + "/" +
              std::to_string(rng.range(100000, 999999));
  }
  return r;
}

// A title followed by a full stop, unless it already ends in a question mark.
std::string closed(const std::string& title) {
  return !title.empty() && title.back() == '?' ? title : title + ".";
}

std::string initials(std::string_view given) {
  // Needs a name that is not empty and starts with an ASCII letter, since it takes just one byte:
  // "Maria" gives "M.".
  return std::string(1, given[0]) + ".";
}

// "Chen, M., & Patel, S." (APA), "Chen, Maria, and Sofia Patel" / "Chen, Maria, et al." (MLA),
// "M. Chen and S. Patel" (IEEE).
std::string author_list(const Reference& r, CitationStyle style) {
  std::string out;
  const auto& as = r.authors;
  for (std::size_t i = 0; i < as.size(); ++i) {
    const auto& [sur, given] = as[i];
    if (style == CitationStyle::Apa) {
      if (i > 0) out += as.size() == 2 ? ", & " : (i + 1 == as.size() ? ", & " : ", ");
      out += sur + ", " + initials(given);
    } else if (style == CitationStyle::Mla) {
      // Three or more authors shorten to the first one, so this returns on the first pass, before
      // anything is added to out. The stop after "et al" is left off because reference_runs() adds
      // one after the list.
      if (as.size() > 2) return as[0].first + ", " + as[0].second + ", et al";
      if (i == 0)
        out += sur + ", " + given;
      else
        out += ", and " + given + " " + sur;
    } else {
      // The comma before "and" appears only from three names up: "M. Chen, S. Patel, and J. Lee".
      if (i > 0) out += (i + 1 == as.size()) ? (as.size() > 2 ? ", and " : " and ") : ", ";
      out += initials(given) + " " + sur;
    }
  }
  return out;
}

// The runs of one entry; the source is italic as every style wants.
std::string reference_runs(const Reference& r, CitationStyle style, int number) {
  // An entry is several runs because each run has one format; the caller wraps them in a
  // paragraph. For a book the italics fall on the title instead of the source, and the volume,
  // issue and page strings are built from zeros and left out. Only IEEE uses number.
  const std::string vol = std::to_string(r.volume), iss = std::to_string(r.issue);
  const std::string pages = std::to_string(r.first_page) + "\xE2\x80\x93" + std::to_string(r.last_page);
  const std::string year = std::to_string(r.year);
  std::string out;
  switch (style) {
    case CitationStyle::Apa:
      if (r.book) {
        out = run(author_list(r, style) + " (" + year + "). ") + run(closed(capitalise(r.title)), "<w:i/>") +
              run(" " + r.source + ".");
      } else {
        // The volume shares the italics of the journal, while the issue in brackets goes back to
        // roman. Nothing follows the DOI, not even a full stop.
        out = run(author_list(r, style) + " (" + year + "). " + closed(capitalise(r.title)) + " ") +
              run(r.source + ", " + vol, "<w:i/>") +
              run("(" + iss + "), " + pages + "." + (r.doi.empty() ? "" : " " + r.doi));
      }
      break;
    case CitationStyle::Mla:
      if (r.book) {
        out = run(author_list(r, style) + ". ") + run(closed(title_case(r.title)), "<w:i/>") +
              run(" " + r.source + ", " + year + ".");
      } else {
        out = run(author_list(r, style) + ". \xE2\x80\x9C" + closed(title_case(r.title)) + "\xE2\x80\x9D ") +
              run(r.source, "<w:i/>") +
              run(", vol. " + vol + ", no. " + iss + ", " + year + ", pp. " + pages + ".");
      }
      break;
    case CitationStyle::Ieee:
      // The number is typed text followed by a tab, not a list number, so it has to be passed in.
      // It must equal the order_ value that citation() prints for the same reference.
      out = run("[" + std::to_string(number) + "]\t" + author_list(r, style) + ", ");
      if (r.book) {
        out += run(closed(title_case(r.title)), "<w:i/>") + run(" " + r.source + ", " + year + ".");
      } else {
        out += run("\xE2\x80\x9C" + capitalise(r.title) + ",\xE2\x80\x9D ") + run(r.source, "<w:i/>") +
               run(", vol. " + vol + ", no. " + iss + ", pp. " + pages + ", " + year + ".");
      }
      break;
  }
  return out;
}

// index counts into refs in the order the references were made, not the order they are printed in;
// order turns it into the printed number, which only IEEE needs. The MLA form draws a page number
// from rng, so a citation there uses up a draw that the other styles do not.
std::string citation(const std::vector<Reference>& refs, const std::vector<int>& order, int index,
                     CitationStyle style, Rng& rng) {
  const Reference& r = refs[static_cast<std::size_t>(index)];
  switch (style) {
    case CitationStyle::Ieee:
      return "[" + std::to_string(order[static_cast<std::size_t>(index)]) + "]";
    case CitationStyle::Mla:
      return "(" + r.authors[0].first + " " + std::to_string(rng.range(2, 300)) + ")";
    case CitationStyle::Apa:
    default:
      if (r.authors.size() == 1) return "(" + r.authors[0].first + ", " + std::to_string(r.year) + ")";
      if (r.authors.size() == 2)
        return "(" + r.authors[0].first + " & " + r.authors[1].first + ", " + std::to_string(r.year) + ")";
      return "(" + r.authors[0].first + " et al., " + std::to_string(r.year) + ")";
  }
}

// ---- fixed parts ----

constexpr std::string_view MATH_FONT =
    "<w:rPr><w:rFonts w:ascii=\"Cambria Math\" w:hAnsi=\"Cambria Math\"/></w:rPr>";

// Takes plain text and escapes it. Of the helpers below, msub() and mbar() also take plain text,
// while mfrac() and msum() take finished math markup and insert it as it is, so plain text must go
// through mr() before it reaches them.
std::string mr(std::string_view text) {
  return "<m:r>" + std::string(MATH_FONT) + "<m:t>" + xml_escape(text) + "</m:t></m:r>";
}
std::string msub(std::string_view base, std::string_view sub) {
  return "<m:sSub><m:e>" + mr(base) + "</m:e><m:sub>" + mr(sub) + "</m:sub></m:sSub>";
}
std::string mfrac(const std::string& num, const std::string& den) {
  return "<m:f><m:num>" + num + "</m:num><m:den>" + den + "</m:den></m:f>";
}
std::string mbar(std::string_view x) {
  return "<m:bar><m:barPr><m:pos m:val=\"top\"/></m:barPr><m:e>" + mr(x) + "</m:e></m:bar>";
}
std::string msum(const std::string& body) {
  return "<m:nary><m:naryPr><m:chr m:val=\"\xE2\x88\x91\"/></m:naryPr><m:sub>" + mr("i=1") +
         "</m:sub><m:sup>" + mr("n") + "</m:sup><m:e>" + body + "</m:e></m:nary>";
}

// Five display equations of the kind a methods chapter has, used in turn.
std::string equation_body(int k) {
  // equation_block() passes its count less one, so the first equation is case 0 and the sixth
  // starts the round again.
  switch (k % 5) {
    case 0:
      return msub("y", "i") + mr("=") + msub("\xCE\xB2", "0") + mr("+") + msub("\xCE\xB2", "1") +
             msub("x", "i") + mr("+") + msub("\xCE\xB5", "i");
    case 1:
      return mbar("x") + mr("=") + mfrac(mr("1"), mr("n")) + msum(msub("x", "i"));
    case 2:
      // A square root with its degree hidden, over the sum of squared deviations from the mean
      // divided by n minus 1. The last literal is split in two because a hex escape takes in all
      // hex digits that follow: joined, the digit 1 would become part of the escape.
      return mr("SD=") + "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>" +
             mfrac(msum("<m:sSup><m:e><m:d><m:e>" + msub("x", "i") + mr("\xE2\x88\x92") + mbar("x") +
                        "</m:e></m:d></m:e><m:sup>" + mr("2") + "</m:sup></m:sSup>"),
                   mr("n\xE2\x88\x92"
                      "1")) +
             "</m:e></m:rad>";
    case 3:
      return mr("d=") + mfrac(msub("M", "1") + mr("\xE2\x88\x92") + msub("M", "2"), msub("SD", "pooled"));
    default:
      return mr("r=") + mfrac(mr("cov(X,Y)"), msub("\xCF\x83", "X") + msub("\xCF\x83", "Y"));
  }
}

// The length is given because the data contain zero bytes, and a string built from the bare
// literal would end at the first of them. It has to be changed together with the bytes.
const std::string PNG_1X1(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
    "\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00\x02\x87"
    "\x01\x80\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// The figure number serves as id, which keeps the drawings' ids apart, while all figures point to
// one image part through rel_id. Sizes are in EMU, 914,400 to the inch, so 3657600 by 2286000 is 4
// by 2.5 inches. The size stands in both wp:extent and a:ext; change the two together.
std::string drawing(int id, std::string_view rel_id) {
  const std::string n = std::to_string(id);
  return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
         "<wp:extent cx=\"3657600\" cy=\"2286000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
         "<wp:docPr id=\"" +
         n + "\" name=\"Picture " + n +
         "\"/>"
         "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
         "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
         "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"" +
         n + "\" name=\"figure" + n +
         ".png\"/><pic:cNvPicPr/></pic:nvPicPr>"
         "<pic:blipFill><a:blip r:embed=\"" +
         std::string(rel_id) +
         "\"/><a:stretch><a:fillRect/></a:stretch>"
         "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"3657600\" "
         "cy=\"2286000\"/></a:xfrm>"
         "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
         "</wp:inline></w:drawing></w:r>";
}

// Word's styles for a paper typed in Times New Roman over Word's Calibri defaults. Deviations from APA that
// a user typically leaves in: Heading 2 is not bold, the reference list is single-spaced, and the captions
// keep Word's small blue-grey italic.
std::string styles_xml(CitationStyle cs) {
  const std::string tnr =
      "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>";
  // IEEE differs in two places only, the size of the title and the hanging indent of the reference
  // list; APA and MLA share one set of styles.
  const bool ieee = cs == CitationStyle::Ieee;
  std::string s;
  // Sizes are in half-points and spacing in twentieths of a point: the defaults are 11 pt with 8
  // pt after a paragraph and, at 240 to a single line, a line spacing of 259 / 240 or about 1.08.
  s += "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" w:eastAsia=\"Calibri\" "
       "w:hAnsi=\"Calibri\""
       " w:cs=\"Times New Roman\"/><w:kern w:val=\"2\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"
       "<w:lang w:val=\"en-US\" w:eastAsia=\"en-US\" w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault>"
       "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr>"
       "</w:pPrDefault></w:docDefaults>";
  s += "<w:latentStyles w:defLockedState=\"0\" w:defUIPriority=\"99\" w:defSemiHidden=\"0\""
       " w:defUnhideWhenUsed=\"0\" w:defQFormat=\"0\" w:count=\"376\">"
       "<w:lsdException w:name=\"Normal\" w:uiPriority=\"0\" w:qFormat=\"1\"/>"
       "<w:lsdException w:name=\"heading 1\" w:uiPriority=\"9\" w:qFormat=\"1\"/></w:latentStyles>";
  // Overrides the defaults with 12 pt, double spacing (480 / 240) and no space after. The other
  // paragraph styles here build on it, directly or through Heading1, and LINES_PER_PAGE assumes
  // its line height, so a change here calls for a new page estimate.
  s += style(
      "paragraph", "Normal", "Normal",
      "<w:qFormat/><w:pPr><w:spacing w:after=\"0\" w:line=\"480\" w:lineRule=\"auto\"/></w:pPr><w:rPr>" +
          tnr + "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>",
      true);
  s += style("character", "DefaultParagraphFont", "Default Paragraph Font",
             "<w:uiPriority w:val=\"1\"/><w:semiHidden/>"
             "<w:unhideWhenUsed/>",
             true);
  s += style(
      "table", "TableNormal", "Normal Table",
      "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w=\"0\""
      " w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
      "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>",
      true);
  s += style("numbering", "NoList", "No List",
             "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/>", true);
  s += style("paragraph", "Title", "Title",
             "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"10\"/><w:qFormat/>"
             "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:b/><w:kern w:val=\"28\"/>" +
                 std::string(ieee ? "<w:sz w:val=\"48\"/><w:szCs w:val=\"48\"/>" : "<w:sz w:val=\"24\"/>") +
                 "</w:rPr>");
  // heading_paragraph() puts the ids Heading1 to Heading3 together from the level, so they must
  // keep this form. w:outlineLvl counts from 0, one below the heading's level. This style and
  // Heading1Char name each other in w:link.
  s += style(
      "paragraph", "Heading1", "heading 1",
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:link w:val=\"Heading1Char\"/>"
      "<w:uiPriority w:val=\"9\"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:jc w:val=\"center\"/>"
      "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:bCs/></w:rPr>");
  s += style(
      "paragraph", "Heading2", "heading 2",
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/><w:unhideWhenUsed/>"
      "<w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:outlineLvl w:val=\"1\"/></w:pPr>");
  s += style(
      "paragraph", "Heading3", "heading 3",
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/><w:unhideWhenUsed/>"
      "<w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:outlineLvl w:val=\"2\"/></w:pPr>"
      "<w:rPr><w:b/><w:i/></w:rPr>");
  s += style(
      "character", "Heading1Char", "Heading 1 Char",
      "<w:basedOn w:val=\"DefaultParagraphFont\"/><w:link w:val=\"Heading1\"/><w:uiPriority w:val=\"9\"/>"
      "<w:rPr>" +
          tnr + "<w:b/><w:bCs/><w:sz w:val=\"24\"/></w:rPr>");
  s += style(
      "paragraph", "Caption", "caption",
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"35\"/><w:unhideWhenUsed/>"
      "<w:qFormat/><w:pPr><w:spacing w:after=\"200\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
      "<w:rPr><w:i/><w:iCs/><w:color w:val=\"44546A\" w:themeColor=\"text2\"/><w:sz w:val=\"18\"/>"
      "<w:szCs w:val=\"18\"/></w:rPr>");
  // Takes the look of Heading1 but sets the outline level to 9, which means body text, so that the
  // heading of the contents does not list itself.
  s += style("paragraph", "TOCHeading", "TOC Heading",
             "<w:basedOn w:val=\"Heading1\"/><w:next w:val=\"Normal\"/><w:uiPriority "
             "w:val=\"39\"/><w:unhideWhenUsed/>"
             "<w:qFormat/><w:pPr><w:outlineLvl w:val=\"9\"/></w:pPr>");
  // build() forms these ids from the heading level, so each level it writes needs its style. The
  // indent grows by 240 twips, a sixth of an inch: none, 240, 480.
  for (int level = 1; level <= 3; ++level) {
    const std::string n = std::to_string(level);
    s += style(
        "paragraph", "TOC" + n, "toc " + n,
        "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:autoRedefine/><w:uiPriority w:val=\"39\"/>"
        "<w:unhideWhenUsed/><w:pPr><w:spacing w:after=\"100\"/>" +
            (level > 1 ? "<w:ind w:left=\"" + std::to_string(240 * (level - 1)) + "\"/>" : std::string()) +
            "</w:pPr>");
  }
  // Stops for the middle and the right edge of a 9360-twip line, the text width of a Letter page
  // with 1-inch margins (12240 - 2 * 1440). The running heads in build() use two tabs to pass the
  // first and reach the second.
  const std::string tabs =
      "<w:tabs><w:tab w:val=\"center\" w:pos=\"4680\"/><w:tab w:val=\"right\" w:pos=\"9360\"/></w:tabs>";
  s += style("paragraph", "Header", "header",
             "<w:basedOn w:val=\"Normal\"/><w:link w:val=\"HeaderChar\"/><w:uiPriority w:val=\"99\"/>"
             "<w:unhideWhenUsed/><w:pPr>" +
                 tabs + "<w:spacing w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>");
  s += style("paragraph", "Footer", "footer",
             "<w:basedOn w:val=\"Normal\"/><w:link w:val=\"FooterChar\"/><w:uiPriority w:val=\"99\"/>"
             "<w:unhideWhenUsed/><w:pPr>" +
                 tabs + "<w:spacing w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>");
  s += style(
      "character", "HeaderChar", "Header Char",
      "<w:basedOn w:val=\"DefaultParagraphFont\"/><w:link w:val=\"Header\"/><w:uiPriority w:val=\"99\"/>");
  s += style(
      "character", "FooterChar", "Footer Char",
      "<w:basedOn w:val=\"DefaultParagraphFont\"/><w:link w:val=\"Footer\"/><w:uiPriority w:val=\"99\"/>");
  s += style("paragraph", "FootnoteText", "footnote text",
             "<w:basedOn w:val=\"Normal\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/>"
             "<w:pPr><w:spacing w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:rPr><w:sz w:val=\"20\"/>"
             "<w:szCs w:val=\"20\"/></w:rPr>");
  s += style("character", "FootnoteReference", "footnote reference",
             "<w:basedOn w:val=\"DefaultParagraphFont\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/>"
             "<w:unhideWhenUsed/><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>");
  s += style(
      "paragraph", "Bibliography", "Bibliography",
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"37\"/><w:unhideWhenUsed/>"
      "<w:pPr><w:spacing w:after=\"240\" w:line=\"240\" w:lineRule=\"auto\"/>" +
          std::string(ieee ? "<w:ind w:left=\"540\" w:hanging=\"540\"/>"
                           : "<w:ind w:left=\"720\" w:hanging=\"720\"/>") +
          "</w:pPr>");
  s += style(
      "paragraph", "ListParagraph", "List Paragraph",
      "<w:basedOn w:val=\"Normal\"/><w:uiPriority w:val=\"34\"/><w:qFormat/><w:pPr><w:ind w:left=\"720\"/>"
      "<w:contextualSpacing/></w:pPr>");
  s += style("character", "Hyperlink", "Hyperlink",
             "<w:basedOn w:val=\"DefaultParagraphFont\"/><w:uiPriority w:val=\"99\"/><w:unhideWhenUsed/>"
             "<w:rPr><w:color w:val=\"0563C1\" w:themeColor=\"hyperlink\"/><w:u w:val=\"single\"/></w:rPr>");
  s += style(
      "table", "TableGrid", "Table Grid",
      "<w:basedOn w:val=\"TableNormal\"/><w:uiPriority w:val=\"39\"/><w:pPr><w:spacing w:line=\"240\""
      " w:lineRule=\"auto\"/></w:pPr><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\""
      " w:color=\"auto\"/><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:bottom"
      " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:right w:val=\"single\" w:sz=\"4\""
      " w:space=\"0\" w:color=\"auto\"/><w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
      "w:color=\"auto\"/>"
      "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr>");
  return s;
}

// w:numId 1 leads to the bullets and 2 to the decimal numbers; list_block() writes these ids by
// hand. The w:abstractNumId values count from 0, so the two kinds of id differ by one.
constexpr std::string_view NUMBERING_XML =
    "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
    "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText "
    "w:val=\"\xEF\x82\xB7\"/>"
    "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>"
    "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" "
    "w:hint=\"default\"/></w:rPr></w:lvl></w:abstractNum>"
    "<w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
    "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"
    "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" "
    "w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
    "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>";

// The footnote ids -1 and 0 are the separators that build() writes ahead of the notes, so the two
// places must agree, and real notes start at 1. The value 15 keeps Word from opening the paper in
// compatibility mode.
constexpr std::string_view SETTINGS_XML =
    "<w:zoom w:percent=\"100\"/><w:proofState w:spelling=\"clean\" w:grammar=\"clean\"/>"
    "<w:defaultTabStop w:val=\"720\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>"
    "<w:footnotePr><w:footnote w:id=\"-1\"/><w:footnote w:id=\"0\"/></w:footnotePr>"
    "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
    "w:uri=\"http://schemas.microsoft.com/office/word\""
    " w:val=\"15\"/></w:compat>"
    "<m:mathPr><m:mathFont m:val=\"Cambria Math\"/><m:brkBin m:val=\"before\"/><m:defJc "
    "m:val=\"centerGroup\"/>"
    "<m:dispDef/><m:lMargin m:val=\"0\"/><m:rMargin m:val=\"0\"/><m:intLim m:val=\"subSup\"/>"
    "<m:naryLim m:val=\"undOvr\"/></m:mathPr>"
    "<w:themeFontLang w:val=\"en-US\"/><w:decimalSymbol w:val=\".\"/><w:listSeparator w:val=\",\"/>";

// ---- the paper ----

constexpr double LINES_PER_PAGE = 23.0;  // double-spaced 12 pt lines on a Letter page
// Calibrated against LibreOffice page counts (keep-with-next, widows and table spacing included).
constexpr double WORDS_PER_LINE = 10.0;

// What the contents list needs of a heading. page is an estimate taken when the heading was
// written, counted from the first page of the body; bookmark is the anchor that the entry's link
// and PAGEREF field point to.
struct Heading {
  int level;
  std::string text;
  std::string bookmark;
  int page;
};

// Good for one build() only: references, headings, notes, counters and text pile up in the members
// and are not cleared. body_paragraph() and heading_paragraph() return markup for the caller to
// append, though they count its lines at once, while the block methods and section_content()
// append to body_ themselves.
class Paper {
 public:
  explicit Paper(const SampleOptions& o) : opt_(o), rng_(o.seed) {}

  std::string build(SampleStats* stats);

 private:
  std::string sentence(bool allow_citation);
  std::string body_paragraph();
  std::string heading_paragraph(int level, const std::string& text);
  void table_block();
  void equation_block();
  void figure_block();
  void list_block();
  void section_content(double end);
  void spend(double lines) { lines_ += lines; }
  // Pages count from 1 and a full page opens the next: 22 lines are on page 1, 23 on page 2.
  int page_now() const { return static_cast<int>(lines_ / LINES_PER_PAGE) + 1; }
  void after_block();

  SampleOptions opt_;
  Rng rng_;
  // Stay in the order they were made, because sentence() cites them by index; the printed order is
  // kept apart in build().
  std::vector<Reference> refs_;
  std::vector<int> order_;  // IEEE number of each reference
  std::vector<Heading> headings_;
  std::vector<std::string> footnotes_;
  std::string body_;
  // Estimated double-spaced lines of body text so far. The front matter adds nothing, since it is
  // built without spend().
  double lines_ = 0;
  int bookmark_ = 0;
  int tables_ = 0, equations_ = 0, figures_ = 0, paragraphs_ = 0, lists_ = 0;
  // Fractions of a pending table, equation, figure and footnote; one is placed when its share reaches 1.
  // The starting shares put one of each into the first pages of even a short paper.
  double due_table_ = 0.75, due_equation_ = 0.85, due_figure_ = 0.7, due_footnote_ = 0.7, due_list_ = 0.7;
  double lines_at_last_block_ = 0;
  std::vector<int> section_ends_;  // chapter indexes after which a body section ends
};

std::string Paper::sentence(bool allow_citation) {
  std::string s = std::string(rng_.pick(OPENERS));
  std::string subject = std::string(rng_.pick(ADJECTIVES)) + " " + std::string(rng_.pick(NOUNS));
  s += s.empty() ? capitalise(subject) : subject;
  s += " " + std::string(rng_.pick(VERBS)) + " " + std::string(rng_.pick(NOUNS));
  if (rng_.chance(70)) s += " " + std::string(rng_.pick(TAILS));
  if (rng_.chance(35))
    s += ", and this pattern was " + std::string(rng_.pick(ADJECTIVES)) + " " + std::string(rng_.pick(TAILS));
  // The first two tests come before chance(), so a sentence that may not cite uses up no draw for
  // it. The citation goes in ahead of the full stop.
  if (allow_citation && !refs_.empty() && rng_.chance(45)) {
    int idx = rng_.range(0, static_cast<int>(refs_.size()) - 1);
    s += " " + citation(refs_, order_, idx, opt_.style, rng_);
  }
  return s + ".";
}

// Returns one finished paragraph of four to seven sentences. On the way it raises paragraphs_,
// adds to the line count and may append a footnote, so a result thrown away would still leave its
// traces in the totals.
std::string Paper::body_paragraph() {
  ++paragraphs_;
  int sentences = rng_.range(4, 7);
  std::string runs, text;
  int words = 0;
  for (int i = 0; i < sentences; ++i) {
    std::string s = sentence(true);
    words += static_cast<int>(std::count(s.begin(), s.end(), ' ')) + 1;
    // No space before the very first sentence. After the emphasised term text is "." and no longer
    // empty, so the next sentence is set off from that full stop.
    text += (text.empty() && runs.empty() ? "" : " ") + s;
    // Tried once, after the second sentence. At least two more follow, so the paragraph does not
    // end on the term. The text gathered so far goes out first because the italics need a run of
    // their own.
    if (i == 1 && rng_.chance(20)) {
      // An emphasised term, as authors introduce one.
      runs += run(text + " This is referred to as ");
      runs += run(std::string(rng_.pick(NOUNS)) + " transfer", "<w:i/><w:iCs/>");
      text = ".";
    }
  }
  runs += run(text);
  // Starting from 0.7, the fourth paragraph brings the share to about 1.03 and gets the first
  // note. Taking off 1 keeps the remainder, and later notes come about every twelve paragraphs.
  due_footnote_ += 1.0 / 12;
  if (due_footnote_ >= 1) {
    due_footnote_ -= 1;
    // Read before the text is added, so the first note gets id 1; build() writes the notes with
    // the same count.
    int id = static_cast<int>(footnotes_.size()) + 1;
    footnotes_.push_back(sentence(false) + " " + sentence(false));
    runs += "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteReference w:id=\"" +
            std::to_string(id) + "\"/></w:r>";
    spend(1);
  }
  // Rounded up, since a started line takes its full height: 83 words make 9 lines.
  spend(std::ceil(words / WORDS_PER_LINE));
  return "<w:p><w:pPr><w:ind w:firstLine=\"720\"/></w:pPr>" + runs + "</w:p>";
}

std::string Paper::heading_paragraph(int level, const std::string& text) {
  const int id = ++bookmark_;
  const std::string name = "_Toc" + std::to_string(160000000 + id);
  // Counted before the page is read, so that a heading which runs over the end of a page is listed
  // on the next: at 22 lines a chapter heading brings the count to 24, which is page 2.
  spend(level == 1 ? 2 : 1);
  headings_.push_back({level, text, name, page_now()});
  return "<w:p><w:pPr><w:pStyle w:val=\"Heading" + std::to_string(level) +
         "\"/></w:pPr><w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>" +
         run(text) + "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/></w:p>";
}

void Paper::table_block() {
  const int n = ++tables_;
  const int cols = rng_.range(3, 5);
  const int rows = rng_.range(3, 7);
  const std::string a = title_case(rng_.pick(NOUNS)), b = title_case(rng_.pick(NOUNS));
  // Number and title are two paragraphs, both kept with the next one so that a page break does not
  // part them from the table. The number is a SEQ field with n as its stored result.
  body_ += "<w:p><w:pPr><w:pStyle w:val=\"Caption\"/><w:keepNext/></w:pPr>" + run("Table ", "<w:b/>") +
           simple_field("SEQ Table \\* ARABIC", std::to_string(n), "<w:b/><w:noProof/>") + "</w:p>";
  body_ += "<w:p><w:pPr><w:pStyle w:val=\"Caption\"/><w:keepNext/></w:pPr>" +
           run("Descriptive Statistics for " + a + " and " + b + " by Condition", "<w:i/>") + "</w:p>";

  // 9000 twips is the body's text width (12240 less margins of 1800 and 1440) and divides evenly
  // by three, four and five columns.
  const int width = 9000 / cols;
  auto border = [](std::string_view side, int sz) {
    return "<w:" + std::string(side) + " w:val=\"single\" w:sz=\"" + std::to_string(sz) +
           "\" w:space=\"0\" w:color=\"auto\"/>";
  };
  // Border sizes are in eighths of a point, so 12 is 1.5 pt above and below the table, and the 6
  // under the header row is 0.75 pt. A width of 5000 in pct units, fiftieths of a percent, is the
  // full line.
  std::string t =
      "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>" + border("top", 12) +
      "<w:left w:val=\"nil\"/>" + border("bottom", 12) +
      "<w:right w:val=\"nil\"/><w:insideH w:val=\"nil\"/><w:insideV w:val=\"nil\"/></w:tblBorders>"
      "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\""
      " w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid>";
  for (int c = 0; c < cols; ++c) t += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
  t += "</w:tblGrid>";
  static const std::vector<std::string_view> heads = {"M", "SD", "n", "r", "95% CI", "p"};
  for (int r = 0; r < rows; ++r) {
    t += r == 0 ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
    for (int c = 0; c < cols; ++c) {
      std::string text;
      if (r == 0)
        text = c == 0 ? "Measure" : std::string(heads[static_cast<std::size_t>(c - 1)]);
      else if (c == 0)
        text = title_case(rng_.pick(NOUNS));
      else
        text = std::to_string(rng_.range(0, 40)) + "." + std::to_string(rng_.range(10, 99));
      // The cell sets single spacing against the double spacing of Normal. In the header row only
      // columns 1 and 2, M and SD, are in italics.
      t += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/>" +
           (r == 0 ? "<w:tcBorders>" + border("bottom", 6) + "</w:tcBorders>" : std::string()) +
           "</w:tcPr><w:p><w:pPr><w:spacing w:line=\"240\" w:lineRule=\"auto\"/>" +
           (c == 0 ? std::string() : "<w:jc w:val=\"center\"/>") + "</w:pPr>" +
           run(text, r == 0 && c > 0 && c < 3 ? "<w:i/>" : "") + "</w:p></w:tc>";
    }
    t += "</w:tr>";
  }
  t += "</w:tbl>";
  body_ += t;
  // A single-spaced row counts as 0.6 of a double-spaced line, on top of 3 lines for the rest:
  // five rows cost 6 lines.
  spend(3 + rows * 0.6);
  if (rng_.chance(50)) {
    body_ += "<w:p>" + run("Note.", "<w:i/>") +
             run(" N = " + std::to_string(rng_.range(40, 400)) + ". Values are unadjusted.") + "</w:p>";
    spend(1);
  }
}

void Paper::equation_block() {
  const int n = ++equations_;
  // The stops lie at the middle and the right edge of the 9000-twip text width, the second one for
  // the equation number, which is typed text and not a field.
  body_ +=
      "<w:p><w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"4500\"/><w:tab w:val=\"right\" w:pos=\"9000\"/>"
      "</w:tabs></w:pPr><w:r><w:tab/></w:r><m:oMathPara><m:oMathParaPr><m:jc m:val=\"center\"/>"
      "</m:oMathParaPr><m:oMath>" +
      equation_body(n - 1) + "</m:oMath></m:oMathPara><w:r><w:tab/><w:t>(" + std::to_string(n) +
      ")</w:t></w:r></w:p>";
  spend(2);
}

void Paper::figure_block() {
  const int n = ++figures_;
  // keepNext holds the picture to the caption below it, the reverse of a table, whose caption
  // comes first. The relationship id is formed from the part name, so build() must add the image
  // under this same name.
  body_ += "<w:p><w:pPr><w:keepNext/><w:jc w:val=\"center\"/></w:pPr>" +
           drawing(n, DocxBuilder::rel_id_for("image1.png")) + "</w:p>";
  body_ += "<w:p><w:pPr><w:pStyle w:val=\"Caption\"/></w:pPr>" + run("Figure ") +
           complex_field("SEQ Figure \\* ARABIC", std::to_string(n)) +
           run(". Mean " + std::string(rng_.pick(NOUNS)) + " scores " + std::string(rng_.pick(TAILS)) + ".") +
           "</w:p>";
  spend(9);
}

void Paper::list_block() {
  ++lists_;
  body_ += "<w:p><w:pPr><w:ind w:firstLine=\"720\"/></w:pPr>" + run("The following criteria were applied:") +
           "</w:p>";
  const int items = rng_.range(3, 4);
  // Odd lists take numId 1, the bullets, and even ones numId 2, the decimal numbers, as
  // NUMBERING_XML defines them.
  const std::string num = lists_ % 2 ? "1" : "2";
  for (int i = 0; i < items; ++i) {
    body_ +=
        "<w:p><w:pPr><w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"" +
        num + "\"/></w:numPr></w:pPr>" +
        run(capitalise(std::string(rng_.pick(ADJECTIVES)) + " " + std::string(rng_.pick(NOUNS)) + " " +
                       std::string(rng_.pick(TAILS)))) +
        "</w:p>";
  }
  spend(1 + items);
}

void Paper::after_block() {
  // One table about every six pages of text, an equation every four, a figure every ten.
  const double page_share = (lines_ - lines_at_last_block_) / LINES_PER_PAGE;
  // Moved up before anything is placed, so the lines of the blocks below count towards the next
  // call's share instead of being lost.
  lines_at_last_block_ = lines_;
  // With its starting share of 0.75 the first table is due after about 1.5 pages (0.25 * 6); by
  // the same sum the first equation comes after 0.6, the first figure after 3 and the first list
  // after 4.5 pages.
  due_table_ += page_share / 6;
  due_equation_ += page_share / 4;
  due_figure_ += page_share / 10;
  due_list_ += page_share / 15;
  if (due_table_ >= 1) {
    // Subtracting 1 instead of clearing the share carries the excess over, so the average spacing
    // holds although blocks can only fall between paragraphs.
    due_table_ -= 1;
    table_block();
    // Text after the block keeps a table and an equation that fall due together apart. It is added
    // without another after_block(); its lines are counted on the next call.
    body_ += body_paragraph();
  }
  if (due_equation_ >= 1) {
    due_equation_ -= 1;
    equation_block();
    body_ += body_paragraph();
  }
  if (due_figure_ >= 1) {
    due_figure_ -= 1;
    figure_block();
  }
  if (due_list_ >= 1) {
    due_list_ -= 1;
    list_block();
  }
}

// Paragraphs (at least one) until the running line count reaches `end`.
void Paper::section_content(double end) {
  // Testing at the end gives the heading above some text even if the section before it ran past
  // the target.
  do {
    body_ += body_paragraph();
    after_block();
  } while (lines_ < end);
}

std::string Paper::build(SampleStats* stats) {
  const CitationStyle cs = opt_.style;
  // Any smaller request counts as four pages.
  const int pages = std::max(opt_.pages, 4);

  // References first: the text cites them.
  const int ref_count = std::clamp(pages * 2 / 3, 12, 200);
  // Two references for three pages, between 12 and 200: 30 pages have 20, and from 300 pages up it
  // stays at 200. sentence() cites nothing while refs_ is empty.
  for (int i = 0; i < ref_count; ++i) refs_.push_back(make_reference(rng_));
  // The printed order: listing[k] is the index in refs_ of entry k. Sorting these indexes leaves
  // refs_ itself untouched.
  std::vector<int> listing(refs_.size());
  for (std::size_t i = 0; i < listing.size(); ++i) listing[i] = static_cast<int>(i);
  if (cs != CitationStyle::Ieee) {
    // Compares the first surname alone. Surnames repeat, and a stable sort keeps such entries in
    // the order they were made, where std::sort could order them differently from one library to
    // the next.
    std::stable_sort(listing.begin(), listing.end(), [&](int a, int b) {
      return refs_[static_cast<std::size_t>(a)].authors[0].first <
             refs_[static_cast<std::size_t>(b)].authors[0].first;
    });
  }
  // The inverse of listing, counted from 1: with listing[0] = 7, reference 7 is printed first and
  // order_[7] is 1.
  order_.assign(refs_.size(), 0);
  for (std::size_t k = 0; k < listing.size(); ++k)
    order_[static_cast<std::size_t>(listing[k])] = static_cast<int>(k) + 1;

  const double ref_pages = ref_count / 11.0;
  // A chapter of about twelve pages has some five headings, each a double-spaced line of the contents.
  const int chapters = std::max(3, static_cast<int>(std::lround(pages / 13.0)));
  // 300 pages have 23 chapters, so 23 * 5.5 * 1.2 / 23 = 6.6, rounded up to 7 pages of contents.
  const double toc_pages = std::ceil(chapters * 5.5 * 1.2 / LINES_PER_PAGE);
  // The 2 stands for the first page and the abstract. 300 pages leave 300 - 2 - 7 - 18.2 = 272.8
  // for the body; at 4 pages the sum falls just below zero, and the lower limit of 2 keeps the
  // chapters from having a negative length.
  const double body_pages = std::max(2.0, pages - 2 - toc_pages - ref_pages);
  const double chapter_lines = body_pages * LINES_PER_PAGE / chapters;

  // Chapter titles: the usual frame, trimmed for a short paper, with numbered studies after the method
  // chapter of a long thesis.
  std::vector<std::string> titles;
  // Going through CHAPTERS keeps the paper's order, while the rank only decides what stays: three
  // chapters are Introduction, Method and Results. From eight up all of them stay, and 23 chapters
  // add 15 studies, so titles ends with exactly as many entries as chapters asks for.
  for (std::string_view t : CHAPTERS) {
    auto rank = std::find(CHAPTER_PRIORITY.begin(), CHAPTER_PRIORITY.end(), t) - CHAPTER_PRIORITY.begin();
    if (rank < chapters) titles.emplace_back(t);
    if (t == "Method") {
      for (int study = 1; study <= chapters - static_cast<int>(CHAPTERS.size()); ++study)
        titles.push_back("Study " + std::to_string(study) + ": " + title_case(rng_.pick(NOUNS)) + " and " +
                         title_case(rng_.pick(NOUNS)));
    }
  }

  // Body sections: the chapters are shared out among them; each but the last ends after its chapters.
  const int chapter_count = static_cast<int>(titles.size());
  const int body_sections = std::clamp(opt_.sections, 1, chapter_count);
  // Integer division spreads the chapters evenly: 8 chapters in 3 sections end after indexes 1 and
  // 4, giving groups of 2, 3 and 3. The clamp above keeps these indexes distinct. The last section
  // is not listed, because its properties are those at the end of the document.
  for (int k = 1; k < body_sections; ++k) section_ends_.push_back(k * chapter_count / body_sections - 1);
  const std::string pg_size = "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>";
  // A left margin of 1800 twips (1.25 inches) leaves the 9000-twip text width that tables and
  // equations are laid out for. The last section repeats these margins in sect_pr() below, so a
  // change has to be made in both places.
  const std::string body_pg_mar =
      "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\""
      " w:footer=\"720\" w:gutter=\"0\"/>";
  int section_no = 0;

  // Targets are absolute line counts, so that one section running long makes the next one shorter.
  for (int c = 0; c < static_cast<int>(titles.size()); ++c) {
    const double chapter_end = (c + 1) * chapter_lines;
    const std::string num = std::to_string(c + 1);
    body_ += heading_paragraph(1, num + ". " + titles[static_cast<std::size_t>(c)]);
    body_ += body_paragraph();
    const int sections = chapter_lines >= 6 * LINES_PER_PAGE ? rng_.range(2, 4) : rng_.range(1, 2);
    const std::size_t first_title = rng_.next() % SECTION_TITLES.size();  // no title twice in a chapter
    for (int s = 0; s < sections; ++s) {
      const double section_end = lines_ + (chapter_end - lines_) / (sections - s);
      body_ +=
          heading_paragraph(2, num + "." + std::to_string(s + 1) + " " +
                                   std::string(SECTION_TITLES[(first_title + s) % SECTION_TITLES.size()]));
      // Two sections in five are split: text up to half the remaining lines, then a level 3
      // heading without a number, then text to the same end.
      if (rng_.chance(40)) {
        section_content((lines_ + section_end) / 2);
        body_ += heading_paragraph(3, std::string(rng_.pick(SUBSECTION_TITLES)));
      }
      section_content(section_end);
    }
    if (std::find(section_ends_.begin(), section_ends_.end(), c) != section_ends_.end()) {
      // A chapter that closes a body section: its own header and footer, and a first page without them.
      ++section_no;
      const std::string n = std::to_string(section_no);
      // Refers to header and footer parts that are added only at the end of build(), which works
      // because rel_id_for() needs just the part name. The loop there must use the same names, or
      // the references would lead nowhere. The break comes after the chapter's text, as a
      // section's properties stand at its end.
      body_ += testing::section_break(
          "<w:headerReference w:type=\"default\" r:id=\"" + DocxBuilder::rel_id_for("header-s" + n + ".xml") +
          "\"/><w:headerReference w:type=\"first\" r:id=\"" + DocxBuilder::rel_id_for("header2.xml") +
          "\"/><w:footerReference w:type=\"default\" r:id=\"" +
          DocxBuilder::rel_id_for("footer-s" + n + ".xml") + "\"/><w:type w:val=\"nextPage\"/>" + pg_size +
          body_pg_mar + "<w:cols w:space=\"720\"/><w:titlePg/><w:docGrid w:linePitch=\"360\"/>");
    }
  }

  // ---- front matter ----
  const std::string title = title_case(rng_.pick(NOUNS)) + ", " + title_case(rng_.pick(NOUNS)) + ", and " +
                            title_case(rng_.pick(NOUNS)) + " in Undergraduate Students";
  const std::string author = std::string(rng_.pick(GIVEN)) + " " +
                             std::string(1, "ABCDEFGHJKLMNPRST"[rng_.range(0, 16)]) + ". " +
                             std::string(rng_.pick(SURNAMES));
  const std::string affiliation = "Department of Psychology, Northbridge University";
  const std::string course = "PSY 4410: Advanced Research Methods";
  const std::string instructor =
      "Dr. " + std::string(rng_.pick(GIVEN)) + " " + std::string(rng_.pick(SURNAMES));
  const std::string date = "April " + std::to_string(rng_.range(1, 28)) + ", 2024";
  const std::string center = "<w:jc w:val=\"center\"/>";

  std::string front;
  if (cs == CitationStyle::Mla) {
    // MLA puts a heading block on the first page instead of a title page.
    for (const auto& line : {author, instructor, std::string("ENGL 2010: Academic Writing"), date})
      front += testing::p(line);
    front += testing::p(title, center);
  } else {
    for (int i = 0; i < 3; ++i) front += "<w:p/>";
    front += testing::p(title, "<w:pStyle w:val=\"Title\"/>");
    front += "<w:p><w:pPr>" + center + "</w:pPr></w:p>";
    for (const auto& line : {author, affiliation, course, instructor, date})
      front += testing::p(line, center);
  }
  front += testing::page_break();
  front += testing::p("Abstract", center, "<w:b/><w:bCs/>");
  std::string abstract;
  for (int i = 0; i < 8; ++i) abstract += (i ? " " : "") + sentence(false);
  front += testing::p(abstract);
  // The keywords are the first four NOUNS whatever the seed, and no draw is spent on them.
  front += "<w:p><w:pPr><w:ind w:firstLine=\"720\"/></w:pPr>" + run("Keywords:", "<w:i/><w:iCs/>") +
           run(" " + std::string(NOUNS[0]) + ", " + std::string(NOUNS[1]) + ", " + std::string(NOUNS[2]) +
               ", " + std::string(NOUNS[3])) +
           "</w:p>";
  front += testing::page_break();

  // Table of contents: a TOC field whose cached result lists the headings with their estimated pages.
  front += testing::p("Table of Contents", "<w:pStyle w:val=\"TOCHeading\"/>");
  std::vector<Heading> entries = headings_;
  // Text and bookmark must be the ones given to the reference heading further down. That heading
  // starts a new page, hence one page after the last of the body.
  entries.push_back(
      {1, cs == CitationStyle::Mla ? "Works Cited" : "References", "_Toc199999999", page_now() + 1});
  // A single TOC field spans these paragraphs: the first entry opens it and the last closes it.
  // Both ends are always written, since the entry just added keeps the list from being empty. The
  // PAGEREF fields lie inside it.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Heading& h = entries[i];
    std::string para =
        "<w:p><w:pPr><w:pStyle w:val=\"TOC" + std::to_string(h.level) +
        "\"/><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9350\"/></w:tabs></w:pPr>";
    if (i == 0)
      para +=
          "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> TOC \\o "
          "\"1-3\" \\h \\z \\u </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
    para += "<w:hyperlink w:anchor=\"" + h.bookmark + "\" w:history=\"1\">" + run(h.text) + run("\t") +
            complex_field("PAGEREF " + h.bookmark + " \\h", std::to_string(h.page)) + "</w:hyperlink>";
    if (i + 1 == entries.size()) para += "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    front += para + "</w:p>";
  }

  // The front matter is its own section: roman page numbers, none on the title page, 1in margins.
  front += testing::section_break(
      "<w:headerReference w:type=\"default\" r:id=\"" + DocxBuilder::rel_id_for("header1.xml") +
      "\"/><w:headerReference w:type=\"first\" r:id=\"" + DocxBuilder::rel_id_for("header2.xml") +
      "\"/><w:footerReference w:type=\"default\" r:id=\"" + DocxBuilder::rel_id_for("footer1.xml") +
      "\"/><w:type w:val=\"nextPage\"/>" + pg_size +
      "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\""
      " w:footer=\"720\" w:gutter=\"0\"/><w:pgNumType w:fmt=\"lowerRoman\" w:start=\"1\"/>"
      "<w:cols w:space=\"720\"/><w:titlePg/><w:docGrid w:linePitch=\"360\"/>");

  // ---- references ----
  std::string back =
      "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:pageBreakBefore/></w:pPr><w:bookmarkStart"
      " w:id=\"999999\" w:name=\"_Toc199999999\"/>" +
      run(cs == CitationStyle::Mla ? "Works Cited" : "References") + "<w:bookmarkEnd w:id=\"999999\"/></w:p>";
  // Entry k gets number k + 1, the value order_ holds for it, so an IEEE citation such as [3]
  // leads to the entry printed as [3].
  for (std::size_t k = 0; k < listing.size(); ++k) {
    back += "<w:p><w:pPr><w:pStyle w:val=\"Bibliography\"/></w:pPr>" +
            reference_runs(refs_[static_cast<std::size_t>(listing[k])], cs, static_cast<int>(k) + 1) +
            "</w:p>";
  }

  // ---- notes, headers, footers ----
  std::string notes =
      "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:pPr><w:spacing w:line=\"240\""
      " w:lineRule=\"auto\"/></w:pPr><w:r><w:separator/></w:r></w:p></w:footnote>"
      "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:pPr><w:spacing"
      " w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:continuationSeparator/></w:r></w:p>"
      "</w:footnote>";
  // The ids run on from the separators -1 and 0 and equal those body_paragraph() put into the
  // text, so the notes must stay in the order they were added.
  for (std::size_t i = 0; i < footnotes_.size(); ++i) {
    notes += "<w:footnote w:id=\"" + std::to_string(i + 1) +
             "\"><w:p><w:pPr><w:pStyle w:val=\"FootnoteText\"/>"
             "</w:pPr><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/></w:r>" +
             run(" " + footnotes_[i]) + "</w:p></w:footnote>";
  }
  const std::string header_style = "<w:pStyle w:val=\"Header\"/>";
  const std::string footer_style = "<w:pStyle w:val=\"Footer\"/>";
  // The title joins its nouns with commas, so this is the first noun alone: "Sleep Quality, Screen
  // Time, and ..." gives "SLEEP QUALITY".
  const std::string running_head = upper(title.substr(0, title.find(',')));

  DocxBuilder b;
  // The three bodies go in document order, and sect_pr() describes the section still open at the
  // end: the last body section together with the reference list. header3.xml and footer2.xml are
  // named in no break written above; they are passed with the type "default" instead.
  b.body(front)
      .body(body_)
      .body(back)
      .sect_pr(pg_size +
               "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\""
               " w:footer=\"720\" w:gutter=\"0\"/><w:pgNumType w:start=\"1\"/><w:cols w:space=\"720\"/>"
               "<w:docGrid w:linePitch=\"360\"/>")
      .styles(styles_xml(cs))
      .numbering(std::string(NUMBERING_XML))
      .settings(std::string(SETTINGS_XML))
      .footnotes(notes)
      .header("header1.xml",
              "<w:p><w:pPr>" + header_style + "<w:jc w:val=\"right\"/></w:pPr>" + simple_field("PAGE", "i") +
                  "</w:p>",
              "")
      .header("header2.xml", "<w:p><w:pPr>" + header_style + "</w:pPr></w:p>", "")
      .footer("footer1.xml", "<w:p><w:pPr>" + footer_style + "</w:pPr></w:p>", "")
      .header("header3.xml",
              "<w:p><w:pPr>" + header_style + "</w:pPr>" + run(running_head) + run("\t\t") +
                  complex_field("PAGE   \\* MERGEFORMAT", "1", "<w:noProof/>") + "</w:p>",
              "default")
      .footer("footer2.xml",
              "<w:p><w:pPr>" + footer_style + "<w:jc w:val=\"center\"/></w:pPr>" + run("Page ") +
                  complex_field("PAGE", "1") + run(" of ") + simple_field("NUMPAGES", std::to_string(pages)) +
                  "</w:p>",
              "default")
      .part("word/media/image1.png", "image/png", PNG_1X1, "image");
  // One header and footer for each break written in the body, under the names used there. The
  // footers differ by their part number, while the header text is the same throughout.
  for (int k = 1; k <= section_no; ++k) {
    const std::string n = std::to_string(k);
    b.header("header-s" + n + ".xml",
             "<w:p><w:pPr>" + header_style + "</w:pPr>" + run(running_head) + run("\t\t") +
                 complex_field("PAGE   \\* MERGEFORMAT", "1", "<w:noProof/>") + "</w:p>",
             "")
        .footer(
            "footer-s" + n + ".xml",
            "<w:p><w:pPr>" + footer_style + "<w:jc w:val=\"center\"/></w:pPr>" + run("Part " + n) + "</w:p>",
            "");
  }
  // This text goes in as markup, hence the escaping of title and author. The dates are fixed,
  // since the current time would make the file differ from run to run.
  b.core_props("<dc:title>" + xml_escape(title) + "</dc:title><dc:creator>" + xml_escape(author) +
               "</dc:creator><cp:lastModifiedBy>" + xml_escape(author) +
               "</cp:lastModifiedBy><cp:revision>3</cp:revision><dcterms:created xsi:type=\"dcterms:W3CDTF\">"
               "2024-04-20T10:00:00Z</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">"
               "2024-04-22T08:30:00Z</dcterms:modified>");

  if (stats) {
    stats->chapters = chapters;
    // The extra one is the heading of the reference list, which is not in headings_.
    stats->headings = static_cast<int>(headings_.size()) + 1;
    stats->body_paragraphs = paragraphs_;
    stats->tables = tables_;
    stats->equations = equations_;
    stats->figures = figures_;
    stats->footnotes = static_cast<int>(footnotes_.size());
    stats->references = ref_count;
    // The body sections closed by a break, plus the front matter and the section that ends the
    // document: 2 for a single body section, 13 for twelve.
    stats->sections = section_no + 2;
  }
  return b.bytes();
}

}  // namespace

std::string make_sample(const SampleOptions& options, SampleStats* stats) {
  Paper paper(options);
  return paper.build(stats);
}

}  // namespace tess::bench

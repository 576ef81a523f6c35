// A small paper built from XML fragments, and a sampler table of fixed, predictable fakes, so that the
// builder's own measurements can be checked against a golden profile whatever the other reader units do.
#pragma once

#include <string>

#include "core/unicode.hpp"
#include "engine/reader/profile_builder.hpp"
#include "engine/reader/read_docx.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/table.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::reader::builder_test {

// The text goes into the XML as it is, so a caller must write markup characters as entities. The
// preserve attribute keeps edge spaces, which runs such as " one, two" rely on to stay apart from
// the run before them.
inline std::string run(const std::string& text, const std::string& rpr = "") {
  return "<w:r>" + (rpr.empty() ? std::string() : "<w:rPr>" + rpr + "</w:rPr>") +
         "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Takes finished run XML, so several runs can be joined in one paragraph. The properties are
// written before the runs because WordprocessingML requires pPr to come first.
inline std::string para(const std::string& runs, const std::string& ppr = "") {
  return "<w:p>" + (ppr.empty() ? std::string() : "<w:pPr>" + ppr + "</w:pPr>") + runs + "</w:p>";
}

// The first word is part of the count and the full stop clings to the last one: words(3) gives
// "word word word.", three words. A count below one still gives the first word.
inline std::string words(int n, const std::string& first = "word") {
  std::string out = first;
  for (int i = 1; i < n; ++i) out += " word";
  return out + ".";
}

// Normal sets 12 pt (24 half-points) and double spacing (480 / 240), which the other styles
// inherit. Outline levels start at 0, so Heading1 is level 1. RefList points to list 1, which the
// document's numbering part has to define.
inline std::string paper_styles() {
  return R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>
      <w:pPr><w:spacing w:line="480" w:lineRule="auto"/></w:pPr>
      <w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman"/><w:sz w:val="24"/></w:rPr></w:style>
    <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
      <w:pPr><w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>
    <w:style w:type="paragraph" w:styleId="Heading2"><w:name w:val="heading 2"/><w:basedOn w:val="Normal"/>
      <w:pPr><w:outlineLvl w:val="1"/></w:pPr><w:rPr><w:b/><w:i/></w:rPr></w:style>
    <w:style w:type="paragraph" w:styleId="RefList"><w:name w:val="Ref List"/><w:basedOn w:val="Normal"/>
      <w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr></w:style>)";
}

// 0 title, 1 author, 2 Abstract, 3 abstract text, 4 keywords, 5 Introduction, 6-8 body, 9 Method,
// 10 body in Arial, a table, 11 References, 12-13 entries.
inline testing::DocxBuilder paper_builder() {
  // 720 twips make a first-line indent of 0.5 in.
  const std::string justified = "<w:jc w:val=\"both\"/><w:ind w:firstLine=\"720\"/>";
  testing::DocxBuilder b;
  b.styles(paper_styles());
  // The "Ref List" style's list draws its number.
  b.numbering(
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"[%1]\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
      "w:val=\"0\"/></w:num>");
  // The title is set by direct formatting alone, 16 pt bold and centred, with no title or heading
  // style to give it away.
  b.body(para(run("My Paper Title", "<w:b/><w:sz w:val=\"32\"/>"), "<w:jc w:val=\"center\"/>"));
  b.body(para(run("Jane Doe")));
  // The page break is set on this paragraph and not in Heading1, so "Introduction", in the same
  // style, does not start a page.
  b.body(para(run("Abstract"), "<w:pStyle w:val=\"Heading1\"/><w:pageBreakBefore/>"));
  b.body(para(run("This abstract states the question. It answers it."), "<w:jc w:val=\"both\"/>"));
  // The label is an italic run of its own, so its look can be measured apart from the words after
  // it. The joined text still begins with "Keywords:", which the fakes below test for.
  b.body(para(run("Keywords:", "<w:i/>") + run(" one, two"), "<w:ind w:firstLine=\"720\"/>"));
  b.body(para(run("Introduction"), "<w:pStyle w:val=\"Heading1\"/>"));
  b.body(para(run("The first body paragraph has two sentences. This is the second."), justified));
  // The bytes are curly quotation marks in UTF-8. They touch the words and add none, so the count
  // stays 59, and the left indent of 0.5 in sets the paragraph in as a quotation.
  b.body(para(run("\xE2\x80\x9C" + words(59, "Quoted") + "\xE2\x80\x9D"), "<w:ind w:left=\"720\"/>"));
  b.body(para(run("A third paragraph of body text. It ends here."), justified));
  b.body(para(run("Method"), "<w:pStyle w:val=\"Heading2\"/><w:jc w:val=\"left\"/>"));
  // Arial at 10 pt departs from the inherited Times New Roman at 12 pt, giving the font and size
  // measurements a minority value to outvote.
  b.body(para(
      run("Body text in another font. It is short.", "<w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"20\"/>"),
      justified));
  // Cell paragraphs take no number in the list above, so "References" is 11 right after body
  // paragraph 10. Only the first cell names a font and a space after (120 twips, 6 pt); both are
  // 10 pt.
  b.body("<w:tbl><w:tr><w:tc>" +
         para(run("Cell A", "<w:rFonts w:ascii=\"Calibri\"/><w:sz w:val=\"20\"/>"),
              "<w:spacing w:after=\"120\"/>") +
         "</w:tc><w:tc>" + para(run("Cell B", "<w:sz w:val=\"20\"/>")) + "</w:tc></w:tr></w:tbl>");
  b.body(para(run("References"), "<w:pStyle w:val=\"Heading1\"/><w:pageBreakBefore/>"));
  // The entry is split into three runs with only the middle one italic, so italics can be traced
  // to part of the text. Equal left and hanging indents put the first line at the margin and the
  // rest 0.5 in further in.
  b.body(para(run("Doe, J. (2020). ") + run("A book", "<w:i/>") + run(" (Title Case)"),
              "<w:ind w:left=\"720\" w:hanging=\"720\"/>"));
  // Differs from the entry before it in two ways: 11 pt instead of the inherited 12, and a number
  // drawn by its style that is not in its text.
  b.body(para(run("Roe, R. (2021). An article.", "<w:sz w:val=\"22\"/>"),
              "<w:pStyle w:val=\"RefList\"/><w:ind w:left=\"720\" w:hanging=\"720\"/>"));
  // In twips, 1440 to the inch: 8.5 by 11 in with 1 in margins, which agrees with the "Letter" and
  // 1.0 that the fakes report.
  b.sect_pr(
      "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
      "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
      "w:footer=\"720\" w:gutter=\"0\"/>");
  // Returns the builder and not a written file, so a test can still change the paper before saving
  // it.
  return b;
}

// Compares the whole text after stripping outer spaces, so a sentence that merely mentions the
// word does not match. The first match wins, and no match gives nullopt.
inline std::optional<std::size_t> index_of(const std::vector<ooxml::Paragraph>& paras,
                                           std::string_view text) {
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (core::py_strip(paras[i].text()) == text) return i;
  return std::nullopt;
}

// Fixed answers for every step the other reader units provide.
inline BuilderSamplers fake_samplers() {
  // The fakes that pick out paragraphs look at the document they are given; most others return
  // constants. None of them captures anything, so a test can replace one field without affecting
  // the rest.
  BuilderSamplers s;
  s.section_columns = [](const ooxml::Section&) { return 1; };
  s.section_paper_size = [](const ooxml::Section&) { return std::optional<std::string>("Letter"); };
  s.body_section = [](const ooxml::Document& d) { return d.final_section_properties(); };
  s.body_section_values = [](const xmlNode*) {
    BodySectionValues v;
    v.top = v.bottom = v.left = v.right = 1.0;
    v.paper_size = "Letter";
    return v;
  };
  s.body_section_count = [](const ooxml::Document&) { return 1; };
  // Reports no splits and leaves the document alone, so paragraph numbers stay as built.
  s.split_reference_soft_breaks = [](ooxml::Document&) { return 0; };
  // Each non-blank paragraph after the heading, down to the end, is an entry: heading 11 gives
  // entries 12 and 13 in the sample paper. Without a heading the entry list stays empty.
  s.find_reference_section = [](const ooxml::Document&, const std::vector<ooxml::Paragraph>& paras) {
    ReferenceSection loc;
    loc.heading = index_of(paras, "References");
    if (loc.heading)
      for (std::size_t i = *loc.heading + 1; i < paras.size(); ++i)
        if (!core::py_strip(paras[i].text()).empty()) loc.entries.push_back(i);
    return loc;
  };
  s.is_real_ref_entry = [](const std::vector<ooxml::Paragraph>& paras, std::size_t i) {
    return i < paras.size();
  };
  // Paragraphs 0 and 1 are the title and author of the sample paper.
  s.detect_title_page = [](const ooxml::Document&) {
    return std::optional<TitlePageStructure>(TitlePageStructure{0, {1}});
  };
  s.sample_title_page = [](const ooxml::Document&) {
    TitlePageSample r;
    r.title_page_detected = true;
    r.tp_title_bold = true;
    r.tp_title_alignment = "center";
    return r;
  };
  s.doc_title_index = [](const ooxml::Document&) { return std::optional<int>(0); };
  // An empty optional for each paragraph, so none is taken for a contents entry, even though the
  // contents sample below reports three.
  s.toc_entry_level = [](const ooxml::Styles&, const ooxml::Paragraph&) { return std::optional<int>(); };
  s.is_toc_heading = [](const ooxml::Styles&, const ooxml::Paragraph&) { return false; };
  s.table_gap_samples = [](const ooxml::Document&) {
    TableGapResult g;
    TableGapSample t;
    t.index = 1;
    t.before_pt = 0.0;
    t.after_pt = 0.0;
    g.samples.push_back(t);
    return g;
  };
  // A plain walk by table, row and cell, with no treatment of merges. The sample paper gives "Cell
  // A", then "Cell B".
  s.iter_table_paragraphs = [](const ooxml::Document& d) {
    std::vector<ooxml::Paragraph> out;
    for (const ooxml::Table& t : d.tables())
      for (const ooxml::Row& r : t.rows())
        for (const ooxml::Cell& c : r.tc_cells())
          for (const ooxml::Paragraph& p : c.paragraphs()) out.push_back(p);
    return out;
  };
  s.sample_table_lines = [](const ooxml::Document&) {
    TableLineState t;
    t.index = 1;
    t.rows = 1;
    t.cols = 2;
    return std::vector<TableLineState>{t};
  };
  s.sample_equations = [](const ooxml::Document&) { return std::vector<EquationSample>{EquationSample{}}; };
  s.sample_byline = [](const ooxml::Document&) {
    BylineSample r;
    r.byline_size_pt = 12.0;
    r.byline_line_count = 1;
    return r;
  };
  // This text occurs nowhere in the sample paper, so meeting it in a profile shows that it came
  // through this sampler.
  s.sample_template_boilerplate = [](const ooxml::Document&) {
    return std::vector<BoilerplateHit>{BoilerplateHit{"body", 3, "Type your abstract here"}};
  };
  s.sample_text_style_notes = [](const ooxml::Document&) {
    TextStyleNotes r;
    r.citation_range_en_dash = {TextStyleNote{6, "1-2"}};
    r.suffix_name_comma = {};
    r.equation_number_styles = {"(1)"};
    return r;
  };
  s.sample_ieee_extras = [](const ooxml::Document&) {
    IeeeObservations r;
    r.figure_ref_order_ok = true;
    r.coi = IeeeCoi{7, "None declared."};
    return r;
  };
  s.sample_mla_apa_extras = [](const ooxml::Document&) {
    MlaApaObservations r;
    r.body_title_repeat = true;
    r.first_page_left_texts = {"Jane Doe"};
    return r;
  };
  s.sample_mla_title = [](const ooxml::Document&) {
    MlaTitleSample r;
    r.index = 0;
    r.alignment = "center";
    r.certain = true;
    return r;
  };
  s.sample_caption_typography = [](const ooxml::Document&) {
    CaptionTypographySample r;
    r.caption_label_bold = true;
    r.count = 1;
    return r;
  };
  s.read_header_footer_info = [](const ooxml::Document&) { return HeaderSummary{"MY PAPER", true, true}; };
  s.read_page_number_info = [](const ooxml::Document&) {
    PageNumberInfo pn;
    pn.has_field = true;
    pn.location = "header";
    pn.alignment = "right";
    return pn;
  };
  // Only the current paragraph's own page break setting matters; styles and the previous paragraph
  // are ignored. Testing the optional first makes a missing paragraph answer false instead of
  // being dereferenced.
  s.reference_starts_new_page = [](const ooxml::Styles&, const std::optional<ooxml::Paragraph>&,
                                   const std::optional<ooxml::Paragraph>& cur) {
    return cur && cur->properties().page_break_before() == true;
  };
  s.scan_front_matter = [](const ooxml::Styles&, const std::vector<ooxml::Paragraph>&) {
    return FrontMatterLabels{true, false};
  };
  // The body is simply the two paragraphs after the heading, with no check against the end of the
  // list, so a paper with an "Abstract" heading needs two more paragraphs. In the sample paper
  // heading 2 gives body 3 and 4.
  s.find_abstract_section = [](const ooxml::Styles&, const std::vector<ooxml::Paragraph>& paras) {
    AbstractSection a;
    if (auto h = index_of(paras, "Abstract")) {
      a.head = static_cast<int>(*h);
      a.body = {a.head.value() + 1, a.head.value() + 2};
    }
    return a;
  };
  s.is_keywords_line = [](const ooxml::Paragraph& p) {
    return core::py_strip(p.text()).starts_with("Keywords:");
  };
  // Drops the keywords line so that it does not affect the abstract's measured style: 3 and 4
  // become 3. If nothing else is left, the full list is returned, so a non-empty body never ends
  // up empty.
  s.abstract_body_style_indices = [](const std::vector<ooxml::Paragraph>& paras,
                                     const std::vector<int>& body) {
    std::vector<int> out;
    for (int i : body)
      if (!core::py_strip(paras.at(static_cast<std::size_t>(i)).text()).starts_with("Keywords:"))
        out.push_back(i);
    return out.empty() ? body : out;
  };
  s.sample_captions = [](const ooxml::Document&) {
    CaptionSample r;
    r.caption_count = 1;
    r.caption_font_size_pt = 10.0;
    r.caption_table_positions = {"top"};
    return r;
  };
  s.sample_toc = [](const ooxml::Document&) {
    ContentsSample r;
    r.toc_detected = true;
    r.toc_entry_count = 3;
    r.toc_heading_text = "Contents";
    return r;
  };
  s.sample_notes = [](const ooxml::Document&) {
    NoteCounts r;
    r.footnote_count = 2;
    r.endnote_count = 1;
    return r;
  };
  return s;
}

// The lambda keeps its own copy of the samplers, so the returned builder stays usable after the
// caller's table is changed or gone.
inline ProfileBuilder with(const BuilderSamplers& s) {
  return [s](ooxml::Document& d) { return build_document_profile(d, s); };
}

}  // namespace tess::engine::reader::builder_test

// Phases of the pass whose checks are not written yet. Each keeps its place in CHECK_PHASES and appends
// nothing; when a phase gets its real body in a file of its own, its empty definition here goes away.
#include "engine/checker/phases.hpp"

namespace tess::engine {

void check_reference_list(CheckContext&) {}
void check_reference_layout(CheckContext&) {}
void check_reference_new_page_explicit(CheckContext&) {}
void check_reference_heading_explicit(CheckContext&) {}
void check_page_number(CheckContext&) {}
void check_reference_new_page_spec(CheckContext&) {}
void check_font_allowlist(CheckContext&) {}
void check_running_head_spec(CheckContext&) {}
void check_abstract_layout(CheckContext&) {}
void check_abstract_heading_keywords(CheckContext&) {}
void check_running_head_explicit(CheckContext&) {}
void check_caption_size(CheckContext&) {}
void check_mla_title(CheckContext&) {}
void check_caption_typography(CheckContext&) {}
void check_mla_apa_observations(CheckContext&) {}
void check_ieee_observations(CheckContext&) {}
void check_byline(CheckContext&) {}
void check_caption_spacing(CheckContext&) {}
void check_caption_position(CheckContext&) {}
void check_table_lines(CheckContext&) {}
void check_table_gap(CheckContext&) {}
void check_equations(CheckContext&) {}
void check_table_text_spacing(CheckContext&) {}
void check_contents_spacing(CheckContext&) {}
void check_notes_notice(CheckContext&) {}
void check_abstract_presence(CheckContext&) {}
void check_author_note(CheckContext&) {}
void check_reference_order(CheckContext&) {}
void check_reference_heading_spec(CheckContext&) {}
void check_mla_title_format(CheckContext&) {}
void check_mla_first_page_heading(CheckContext&) {}

void bind_fix_actions(CheckContext&) {}

}  // namespace tess::engine

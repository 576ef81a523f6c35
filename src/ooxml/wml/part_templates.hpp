#pragma once
// The XML from which new header, footer, settings, styles and comments parts are made.
//
// Each kind has a compiled-in default of our own. The program may install a reader per kind (for example
// one that reads a file of the templates folder beside the program); part_template_xml then asks that reader
// every time and lets its failure reach the caller.
#include <functional>
#include <string>

namespace tess::ooxml {

enum class PartTemplate { Header, Footer, Settings, Styles, Comments };

using TemplateReader = std::function<std::string()>;

void set_part_template_reader(PartTemplate kind, TemplateReader reader);

// The current reader's bytes, or the compiled-in default when none is installed.
std::string part_template_xml(PartTemplate kind);

// The compiled-in default, whatever reader is installed.
const std::string& default_part_template_xml(PartTemplate kind);

void reset_part_template_readers();

}  // namespace tess::ooxml

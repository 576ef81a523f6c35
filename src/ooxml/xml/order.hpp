#pragma once
// Schema order of the children of WordprocessingML property elements, and insertion that respects it.
// Word refuses (or "repairs") documents whose property children are out of order, so every edit goes through
// these tables.
#include <libxml/tree.h>

#include <span>

#include "ooxml/xml/names.hpp"

namespace tess::ooxml::xml {

struct ChildOrder {
  QName parent;
  std::span<const QName> sequence;
  // True when children outside the sequence are content that follows it (w:p after its w:pPr); false when
  // they are unknown extensions that do not constrain the position.
  bool others_follow = false;
};

// CT_PPr (CT_PPrBase, then rPr, sectPr, pPrChange).
inline constexpr QName PPR_ORDER[] = {
    "w:pStyle",
    "w:keepNext",
    "w:keepLines",
    "w:pageBreakBefore",
    "w:framePr",
    "w:widowControl",
    "w:numPr",
    "w:suppressLineNumbers",
    "w:pBdr",
    "w:shd",
    "w:tabs",
    "w:suppressAutoHyphens",
    "w:kinsoku",
    "w:wordWrap",
    "w:overflowPunct",
    "w:topLinePunct",
    "w:autoSpaceDE",
    "w:autoSpaceDN",
    "w:bidi",
    "w:adjustRightInd",
    "w:snapToGrid",
    "w:spacing",
    "w:ind",
    "w:contextualSpacing",
    "w:mirrorIndents",
    "w:suppressOverlap",
    "w:jc",
    "w:textDirection",
    "w:textAlignment",
    "w:textboxTightWrap",
    "w:outlineLvl",
    "w:divId",
    "w:cnfStyle",
    "w:rPr",
    "w:sectPr",
    "w:pPrChange",
};

// CT_RPr (EG_RPrBase, then rPrChange).
inline constexpr QName RPR_ORDER[] = {
    "w:rStyle",
    "w:rFonts",
    "w:b",
    "w:bCs",
    "w:i",
    "w:iCs",
    "w:caps",
    "w:smallCaps",
    "w:strike",
    "w:dstrike",
    "w:outline",
    "w:shadow",
    "w:emboss",
    "w:imprint",
    "w:noProof",
    "w:snapToGrid",
    "w:vanish",
    "w:webHidden",
    "w:color",
    "w:spacing",
    "w:w",
    "w:kern",
    "w:position",
    "w:sz",
    "w:szCs",
    "w:highlight",
    "w:u",
    "w:effect",
    "w:bdr",
    "w:shd",
    "w:fitText",
    "w:vertAlign",
    "w:rtl",
    "w:cs",
    "w:em",
    "w:lang",
    "w:eastAsianLayout",
    "w:specVanish",
    "w:oMath",
    "w:rPrChange",
};

// CT_SectPr: header and footer references first.
inline constexpr QName SECTPR_ORDER[] = {
    "w:headerReference",
    "w:footerReference",
    "w:footnotePr",
    "w:endnotePr",
    "w:type",
    "w:pgSz",
    "w:pgMar",
    "w:paperSrc",
    "w:pgBorders",
    "w:lnNumType",
    "w:pgNumType",
    "w:cols",
    "w:formProt",
    "w:vAlign",
    "w:noEndnote",
    "w:titlePg",
    "w:textDirection",
    "w:bidi",
    "w:rtlGutter",
    "w:docGrid",
    "w:printerSettings",
    "w:sectPrChange",
};

// CT_TblPr.
inline constexpr QName TBLPR_ORDER[] = {
    "w:tblStyle",
    "w:tblpPr",
    "w:tblOverlap",
    "w:bidiVisual",
    "w:tblStyleRowBandSize",
    "w:tblStyleColBandSize",
    "w:tblW",
    "w:jc",
    "w:tblCellSpacing",
    "w:tblInd",
    "w:tblBorders",
    "w:shd",
    "w:tblLayout",
    "w:tblCellMar",
    "w:tblLook",
    "w:tblCaption",
    "w:tblDescription",
    "w:tblPrChange",
};

// CT_TrPr (a choice in the schema; Word writes this order).
inline constexpr QName TRPR_ORDER[] = {
    "w:cnfStyle", "w:divId",     "w:gridBefore", "w:gridAfter", "w:wBefore",
    "w:wAfter",   "w:cantSplit", "w:trHeight",   "w:tblHeader", "w:tblCellSpacing",
    "w:jc",       "w:hidden",    "w:ins",        "w:del",       "w:trPrChange",
};

// CT_TcPr.
inline constexpr QName TCPR_ORDER[] = {
    "w:cnfStyle", "w:tcW",     "w:gridSpan", "w:hMerge",        "w:vMerge",    "w:tcBorders",
    "w:shd",      "w:noWrap",  "w:tcMar",    "w:textDirection", "w:tcFitText", "w:vAlign",
    "w:hideMark", "w:headers", "w:cellIns",  "w:cellDel",       "w:cellMerge", "w:tcPrChange",
};

// CT_TblBorders: top, start (left), bottom, end (right), insideH, insideV.
inline constexpr QName TBL_BORDERS_ORDER[] = {
    "w:top", "w:start", "w:left", "w:bottom", "w:end", "w:right", "w:insideH", "w:insideV",
};

// CT_TcBorders: as the table's, then the diagonals.
inline constexpr QName TC_BORDERS_ORDER[] = {
    "w:top",   "w:start",   "w:left",    "w:bottom", "w:end",
    "w:right", "w:insideH", "w:insideV", "w:tl2br",  "w:tr2bl",
};

// CT_PBdr.
inline constexpr QName PBDR_ORDER[] = {"w:top", "w:left", "w:bottom", "w:right", "w:between", "w:bar"};

// Content that must come first in its parent, the rest following.
inline constexpr QName P_ORDER[] = {"w:pPr"};
inline constexpr QName R_ORDER[] = {"w:rPr"};
inline constexpr QName TC_ORDER[] = {"w:tcPr"};
inline constexpr QName TR_ORDER[] = {"w:tblPrEx", "w:trPr"};
inline constexpr QName TBL_ORDER[] = {"w:tblPr", "w:tblGrid"};
// A math run carries its math properties, then the Word run properties, then its text.
inline constexpr QName MATH_R_ORDER[] = {"m:rPr", "w:rPr"};
inline constexpr QName MATH_PARA_ORDER[] = {"m:oMathParaPr"};
inline constexpr QName MATH_PARA_PR_ORDER[] = {"m:jc"};
// CT_Style.
inline constexpr QName STYLE_ORDER[] = {
    "w:name",          "w:aliases",
    "w:basedOn",       "w:next",
    "w:link",          "w:autoRedefine",
    "w:hidden",        "w:uiPriority",
    "w:semiHidden",    "w:unhideWhenUsed",
    "w:qFormat",       "w:locked",
    "w:personal",      "w:personalCompose",
    "w:personalReply", "w:rsid",
    "w:pPr",           "w:rPr",
    "w:tblPr",         "w:trPr",
    "w:tcPr",          "w:tblStylePr",
};

inline constexpr ChildOrder CHILD_ORDERS[] = {
    {"w:pPr", PPR_ORDER, false},
    {"w:rPr", RPR_ORDER, false},
    {"w:sectPr", SECTPR_ORDER, false},
    {"w:tblPr", TBLPR_ORDER, false},
    {"w:trPr", TRPR_ORDER, false},
    {"w:tcPr", TCPR_ORDER, false},
    {"w:tblBorders", TBL_BORDERS_ORDER, false},
    {"w:tcBorders", TC_BORDERS_ORDER, false},
    {"w:pBdr", PBDR_ORDER, false},
    {"w:p", P_ORDER, true},
    {"w:r", R_ORDER, true},
    {"w:tc", TC_ORDER, true},
    {"w:tr", TR_ORDER, true},
    {"w:tbl", TBL_ORDER, true},
    {"m:r", MATH_R_ORDER, true},
    {"m:oMathPara", MATH_PARA_ORDER, true},
    {"m:oMathParaPr", MATH_PARA_PR_ORDER, false},
    {"w:style", STYLE_ORDER, false},
};

// The order table for parent's kind of element, or null.
const ChildOrder* order_for(const xmlNode* parent);

// Inserts child (unlinking it first) where the order puts it: before the first existing child that the
// sequence places after it (or, with others_follow, before the first child outside the sequence); appended
// when nothing follows it. A child missing from the sequence goes last.
xmlNode* insert_in_order(xmlNode* parent, xmlNode* child, const ChildOrder& order);
// The same with parent's own table; throws std::logic_error when parent's kind has none.
xmlNode* insert_in_order(xmlNode* parent, xmlNode* child);

// The first child of that name, or a new one inserted in schema order (parent's own table).
xmlNode* get_or_add(xmlNode* parent, const QName& name);
// Removes every child of that name and inserts one new, empty one in schema order.
xmlNode* replace_child(xmlNode* parent, const QName& name);
// Removes (frees) every child of that name; returns how many went.
int remove_children(xmlNode* parent, const QName& name);
// Moves parent's children into the order of its table (stable among equals; children outside the sequence
// keep their relative order, after the sequence or, with others_follow, after it too).
void reorder_children(xmlNode* parent);

}  // namespace tess::ooxml::xml

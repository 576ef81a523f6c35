#!/usr/bin/env python3
"""Compares what a fix changed in a paper with what its "Applied this run" says it changed.

For each paragraph, run, table and section of the input and of the copy it reads the properties in effect
(direct formatting over the style chain over the document defaults), groups them in families (alignment,
indents, spacing before, spacing after, line spacing, keep, page break, outline; font, size, bold, italic,
underline, colour; table borders and widths; page size, margins, columns, headers and footers), and gives
each changed paragraph a kind (body, heading level, caption, reference, title page, ...). Every family that
changed on a kind must be named by one of the lines; every line that names families must have changed one.

usage: line_audit.py INPUT.docx COPY.docx FIX.json [--name NAME]
       line_audit.py --corpus PAPERS_DIR FIXED_DIR   (FIXED_DIR/PAPER/{*_fixed.docx,fix.json}, as never-worse leaves them)

Prints one line per fault:
  unnamed NAME: KIND: FAMILY: N (e.g. "text")   a change no line names
  untrue NAME: LINE                             a line whose change the copy does not show
and exits 1 when it printed any, 0 otherwise."""
import argparse
import difflib
import glob
import json
import os
import re
import sys
import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PR = "http://schemas.openxmlformats.org/package/2006/relationships"
NS = {"w": W}
STRICT = ((b"http://purl.oclc.org/ooxml/wordprocessingml/main", W.encode()),
          (b"http://purl.oclc.org/ooxml/officeDocument/relationships", R.encode()))


def q(tag):
    return "{%s}%s" % (W, tag)


def attr(el, name):
    return None if el is None else el.get(q(name))


def on(el):
    """A toggle element: absent None, else its truth."""
    if el is None:
        return None
    v = el.get(q("val"))
    return v not in ("0", "false", "off", "none")


class Package:
    def __init__(self, path):
        self.zip = zipfile.ZipFile(path)
        self.names = set(self.zip.namelist())
        self.doc = self.xml("word/document.xml")
        self.styles = self.xml("word/styles.xml")
        self.rels = {}
        rels = self.xml("word/_rels/document.xml.rels")
        if rels is not None:
            for r in rels.iter("{%s}Relationship" % PR):
                self.rels[r.get("Id")] = "word/" + r.get("Target", "").lstrip("/").replace("word/", "", 1)
        self._index_styles()

    def xml(self, name):
        if name not in self.names:
            return None
        data = self.zip.read(name)
        for strict, transitional in STRICT:  # Strict packages read as their transitional twins
            data = data.replace(strict, transitional)
        return etree.fromstring(data, etree.XMLParser(resolve_entities=False, huge_tree=True))

    def _index_styles(self):
        self.by_id, self.default_para, self.default_char = {}, None, None
        self.ppr_default, self.rpr_default = None, None
        if self.styles is None:
            return
        dd = self.styles.find("w:docDefaults", NS)
        if dd is not None:
            self.ppr_default = dd.find("w:pPrDefault/w:pPr", NS)
            self.rpr_default = dd.find("w:rPrDefault/w:rPr", NS)
        for s in self.styles.findall("w:style", NS):
            sid = s.get(q("styleId"))
            self.by_id[sid] = s
            if s.get(q("default")) in ("1", "true"):
                if s.get(q("type")) == "paragraph":
                    self.default_para = sid
                elif s.get(q("type")) == "character":
                    self.default_char = sid

    def chain(self, sid):
        out, seen = [], set()
        while sid and sid in self.by_id and sid not in seen:
            seen.add(sid)
            out.append(self.by_id[sid])
            b = self.by_id[sid].find("w:basedOn", NS)
            sid = attr(b, "val")
        return list(reversed(out))  # base first

    def style_name(self, sid):
        s = self.by_id.get(sid)
        n = s.find("w:name", NS) if s is not None else None
        return (attr(n, "val") or sid or "").lower()


PPR_FAMILIES = ("alignment", "indent", "space before", "space after", "line spacing", "keep", "page break",
                "outline", "paragraph borders")
RPR_FAMILIES = ("font", "size", "bold", "italic", "underline", "colour")


def children(props):
    """(local name, element) of each child of a pPr or rPr that may be missing."""
    return [] if props is None else [(etree.QName(c).localname, c) for c in props]


def merge_ppr(acc, ppr):
    for tag, child in children(ppr):
        if tag == "jc":
            v = attr(child, "val")
            acc["alignment"] = {"both": "justify", "start": "left", "end": "right", "distribute": "justify"}.get(v, v)
        elif tag == "ind":
            for a, k in (("left", "left"), ("start", "left"), ("right", "right"), ("end", "right")):
                if attr(child, a) is not None:
                    acc["ind_" + k] = twips(attr(child, a))
            if attr(child, "firstLine") is not None:
                acc["ind_first"] = twips(attr(child, "firstLine"))
            if attr(child, "hanging") is not None:
                acc["ind_first"] = -twips(attr(child, "hanging"))
        elif tag == "spacing":
            for a in ("before", "after", "line", "lineRule"):
                if attr(child, a) is not None:
                    acc["sp_" + a] = attr(child, a) if a == "lineRule" else str(twips(attr(child, a)))
            if on_attr(child, "beforeAutospacing"):
                acc["sp_before"] = "auto"
            if on_attr(child, "afterAutospacing"):
                acc["sp_after"] = "auto"
        elif tag in ("keepNext", "keepLines", "pageBreakBefore"):
            acc[tag] = on(child)
        elif tag == "outlineLvl":
            acc["outline"] = attr(child, "val")
        elif tag == "pBdr":
            # sides drawn; "nil" and "none" take a side away
            acc["paragraph borders"] = tuple(sorted(
                (etree.QName(side).localname, attr(side, "val"), attr(side, "sz")) for side in child
                if attr(side, "val") not in (None, "nil", "none")))


def twips(v):
    m = re.match(r"^(-?[0-9.]+)(in|pt|cm|mm)?$", v.strip())
    if not m:
        return 0
    return round(float(m.group(1)) * {None: 1, "in": 1440, "pt": 20, "cm": 567, "mm": 56.7}[m.group(2)])


def on_attr(el, name):
    v = attr(el, name)
    return v is not None and v not in ("0", "false", "off")


def merge_rpr(acc, rpr):
    for tag, child in children(rpr):
        if tag == "rFonts":
            for slot in ("ascii", "hAnsi", "eastAsia"):
                # a theme attribute wins over the plain one beside it; either overrides the level below
                v = attr(child, slot + "Theme") or attr(child, slot)
                if v is not None:
                    acc["font_" + slot] = v
        elif tag == "sz":
            acc["size"] = attr(child, "val")
        elif tag in ("b", "i"):
            acc[{"b": "bold", "i": "italic"}[tag]] = on(child)
        elif tag == "u":
            acc["underline"] = attr(child, "val") not in (None, "none")
        elif tag == "color":
            acc["colour"] = (attr(child, "val") or "").lower().replace("auto", "000000")


def para_props(pkg, p):
    acc = {}
    merge_ppr(acc, pkg.ppr_default)
    ppr = p.find("w:pPr", NS)
    sid = attr(ppr.find("w:pStyle", NS), "val") if ppr is not None else None
    sid = sid if sid in pkg.by_id else pkg.default_para
    for s in pkg.chain(sid):
        merge_ppr(acc, s.find("w:pPr", NS))
    merge_ppr(acc, ppr)
    return acc, sid


def family_values(acc, family):
    if family == "indent":
        return (acc.get("ind_left", 0), acc.get("ind_right", 0), acc.get("ind_first", 0))
    if family == "space before":
        return acc.get("sp_before", "0")
    if family == "space after":
        return acc.get("sp_after", "0")
    if family == "line spacing":
        return (acc.get("sp_line", "240"), acc.get("sp_lineRule", "auto"))
    if family == "keep":
        return (bool(acc.get("keepNext")), bool(acc.get("keepLines")))
    if family == "page break":
        return bool(acc.get("pageBreakBefore"))
    if family == "alignment":
        return acc.get("alignment") or "left"
    return acc.get(family)


def run_chars(pkg, p, para_sid):
    """(text, [props per character]) of the paragraph's runs, the program's comment anchors left out."""
    base = {}
    merge_rpr(base, pkg.rpr_default)
    for s in pkg.chain(para_sid):
        merge_rpr(base, s.find("w:rPr", NS))
    text, props = [], []
    for r in p.iter(q("r")):
        if in_text_box(r, p):
            continue  # a text box's paragraphs are read on their own
        rpr = r.find("w:rPr", NS)
        acc = dict(base)
        csid = attr(rpr.find("w:rStyle", NS), "val") if rpr is not None else None
        if csid == "CommentReference" or r.find("w:commentReference", NS) is not None:
            continue
        for s in pkg.chain(csid):
            merge_rpr(acc, s.find("w:rPr", NS))
        merge_rpr(acc, rpr)
        latin = acc.get("font_ascii") or acc.get("font_hAnsi")
        east = dict(acc, font=acc.get("font_eastAsia"))
        vals = {
            "font": latin,
            "size": acc.get("size", "20"),
            "bold": bool(acc.get("bold")),
            "italic": bool(acc.get("italic")),
            "underline": bool(acc.get("underline")),
            "colour": acc.get("colour", "000000"),
        }
        for t in r:
            tag = etree.QName(t).localname
            s = t.text or "" if tag == "t" else ("\t" if tag == "tab" else "")
            east_vals = dict(vals, font=east["font"])
            for ch in s:
                if not ch.isspace():
                    text.append(ch)
                    # East Asian characters show in the eastAsia slot's face
                    props.append(east_vals if "\u2e80" <= ch <= "\u9fff" or "\uff00" <= ch <= "\uffef" else vals)
    return "".join(text), props


def own_outline(p):
    """The outline level set on the paragraph itself, if any."""
    return attr(p.find("w:pPr/w:outlineLvl", NS), "val")


def in_text_box(el, p):
    """el stands in a text box inside paragraph p."""
    for a in el.iterancestors():
        if a is p:
            return False
        if etree.QName(a).localname == "txbxContent":
            return True
    return False


def para_text(p):
    return "".join(t.text or "" for t in p.iter(q("t")))


def has_page_break(p, acc):
    if acc.get("pageBreakBefore"):
        return True
    for br in p.iter(q("br")):
        if attr(br, "type") == "page":
            return True
    ppr = p.find("w:pPr", NS)
    return ppr is not None and ppr.find("w:sectPr", NS) is not None


REFERENCE_NAMES = (r"(references?|works cited|bibliography|reference list|list of references|literature cited|"
                   r"参考文献|参 考 文 献|参考资料|引用文献|參考文獻|參 考 文 獻|參考資料)")
REFERENCE_HEADINGS = re.compile(r"^%s[:：]?$" % REFERENCE_NAMES, re.I)
# "8. References", "8.0 References", "Chapter 8 References", "八、参考文献": read so only on a heading, where
# the number is the chapter's; a numbered line of the body is a list item.
NUMBERED_REFERENCE_HEADINGS = re.compile(r"^((chapter\s+)?\d+(\.\d+)*\.?|[一二三四五六七八九十]+[、.．])\s*%s[:：]?$"
                                         % REFERENCE_NAMES, re.I)
APPENDIX = re.compile(r"^(appendix|appendices|附录)(\s+[A-Z0-9]+)?\b", re.I)
CAPTION_TEXT = re.compile(r"^(figure|fig\.|table|图|表)\s*[0-9A-Z]", re.I)
CAPTION_LABEL = re.compile(r"^(figure|table|图|表)\s*[0-9A-Z]+[.:]?$", re.I)
ABSTRACT = re.compile(r"^(abstract|摘\s*要)[:：]?$", re.I)
CONTENTS = re.compile(r"^(table of contents|contents|目\s*录)$", re.I)
KEYWORDS = re.compile(r"^(keywords?|关键词|关键字)\s*[:：]", re.I)


AUTHOR_NOTE = re.compile(r"^author\s+notes?\b", re.I)
TEXT_LABEL = re.compile(r"^(abstract|keywords?|index\s*terms|摘\s*要|关键词)\b", re.I)


def opens_text(d):
    """A paragraph no title page holds: one of body length (a centred cover statement may run long) or an
    abstract's opening."""
    n = len(d["text"])
    cjk = sum(1 for ch in d["text"] if "\u3400" <= ch <= "\u9fff" or "\uf900" <= ch <= "\ufaff")
    long_at = 60 if cjk * 2 >= n else 90  # a line of Chinese holds half as many characters
    centred = d["props"].get("alignment") == "center"
    return bool(TEXT_LABEL.match(d["text"])) or (n > long_at and (n > 250 or not centred))


SENTENCE_END = (".", "?", "!", "\u3002")


def running_text(d):
    """A paragraph longer than a heading line that reads as a sentence (it ends like one, or runs 25 words
    or more) with no run-in head set apart by its emphasis at its start: text, whatever its style says."""
    text = d["text"]
    if len(text) <= 80 or not (text.endswith(SENTENCE_END) or len(text.split()) >= 25):
        return False
    props = d["cprops"]
    return not props or all(props[0][f] == props[-1][f] for f in ("bold", "italic", "underline"))


class Paper:
    def __init__(self, path):
        self.pkg = pkg = Package(path)
        body = pkg.doc.find("w:body", NS)
        self.paras = []  # dicts: el, props, sid, text, kind
        self.tables = list(body.iter(q("tbl")))
        for p in body.iter(q("p")):
            acc, sid = para_props(pkg, p)
            chars, props = run_chars(pkg, p, sid)
            above = [etree.QName(a).localname for a in p.iterancestors()]
            in_table = "tbl" in above
            self.paras.append({"el": p, "props": acc, "sid": sid, "text": para_text(p).strip(), "chars": chars,
                               "cprops": props, "in_table": in_table, "in_group": "wgp" in above})
        self._kinds()
        self.sections = list(body.iter(q("sectPr")))

    def _outlined(self):
        """Whether most lines with text carry an outline level set on the line itself (a navigation-pane habit
        of some papers, on body text, captions and listings alike)."""
        texts = [d for d in self.paras if d["text"] and not d["in_table"]]
        return sum(1 for d in texts if own_outline(d["el"]) is not None) * 2 > len(texts)

    def _formatted_levels(self):
        """{paragraph element: level} of the paragraphs the fix commented on as formatted at a heading level."""
        comments = self.pkg.xml("word/comments.xml")
        if comments is None:
            return {}
        said = {}
        for c in comments.findall("w:comment", NS):
            m = re.search(r"\bLevel (\d) heading: .*\bApplied\.", "".join(c.itertext()))
            if m:
                said[c.get(q("id"))] = int(m.group(1))
        out = {}
        for d in self.paras:
            for start in d["el"].iter(q("commentRangeStart")):
                if start.get(q("id")) in said:
                    out[d["el"]] = said[start.get(q("id"))]
        return out

    def _kinds(self):
        pkg = self.pkg
        formatted = self._formatted_levels()  # the copy's headings that the fix formatted as such
        in_refs, title_end = False, None
        nonempty, text_at, note = 0, None, False
        for i, d in enumerate(self.paras):
            if d["in_table"]:
                continue
            if d["text"]:
                nonempty += 1
                note = note or bool(AUTHOR_NOTE.match(d["text"]))
                if text_at is None and title_end is None and not note and opens_text(d):
                    text_at = i
            if has_page_break(d["el"], d["props"]) and i > 0 and nonempty <= 16:
                title_end = i if title_end is None else title_end
        guessed = title_end is None
        # body text or an abstract on the first page: the title page, if any, is the lines above it
        text_first = text_at is not None and (title_end is None or text_at < title_end)
        if text_first:
            title_end, guessed = text_at, True
        elif guessed:  # blank lines push the rest down: the title page ends at the first two of them after text
            nonempty, blank = 0, 0
            for i, d in enumerate(self.paras):
                if d["in_table"]:
                    continue
                if d["text"]:
                    nonempty, blank = nonempty + 1, 0
                    if nonempty > 8:
                        break
                    continue
                blank += 1
                if blank == 2 and nonempty:
                    if nonempty >= 2 and any(x["text"] for x in self.paras[i + 1:]):
                        title_end = i - 1
                    break
        outlined = self._outlined()
        for i, d in enumerate(self.paras):
            text, name = d["text"], pkg.style_name(d["sid"])
            lvl = d["props"].get("outline")
            m = re.match(r"heading (\d)$", name)
            level = int(m.group(1)) if m else (int(lvl) + 1 if lvl is not None and lvl.isdigit() and int(lvl) < 9
                                                 else formatted.get(d["el"]))
            # Where most lines carry an outline level of their own, the level marks nothing: such a line is
            # read as what it looks like, and a heading line may name its changes too.
            also = None
            if (outlined and not m and level is not None and own_outline(d["el"]) is not None and
                    d["el"] not in formatted):
                level, also = None, level
            # The fix reads a Title or Subtitle style as a level 1 heading; a line of the body may name it too.
            title_style = (level is None and re.match(r"(sub)?title ?\d*$", name) is not None
                           and not (title_end is not None and i < title_end))
            if title_style:
                level = 1
            if level is not None and running_text(d):
                level = None  # body text in a heading's style or outline level is formatted as body text
            if d["in_table"]:
                kind = "table text"
            elif not text:
                kind = "empty|title page" if title_end is not None and i < title_end else "empty"
            elif name.startswith("toc") or CONTENTS.match(text):
                kind = "contents"
            elif REFERENCE_HEADINGS.match(text) or (level is not None and NUMBERED_REFERENCE_HEADINGS.match(text)):
                kind = "reference heading"
            elif ABSTRACT.match(text):
                kind = "abstract heading"
            elif title_end is not None and i < title_end:
                kind = "title page|body" if guessed else "title page"  # a guessed title page may be read as body
            elif level is not None:
                kind = "heading %d" % level
            elif name == "caption" or CAPTION_TEXT.match(text) or (i > 0 and CAPTION_LABEL.match(
                    self.paras[i - 1]["text"])):  # a title on the line under its label is the caption's too
                kind = "caption"
            elif KEYWORDS.match(text):
                kind = "keywords"
            elif in_refs and not APPENDIX.match(text):
                kind = "reference"
            else:
                kind = "body"
            if level is not None and kind in ("contents", "reference heading", "abstract heading", "title page",
                                              "title page|body"):
                kind += "|heading %d" % level  # a line of either names its changes
            if also is not None:
                kind += "|heading %d" % also
            elif title_style and kind == "heading 1":
                kind += "|body"
            if kind.startswith("reference heading"):
                in_refs = True
            elif kind.startswith("heading") or APPENDIX.match(text):
                in_refs = False
            d["kind"] = kind


def norm(s):
    return re.sub(r"\s+", "", s)


def soft_break(el):
    tag = etree.QName(el).localname
    return tag == "cr" or (tag == "br" and attr(el, "type") in (None, "textWrapping"))


def soft_lines(p, keep_empty_last=False):
    """The texts of a paragraph's lines between its line breaks (those the fix splits at: in the paragraph
    or its runs, never inside a link or a field); a last line that holds no text makes no paragraph."""
    lines = [""]
    for c in p:
        if not isinstance(c.tag, str):
            continue
        if soft_break(c):
            lines.append("")
        elif etree.QName(c).localname == "r":
            for x in c:
                if not isinstance(x.tag, str):
                    continue
                if soft_break(x):
                    lines.append("")
                elif etree.QName(x).localname == "t":
                    lines[-1] += x.text or ""
        elif etree.QName(c).localname != "pPr":
            lines[-1] += "".join(t.text or "" for t in c.iter(q("t")))
    lines = [norm(x) for x in lines]
    if len(lines) > 1 and not lines[-1] and not keep_empty_last:
        lines.pop()
    return lines


def split_pieces(a, b, pairs):
    """{i: [j]}: the copy's paragraphs, in order, that an input paragraph split at its line breaks became
    (its empty lines among them)."""
    first, paired, every = {}, set(j for _, j in pairs), {}
    for i, j in pairs:
        every.setdefault(i, []).append(j)
        if norm(b.paras[j]["text"]):
            first.setdefault(i, j)
    out = {}
    for i, js in every.items():
        lines = soft_lines(a.paras[i]["el"])
        if len(lines) < 2:
            continue
        if js != list(range(js[0], js[0] + len(lines))) or [norm(b.paras[j]["text"]) for j in js] != lines:
            # the pieces found by their text alone: the empty lines between them are where the lines say
            if i not in first or not any(lines):  # empty lines alone cannot be told from the blank lines near them
                continue
            start = first[i] - next(k for k, x in enumerate(lines) if x)
            js = list(range(start, start + len(lines)))
            if start < 0 or js[-1] >= len(b.paras) or [norm(b.paras[j]["text"]) for j in js] != lines:
                continue
        # a closing break's empty line, where a copy has it as a paragraph, is the last piece
        nxt = js[-1] + 1
        if (nxt < len(b.paras) and nxt not in paired and not b.paras[nxt]["text"] and
                not b.paras[nxt]["in_table"] and len(soft_lines(a.paras[i]["el"], True)) > len(lines)):
            js.append(nxt)
        out[i] = js
    return out


W14 = "http://schemas.microsoft.com/office/word/2010/wordml"


def marks(el):
    """The marks Word gives a paragraph (its id, else its revision ids); a paragraph the fix adds has none."""
    return el.get("{%s}paraId" % W14) or "/".join(el.get(q(a)) or "" for a in ("rsidR", "rsidRDefault", "rsidP"))


def holds(el):
    """What a paragraph without text holds that a blank line does not: a page break, a picture, a field."""
    out = []
    for x in el.iter(etree.Element):
        tag = etree.QName(x).localname
        if tag == "br" and attr(x, "type") == "page":
            out.append("page")
        elif tag in ("drawing", "pict", "object"):
            out.append("picture")
        elif tag == "instrText":
            out.append((x.text or "").strip())
    return "\0".join(out)


def pair_key(d):
    # A blank line is known by its style, by the marks Word gives each paragraph, which a fix leaves as they
    # are, and by what it holds: where the fix took one of several out, the one left is paired with its own
    # input line, not with a blank line that went.
    if norm(d["text"]):
        return norm(d["text"])
    return "\0%s\0%s\0%s" % (d["sid"] or "", marks(d["el"]), holds(d["el"]))


def split_keys(d, unsplit):
    """The keys of the copy's paragraphs that a paragraph opening with a line break, or holding nothing but
    line breaks, is split into: its first piece, an empty line, stays the paragraph with its marks, and the
    pieces after it are new paragraphs without any. Those empty lines are looked for where they stand, next
    to their text, not among the blank lines around them. Other paragraphs keep their one key (the pieces of
    their split are found by their text)."""
    lines = soft_lines(d["el"])
    if d["in_table"] or len(lines) < 2 or lines[0] or tuple(lines) in unsplit:
        return [pair_key(d)]
    sid = d["sid"] or ""
    return [x or "\0%s\0%s\0" % (sid, marks(d["el"]) if k == 0 else "//") for k, x in enumerate(lines)]


def pair_paragraphs(a, b):
    # paragraphs of the copy that still have their line breaks: the input's like them were not split
    unsplit = set(tuple(x) for x in (soft_lines(d["el"]) for d in b.paras) if len(x) > 1)
    ta, at = [], []
    for i, d in enumerate(a.paras):
        keys = split_keys(d, unsplit)
        ta.extend(keys)
        at.extend([i] * len(keys))
    tb = [pair_key(d) for d in b.paras]
    sm = difflib.SequenceMatcher(None, ta, tb, autojunk=False)
    pairs = []
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == "equal" or (op == "replace" and i2 - i1 == j2 - j1):
            pairs.extend((at[i], j) for i, j in zip(range(i1, i2), range(j1, j2)))
        elif op == "replace":  # a paragraph split in several: each piece is read against the whole
            i = i1
            for j in range(j1, j2):
                piece = "" if tb[j].startswith("\0") else tb[j]
                while i < i2 and piece and (ta[i].startswith("\0") or piece not in ta[i]):
                    i += 1
                if i == i2:
                    break
                if piece:
                    pairs.append((at[i], j))
    return pairs


def char_families(da, db, start=0):
    """The run families that changed from da to db, and where db's text ends in da's (the next piece of a
    split paragraph is looked for from there: a listing may repeat a line)."""
    out = set()
    pa, pb = da["cprops"], db["cprops"]
    if not pa or not pb:
        return out, start
    at = da["chars"].find(db["chars"], start) if db["chars"] else -1
    if at < 0 and start:
        at = da["chars"].find(db["chars"])
    if at >= 0:  # the same text, or a piece split off the input's paragraph: character by character
        for x, y in zip(pa[at:at + len(pb)], pb):
            for f in RPR_FAMILIES:
                if x[f] != y[f]:
                    out.add(f)
        return out, at + len(pb)
    for f in RPR_FAMILIES:  # text changed (a separator, a number): compare what most characters show
        ma = max(set(x[f] for x in pa), key=lambda v: sum(1 for x in pa if x[f] == v))
        mb = max(set(y[f] for y in pb), key=lambda v: sum(1 for y in pb if y[f] == v))
        if ma != mb:
            out.add(f)
    return out, start


# Table attributes that hold a length, and the unit Transitional writes them in (twips for widths, points for a
# border's distance); Strict writes them with a unit ("36pt") and a share of the width as "50%".
TABLE_LENGTHS = {"w": 1, "space": 20}


def table_props(pkg, t):
    def canon(els):
        # What the elements say, not how they are spelled: the namespaces declared above them (a Strict input
        # and its Transitional copy declare different sets) are no property, and a length is read as twips.
        def value(name, v):
            if name == "w" and re.match(r"^[0-9.]+%$", v.strip()):  # a share of the width, in fiftieths of a per cent
                return round(float(v.strip()[:-1]) * 50)
            if name not in TABLE_LENGTHS or not re.match(r"^-?[0-9.]+(in|pt|cm|mm)?$", v.strip()):
                return v
            return twips(v) if v.strip()[-1].isalpha() else round(float(v) * TABLE_LENGTHS[name])
        return tuple((etree.QName(x).localname,
                      tuple(sorted((etree.QName(k).localname, value(etree.QName(k).localname, v))
                                   for k, v in x.attrib.items())))
                     for e in els for x in e.iter(etree.Element))
    tblpr = t.find("w:tblPr", NS)
    borders = canon(t.xpath("./w:tblPr/w:tblBorders|./w:tblPr/w:tblStyle|./w:tr/w:tc/w:tcPr/w:tcBorders", namespaces=NS))
    widths = canon(t.xpath("./w:tblPr/w:tblW|./w:tblPr/w:tblInd|./w:tblPr/w:tblLayout|./w:tblGrid|"
                           "./w:tr/w:tc/w:tcPr/w:tcW", namespaces=NS))
    del tblpr
    return {"table borders": borders, "table widths": widths}


def header_part(pkg, ref):
    name = pkg.rels.get(ref.get("{%s}id" % R))
    return pkg.xml(name) if name else None


def section_props(pkg, s):
    def a(tag, names):
        el = s.find("w:" + tag, NS)
        return tuple(twips(attr(el, n)) if n not in ("orient", "code") and attr(el, n) is not None
                     else attr(el, n) for n in names)
    out = {
        "page size": a("pgSz", ("w", "h", "orient")),
        "margins": a("pgMar", ("top", "bottom", "left", "right", "header", "footer", "gutter")),
        "columns": a("cols", ("num", "space")),
    }
    refs, text, rules = [], [], []
    for ref in s:
        tag = etree.QName(ref).localname
        if tag not in ("headerReference", "footerReference"):
            continue
        part = header_part(pkg, ref)
        refs.append((tag, ref.get(q("type"))))
        if part is None:
            continue
        t = "".join(x.text or "" for x in part.iter(q("t"))) + "".join(x.text or "" for x in part.iter(q("instrText")))
        text.append((tag, ref.get(q("type")), re.sub(r"\s+", " ", t).strip()))
        for p in part.iter(q("p")):
            acc, _ = para_props(pkg, p)
            if acc.get("paragraph borders"):
                rules.append((tag, ref.get(q("type"))))
    out["header and footer references"] = tuple(sorted(refs, key=str))
    out["header and footer text"] = tuple(sorted(text, key=str))
    out["header rule"] = tuple(sorted(set(rules), key=str))
    return out


def no_space(value):
    try:
        return float(value) == 0
    except ValueError:
        return False


GROUP_SCALED = ("size", "line spacing", "space before", "space after")


def picture_text(d, family):
    """The text of a drawing group's boxes is scaled with the group, which the pictures' line names."""
    return "|picture text" if d["in_group"] and family in GROUP_SCALED else ""


def diff(a, b):
    """{(kind, family): [texts]} of what changed from input a to copy b."""
    changed = {}

    def add(kind, family, text):
        changed.setdefault((kind, family), []).append(text)

    pairs = pair_paragraphs(a, b)
    pieces, read_to = split_pieces(a, b, pairs), {}
    for i, j in pairs:
        da, db = a.paras[i], b.paras[j]
        kind = db["kind"]
        # A paragraph split at its line breaks keeps its space before above its first piece and its space
        # after under its last; between its pieces, where its lines stood, no space is the look it had.
        split = pieces.get(i, [j])
        inner = {"space before": j != split[0], "space after": j != split[-1]}
        for f in PPR_FAMILIES:
            # a blank line or a picture's own line kept with what follows is a change like any other
            if inner.get(f):
                if not no_space(family_values(db["props"], f)):
                    add(kind, f, db["text"])
                continue
            if family_values(da["props"], f) != family_values(db["props"], f):
                add(kind + picture_text(db, f), f, db["text"])
        fams, read_to[i] = char_families(da, db, read_to.get(i, 0))
        for f in fams:
            add(kind + picture_text(db, f), f, db["text"])
    kept = set(i for i, _ in pairs)
    for i, d in enumerate(a.paras):  # blank lines taken out are a change of their own
        if i not in kept and not d["text"] and not d["in_table"]:
            add("empty", "taken out", "")
    for ta, tb in zip(a.tables, b.tables):
        pa, pb = table_props(a.pkg, ta), table_props(b.pkg, tb)
        for f in pa:
            if pa[f] != pb[f]:
                add("table", f, "")
    for sa, sb in zip(a.sections, b.sections):
        pa, pb = section_props(a.pkg, sa), section_props(b.pkg, sb)
        for f in pa:
            if pa[f] != pb[f]:
                add("section", f, "")
    return changed


NOT_HEADINGS = ("body", "caption", "reference", "table text", "empty", "keywords", "contents", "abstract heading",
                "reference heading", "title page")
BODY_LIKE = ("body", "caption", "reference", "table text", "empty", "keywords")
# The body's type and spacing reach the section labels that are no headings (abstract, contents, references).
BODY_TYPE = BODY_LIKE + ("abstract heading", "contents", "reference heading")
ANY = "*"
# Families a line's words name beside its main change (a size in "Body font → Times New Roman 12pt" already
# in effect): only a line that changed none of its families is untrue for them.
LOOSE_FAMILIES = {"page break", "font", "size", "space before", "space after", "header and footer references",
                  "header and footer text"}


def words_families(text):
    """The families a line's wording names ("Left → Center, bold, space after 6pt → 0pt")."""
    t = text.lower()
    out = set()
    if re.search(r"\b(left|center|centered|centred|right|justified|justify)\b", t):
        out.add("alignment")
    if "bold" in t:
        out.add("bold")
    if "italic" in t:
        out.add("italic")
    if "underline" in t:
        out.add("underline")
    spacing = "spacing" in t.replace("line spacing", "")
    if "space before" in t or spacing:
        out.add("space before")
    if "space after" in t or spacing:
        out.add("space after")
    if "line spacing" in t:
        out.add("line spacing")
    if "page break" in t or "段前分页" in t:
        out.add("page break")
    if "outline level" in t or "大纲级别" in t:
        out.add("outline")
    if "indent" in t or re.search(r"\d[\"″] → ", t):  # "0.5″ → 0″" is an indent
        out.add("indent")
    if re.search(r"\d+(\.\d+)?\s*pt\b", re.sub(r"(space before|space after|段前|段后) \S+( → \S+)?", "", t)):
        out.add("size")
    if re.search(r"[\u4e00-\u9fff]|times new roman|arial|calibri|simsun|simhei|font", t):
        out.add("font")
    if "outline level" in t or "大纲级别" in t:
        out.add("outline")
    return out


PAGE_BREAK_WORDS = r"starts on a new page|on its own page|→ new page|kept in place with a page break|it starts a new page"
# (pattern on the line, kinds it covers, families it names; None: it names no family this audit reads)
RULES = [
    (r"^Line spacing →", NOT_HEADINGS, {"line spacing"}),
    (r"^Body alignment →", BODY_LIKE, {"alignment"}),
    (r"^Body first-line indent →", BODY_LIKE, {"indent"}),
    (r"^Space after paragraph", BODY_TYPE, {"space after"}),
    (r"^Space before paragraph", BODY_TYPE, {"space before"}),
    (r"^Body font → .*\d+(\.\d+)?\s*pt", BODY_TYPE, {"font", "size"}),
    (r"^Body font →", BODY_TYPE, {"font"}),
    (r"^Font size:", BODY_LIKE, {"size"}),
    (r"^Level (\d) heading: run-in separator", None, None),
    (r"^Level (\d) heading:", "heading", "words"),
    (r"^Section headings:", "heading*", "all"),
    (r"^Keep with next:", ANY, {"keep"}),
    (r"^Abstract heading:", ("abstract heading",), "words"),
    (r"^Abstract body format:", ("body",), "words"),
    (r"^Empty lines( at the end:| →) \d+ taken out", ANY, {"taken out", "page break"}),
    (r"^Pictures → \d+ scaled", ("picture text",), set(GROUP_SCALED)),
    (PAGE_BREAK_WORDS, ANY, {"page break"}),
    (r"^Caption font size", ("caption",), {"size"}),
    (r"^Caption line spacing", ("caption",), {"line spacing"}),
    (r"^Caption label and title", ("caption",), "words"),
    (r"^Column layout", ("section",), {"columns"}),
    (r"^Margins →", ("section",), {"margins"}),
    (r"^Paper size", ("section",), {"page size"}),
    (r"^Page number|^Running head", ("section",),
     {"header and footer references", "header and footer text"}),
    (r"^Indents → .* narrowed", ANY, {"indent"}),
    (r"^Keywords line", ("keywords",), "words"),
    (r"^Paper title:", ("title page", "heading 1", "body"), "words"),
    (r"^Reference entry font size", ("reference",), {"size"}),
    (r"^Reference entry format: links", ("reference",), {"font", "size"}),
    (r"^Reference entry line spacing", ("reference",), {"line spacing"}),
    (r"^Reference entry space after", ("reference",), {"space after"}),
    (r"^Reference entry space before", ("reference",), {"space before"}),
    (r"^Reference hanging indent", ("reference",), {"indent"}),
    (r"^Reference heading format", ("reference heading",), "words"),
    (r"^Reference list: formatted", ("reference",), "all"),
    (r"^References → ", ("reference",), {"indent"}),
    (r"^Spacing between tables and the text", ANY, {"space before", "space after"}),
    (r"^Table rules", ("table",), {"table borders"}),
    (r"^Tables → .* fitted", ("table",), {"table widths"}),
    (r"^Title page spacing", ("title page",), {"space before", "space after"}),
    (r"^Title page:", ("title page",), "words"),
]


def coverage(lines):
    """[(line, kinds, families, families it may leave alone)] for the lines that name families."""
    out = []
    for line in lines:
        for pat, kinds, fams in RULES:
            m = re.search(pat, line)
            if not m:
                continue
            if kinds is None:
                break
            if kinds == "heading":
                kinds = ("heading %s" % m.group(1),)
            elif kinds == "heading*":
                kinds = tuple("heading %d" % n for n in range(1, 10))
            if fams == "words":
                fams = words_families(line.split(":", 1)[-1])
            loose = LOOSE_FAMILIES
            if fams == "all":  # "formatted to the target" is true of any change to the block's look
                fams = set(PPR_FAMILIES) | set(RPR_FAMILIES)
                loose = fams
            if "title moved" in line:  # the blank lines above the title may be set single to place it
                fams, loose = set(fams) | {"line spacing"}, LOOSE_FAMILIES | {"line spacing"}
            if line.startswith("Title page:") and re.search(r"(?<!not )\bbold", line):  # a title made bold keeps with the lines under it
                fams, loose = set(fams) | {"keep"}, loose | {"keep"}
            if "kept in place with a page break" in line:  # the blank lines that filled the page are closed up
                shut = {"line spacing", "space before", "space after"}
                fams, loose = set(fams) | shut, loose | shut
            out.append((line, kinds, fams, loose))
            if pat.startswith("^Body font") and not any(k.startswith("title page") for k in kinds):
                # the body's font is the title page's too unless the target gives the title page one of its own;
                # its size is not: only the font is covered, and the body's change alone makes the line true
                out.append((line, ("title page",), {"font"}, None))
            if pat == PAGE_BREAK_WORDS:
                continue  # a page break said beside a step's main change: the line names that change too
            break
    return out


def audit(input_path, copy_path, lines):
    a, b = Paper(input_path), Paper(copy_path)
    changed = diff(a, b)
    cov = coverage(lines)
    faults = []
    def covers(kinds, kind):
        return kinds == ANY or any(k in kinds for k in kind.split("|"))

    # Blank lines taken out are counted: the lines say how many went
    stated = sum(int(m.group(1)) for line in lines for m in [re.search(r"^Empty lines(?: at the end:| →) (\d+)", line)]
                 if m)
    for (kind, family), texts in sorted(changed.items()):
        if family == "taken out" and len(texts) > stated:
            texts = texts[stated:]
        elif any(covers(kinds, kind) and family in fams for _, kinds, fams, _ in cov):
            continue
        kind = kind.split("|")[0]
        eg = next((t for t in texts if t), "")
        faults.append("unnamed: %s: %s: %d%s" % (kind, family, len(texts),
                                                   ' (e.g. "%s")' % eg[:60] if eg else ""))
    for line, kinds, fams, loose in cov:
        if loose is None or line.startswith(("Glued paragraphs split", "Pictures → ")):
            continue  # its change is the split or the pictures' size, which no family shows; the rest comes with it
        idle = sorted(f for f in fams if not any(covers(kinds, kind) and family == f for kind, family in changed))
        if idle and (len(idle) == len(fams) or not set(idle) <= loose):
            said = [f for f in idle if f in LOOSE_FAMILIES or f not in loose]  # not what the step may add
            faults.append("untrue: %s%s" % (line, "" if len(idle) == len(fams) else " (no %s)" % ", ".join(said)))
    return faults


def corpus(papers_dir, fixed_dir):
    manifests = {}
    for m in glob.glob(os.path.join(papers_dir, "*", "MANIFEST.tsv")):
        folder = os.path.basename(os.path.dirname(m))
        with open(m, encoding="utf-8") as f:
            for row in f.read().splitlines()[1:]:
                name = row.split("\t")[0]
                manifests["%s__%s" % (folder, os.path.splitext(name)[0])] = os.path.join(os.path.dirname(m), name)
    faults = []
    for paper in sorted(os.listdir(fixed_dir)):
        src = manifests.get(paper)
        copies = glob.glob(os.path.join(fixed_dir, paper, "*_fixed.docx"))
        js = os.path.join(fixed_dir, paper, "fix.json")
        if not src or not copies or not os.path.exists(js):
            continue
        with open(js, encoding="utf-8") as f:
            lines = json.load(f).get("changes", [])
        try:
            faults += ["%s %s: %s" % (x.split(":", 1)[0], paper, x.split(": ", 1)[1])
                       for x in audit(src, copies[0], lines)]
        except Exception as e:  # a paper this audit cannot read is named, never skipped in silence
            faults.append("error %s: %s: %s" % (paper, type(e).__name__, e))
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("paths", nargs="*")
    ap.add_argument("--corpus", nargs=2, metavar=("PAPERS_DIR", "FIXED_DIR"))
    ap.add_argument("--name", default="paper")
    args = ap.parse_args()
    if args.corpus:
        faults = corpus(*args.corpus)
    else:
        if len(args.paths) != 3:
            ap.error("INPUT.docx COPY.docx FIX.json")
        with open(args.paths[2], encoding="utf-8") as f:
            lines = json.load(f).get("changes", [])
        faults = ["%s %s: %s" % (x.split(":", 1)[0], args.name, x.split(": ", 1)[1])
                  for x in audit(args.paths[0], args.paths[1], lines)]
    for x in faults:
        print(x)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

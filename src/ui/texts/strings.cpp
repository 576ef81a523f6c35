/*
 * Holds the window's texts in English and Chinese and looks them up by language and key. build
 * turns the constant rows and the title-and-body lists into one map per language, and STRINGS
 * keeps the result for the life of the program. t takes a text from there, falling back to the
 * default language and then to the key itself, chooses the singular form where one exists and
 * fills in the arguments. tt wraps it for callers that need plain text. Since lookups return
 * copies, formatting never alters the shared table.
 */
#include "ui/texts/strings.hpp"

#include "core/pyformat.hpp"

namespace tess::ui {
namespace {

// Marks a Chinese entry that is exactly the English text.
constexpr const char* SAME = nullptr;

// The English text must not be null, because it is made into a std::string; the Chinese one may be
// SAME. Keys have to be unique, as a later row with the same key silently replaces the earlier
// one. Both texts receive the same arguments in the same order, so a translation has to keep the
// placeholders in the order of the English row: q_bad_number takes the field name first and the
// entered value second in both languages.
struct Row {
  const char* key;
  const char* en;
  const char* zh;
};

// clang-format off
constexpr Row ROWS[] = {
  // Window frame: header, footer, status bar.
  {"link_help", "Help", "帮 助"},
  {"link_about", "About", "关 于"},
  {"link_feedback", "Feedback", "反 馈"},
  {"lang_button", "Chinese", "英文"},
  {"lang_button_tip", "Switches the interface language only", "仅切换界面语言，不影响排版格式"},
  {"app_title", "Tessaline Pro", "Tessaline Pro"},
  {"app_tagline", "Academic formatting, made simple.", "学术排版，从此简单。"},
  {"privacy_line", "Your thesis never leaves your computer", "论文不离开这台电脑"},
  {"privacy_sub", "Private  ·  Secure  ·  Offline processing", "私密  ·  安全  ·  离线处理"},
  {"footer_email", "", SAME},  // filled from BRAND_EMAIL
  {"footer_site", "", SAME},   // filled from BRAND_SITE
  {"footer_tagline", "Better formatting. Greater academic success.", "更好的格式，更顺利的学业。"},
  {"bar_left", "Tessaline Pro · v%s", SAME},
  {"bar_idle", "Ready · Your thesis never leaves your computer", "就绪 · 论文始终留在你的电脑上"},
  {"bar_checking", "Checking formatting…", "正在体检格式…"},
  {"bar_fixing", "Applying format fixes…", "正在应用格式修正…"},
  {"bar_check_done", "Formatting check complete", "体检完成"},
  {"bar_error", "Error", "出错了"},

  // Input panel.
  {"left_title", "Your Documents", "你的文档"},
  {"left_desc", "Select your document and formatting requirements. You can change these settings anytime before checking.",
   "选择论文和格式要求。检查之前，这些设置随时可以修改。"},
  {"mark_required", "Required", "必填"},
  {"mark_optional", "Optional", "选填"},
  {"row_spec_title", "Citation style", "引用规范"},
  {"row_spec_desc", "Choose the citation style required by your institution.", "选择学校要求的引用规范。"},
  {"row_template_title", "University template", "学校模板"},
  {"row_template_desc", "Use your university's official template (if available).", "使用学校下发的官方模板（如果有）。"},
  {"row_template_placeholder", "Choose a template", "选择模板"},
  {"row_questionnaire_title", "Questionnaire", "问卷"},
  {"btn_questionnaire", "Fill in", "填写"},
  {"row_ai_title", "Import configuration", "导入配置"},
  {"btn_ai_import", "Import", "导入"},
  {"row_paper_title", "Paper", "论文"},
  {"row_paper_helper", "Upload or select your document to check.", "上传或选择要检查的文档。"},
  {"paper_support", "Word document (.docx)", "Word 文档（.docx）"},
  {"drop_hint", "or drag and drop your file here", "或把文件拖到这里"},
  {"drop_active", "Drop your document here", "松开即可放入文档"},
  {"btn_select_doc", "Select a document", "选择文档"},
  {"btn_export_ai", "Export AI template", "导出 AI 模板"},
  {"adv_label", "Advanced options", "高级选项"},
  {"adv_hint", "Questionnaire  ·  Import configuration  ·  AI assistance", "问卷  ·  导入配置  ·  AI 辅助"},
  {"chip_style_hint", "“Other” means a custom template — pair it with a university template or questionnaire.",
   "「Other」表示自定义模板 —— 请搭配学校模板或问卷使用。"},
  {"st_paper_none", "No document selected", "尚未选择文档"},
  {"st_paper_sample", "Thesis_Final.docx", SAME},
  {"st_paper_error", "File type not supported", "不支持该文件类型"},
  {"st_paper_missing", "That file no longer exists", "该文件已不存在"},
  {"st_tpl_none", "Choose a template", "选择模板"},
  {"st_q_none", "Not filled in", "未填写"},
  {"st_q_set_n", "Filled in · %s fields", "已填写 · %s 项"},
  {"st_q_set_one", "Filled in · 1 field", "已填写 · 1 项"},
  {"st_ai_none", "Not imported", "未导入"},
  {"st_ai_set", "Imported · %s", "已导入 · %s"},
  {"source_title", "Format source", SAME},
  {"source_helper", "Pick one. Only the settings for that choice will show below.", SAME},
  {"src_apa_student", "APA 7th — Student (Word)", SAME},
  {"src_apa_pro", "APA 7th — Professional (Word)", SAME},
  {"src_mla", "MLA 9th — Standard (Word)", SAME},
  {"src_ieee", "IEEE Conference (two-column)", SAME},
  {"src_ieee_journal", "IEEE Journal (editorial rules)", SAME},
  {"src_school", "School Template", SAME},
  {"src_manual", "Fill in questionnaire (manual)", SAME},
  {"src_ai", "Import configuration (AI)", SAME},
  {"adv_school_title", "School Template", SAME},
  {"adv_school_desc", "Import your university's .docx template; we read its real styles.", SAME},
  {"school_ref_title", "Reference / citation style", SAME},
  {"school_ref_none", "Your school's template", "按学校模板"},
  {"recents_manual_label", "Recent templates", "最近的模板"},
  {"recents_ai_label", "Recent imports", "最近的导入"},
  {"recents_none", "No recent items", "暂无最近记录"},
  {"recents_removed", "File no longer exists — removed from history", "文件已不存在 —— 已从历史记录中移除"},

  // Check-and-fix card.
  {"right_title", "Review & Fix", "检查与修正"},
  {"right_desc", "Follow the steps to ensure your paper meets the required format.", "按步骤操作，确保论文符合要求的格式。"},
  {"step1_title", "Prepare", "准备"},
  {"step2_title", "Check", "体检"},
  {"step3_title", "Fix", "修正"},
  {"how_title", "How it works", "使用流程"},
  {"btn_check", "Check formatting ›", "运行格式体检 ›"},
  {"btn_check_busy", "Checking…", "体检中…"},
  {"btn_fix", "Fix issues", "修正问题"},
  {"btn_fix_n", "Fix %s issues  ›", "修正 %s 个问题  ›"},
  {"btn_fix_one", "Fix 1 issue  ›", "修正 1 个问题  ›"},
  {"btn_review", "Review changes", "查看改动"},
  {"btn_save_report", "Save report", "保存报告"},
  {"trust_title", "Built for academic work", "为学术写作而做"},
  {"trust_body", "Formatting rules are applied locally and reviewed before changes are made.", "格式规则在本机应用，改动前均经过复核。"},
  {"guide_pick", "Next: drop your .docx here, then click “Check formatting”.", "下一步：把 Word 文档拖到这里，然后点击「检查格式」。"},
  {"guide_check", "Next: click “Check formatting” to scan your document.", "下一步：点击「检查格式」开始扫描文档。"},
  {"guide_checking", "Scanning your document for formatting issues…", "正在扫描文档中的格式问题…"},
  {"guide_fix", "Found %s issues — click “Fix” to correct them automatically.", "发现 %s 处问题 —— 点击「修正」即可自动校正。"},
  {"guide_ok", "No issues found. Your document looks good.", "未发现问题，文档格式看起来不错。"},
  {"guide_fixed", "Done. Open the fixed file to review the changes.", "已完成。打开修正后的文件查看改动。"},
  {"state_missing_paper", "Select your paper to start — it is the only required input.", "请先选择论文 —— 这是唯一必填项。"},
  {"state_issues", "%s formatting issues found.", "发现 %s 个格式问题。"},
  {"state_issue_one", "1 formatting issue found.", "发现 1 个格式问题。"},
  {"state_clean", "No formatting issues found.", "没有发现格式问题。"},
  {"state_fixed", "All fixes applied — your original file is untouched.", "修正已全部应用 —— 原文件未被改动。"},
  {"state_counts_hint", "Pass %s · Info %s · Warn %s · Fail %s  —  the full report is exported with “Save report”.",
   "通过 %s · 提示 %s · 警告 %s · 不达标 %s  ——  完整报告用「保存报告」导出。"},
  {"report_placeholder",
   "Your thesis never leaves your computer.\n\nNo upload. No cloud processing. No waiting in a queue.\n\nChoose a citation style and your thesis, then check the formatting.",
   "论文始终留在你的电脑上。\n\n不上传，不走云端，无需排队。\n\n选好引用规范和论文，然后检查格式。"},
  {"report_summary_fix", "Fix preview ready · %s change(s) — confirm in the dialog.", "修正预览已就绪 · 共 %s 处改动，请在弹窗中确认。"},
  {"report_summary_generic", "Done. Click “Save report” to export the full report.", "已完成。点「保存报告」导出完整报告。"},
  {"report_summary_hint", "The full report is not shown here — click “Save report” to export it as a file.",
   "完整报告不在界面展开 —— 点「保存报告」即可导出为文件。"},
  {"status_checking", "Checking the format of your document…", "正在检查文档格式…"},
  {"status_fixing", "Applying format fixes (content stays untouched)…", "正在应用格式修正（正文内容不会改动）…"},

  // Messages of checking, fixing, saving and exporting.
  {"msg_read_error_title", "Cannot read the document", "无法读取文档"},
  {"msg_check_error_title", "Check failed", "检查失败"},
  {"msg_template_read_error_title", "Cannot read the school template", "无法读取学校模板"},
  {"msg_check_error_unexpected", "Check failed (unexpected error)", "检查失败（未预期错误）"},
  {"msg_fix_preview_error_title", "Preview failed", "预览失败"},
  {"msg_fix_error_title", "Fix failed", "修正失败"},
  {"msg_fix_error_unexpected", "Preview failed (unexpected error)", "预览失败（未预期错误）"},
  {"msg_cannot_overwrite_title", "Cannot overwrite the original", "不能覆盖原件"},
  {"msg_cannot_overwrite", "The output path is the same file as your paper. Please choose another location.",
   "输出路径与待修正文档是同一个文件，请另选保存位置。"},
  {"msg_no_change", "No changes needed — the items in the report are advisory for this style. Nothing was rewritten and no copy was created.",
   "无需修改 —— 报告里的条目对该规范只是提示性质；未改写文档、未生成副本。"},
  {"msg_manual_edits_left", "Nothing more can be fixed automatically: %s finding(s) need a manual edit. Nothing was rewritten and no copy was created.",
   "已没有可以自动修正的内容：还有 %s 项问题需要手动修改。未改写文档、未生成副本。"},
  {"msg_fix_confirm_title", "Confirm the fix", "确认修正"},
  {"msg_fix_confirm_body", "\n\nClick Yes to apply the fixes, then choose where to save.\nYour original file will not be modified.",
   "\n\n点「是」开始修正，随后选择保存位置（原件不会被改动）。"},
  {"msg_fix_pick_output", "Choose where to save the fixed copy (default: name_fixed.docx)", "选择修正稿保存位置（默认 原名_fixed.docx）"},
  {"msg_fix_done_title", "Fix complete", "修正完成"},
  {"msg_fix_done_before_file", "Saved:", "已生成："},
  {"preview_header", "Format fixes to apply (format only — the text itself is never changed):", "将进行的格式修正（仅改格式、绝不改正文）："},
  {"save_no_report_title", "No report yet", "没有报告"},
  {"save_no_report", "Run the format check first to generate a report.", "请先运行「格式体检」生成报告。"},
  {"save_report_dialog", "Save the check report", "保存体检报告"},
  {"save_report_done_title", "Saved", "已保存"},
  {"save_report_done", "Report saved to:", "报告已保存到："},
  {"save_report_failed_title", "Report not saved", "报告未能保存"},
  {"export_failed_title", "Template not exported", "模板未能导出"},
  {"msg_open_folder_failed_title", "Cannot open the folder", "无法打开文件夹"},
  {"msg_open_folder_failed", "No program on this computer opens folders. Your fixed copy is here:\n%s", "这台电脑上没有能打开文件夹的程序。修正稿保存在：\n%s"},
  {"export_done_title", "Exported", "已导出"},
  {"export_done", "The AI questionnaire template has been exported to:\n%s\n\nHand it to any AI assistant and ask it to fill it in for your school.",
   "AI 问卷模板已导出到：\n%s\n\n把它交给任意 AI，让它按你学校的要求填好即可。"},

  // Questionnaire dialog.
  {"q_title", "Format Questionnaire", "格式问卷"},
  {"q_hint", "Fill in what you know — anything left blank stays unset.", "知道什么就填什么 —— 留空的项不做设定。"},
  {"q_save", "Save questionnaire", "保存问卷"},
  {"q_cancel", "Cancel", "取消"},
  {"q_sec_page", "Page layout", "页面设置"},
  {"q_sec_table", "Tables", "表格"},
  {"q_sec_heading", "Headings", "标题"},
  {"q_sec_equations", "Equations", "公式"},
  {"q_sec_refs", "References", "参考文献"},
  {"q_saved_title", "Saved", "已保存"},
  {"q_saved", "Questionnaire saved. It will be used the next time you run.", "问卷已填入，运行体检时生效。"},
  {"q_bad_number_title", "Not a number", "数值格式不对"},
  {"q_bad_number", "'%s' expects a number, but got: %s", "「%s」需要填数字，当前是：%s"},
  {"q_range_title", "Outside the usual range", "数值超出常见范围"},
  {"q_range_body", "These values are outside the usual range. Save anyway?\n\n%s", "以下数值超出常见范围，是否仍要保存？\n\n%s"},
  {"q_prefilled", "Blank reference fields were pre-filled from %s — page setup and headings are untouched and stay as you set them, and anything you filled in yourself is never overwritten.",
   "参考文献相关空白项已按 %s 预填；页面与标题不受影响，仍按您填的走（您自己填过的不会被覆盖）。"},
  {"unit_in", "in", "英寸"},
  {"unit_pt", "pt", "磅"},
  {"unit_x", "x", "倍"},
  {"unit_level", "levels", "级"},
  {"bool_yes", "Yes", "是"},
  {"bool_no", "No", "否"},
  {"q_none", "—", SAME},
  {"q_h_table_hint", "Per-level heading details. Leave a row at “—” and it stays unset (nothing is assumed on your behalf).",
   "每级标题的明细。留「—」即不设定（不会替您猜一个值）。"},
  {"q_h_lvl", "Level %s", "第 %s 级"},
  {"q_h_font", "Font", "字体"},
  {"q_h_size", "Size (pt)", "字号（磅）"},
  {"q_h_bold", "Bold", "加粗"},
  {"q_h_italic", "Italic", "斜体"},
  {"q_h_pagebreak", "Page break", "分页"},
  {"q_h_upper", "UPPER", "全大写"},
  {"q_h_runin", "Run-in", "接排"},
  {"q_h_align", "Align", "对齐"},
  {"q_h_indent", "Indent (in)", "缩进（英寸）"},
  {"q_h_num", "Numbered", "编号"},
  {"q_h_before", "Sp. before", "段前(磅)"},
  {"q_h_after", "Sp. after", "段后(磅)"},
  {"q_h_lsp", "Line sp.", "行距(倍)"},
  {"q_align_left", "Left", "左对齐"},
  {"q_align_center", "Center", "居中"},
  {"q_align_right", "Right", "右对齐"},
  {"q_align_justify", "Justified", "两端对齐"},
  {"q_prefix_number", "1.", SAME},
  {"q_prefix_roman", "I.", SAME},
  {"q_prefix_upper_letter", "A.", SAME},
  {"q_prefix_lower_letter", "a)", SAME},
  {"q_prefix_lower_roman", "i)", SAME},
  {"q_prefix_number_paren", "1)", SAME},

  // Review dialog before a check (English in both interfaces but for five rows).
  {"review_title", "Confirm your format settings", SAME},
  {"review_helper", "We read the values below. Review them, correct any gap, then run the check.", SAME},
  {"review_page", "Page Layout", "页面设置"},
  {"review_columns", "Columns", "栏数"},
  {"review_paper_size", "Paper size", "纸张大小"},
  {"review_page_number", "Page number", "页码位置"},
  {"review_one_column", "Single column", "单栏"},
  {"review_two_column", "Two columns", SAME},
  {"review_headings", "Headings", SAME},
  {"review_refs", "References", SAME},
  {"review_frontmatter", "Abstract / Running Head / Captions", SAME},
  {"review_style", "Style Rules", SAME},
  {"review_confirm", "Run check", SAME},
  {"review_back", "Back", SAME},
  {"review_missing", "Not detected — confirm or fill in", SAME},
  {"review_headings_not_required", "{name} does not require numbered heading levels — use one consistent style of your own. Nothing to fill in here.", SAME},
  {"review_headings_missing", "Not detected — this source sets no heading levels. If your school requires them, fill them in under Advanced options.", SAME},
  {"review_headings_levels_only", "{name} requires {n} heading levels, but does not dictate each level's size / alignment / numbering — your target template does. Nothing to fill in here.", SAME},
  {"review_headings_levels_no_formats", "{n} heading levels are set, but their per-level formatting is not. Fill in the per-level details under Advanced options if you need them.", SAME},
  {"review_lvl", "Level", SAME},
  {"review_align", "Align", SAME},
  {"review_bold", "Bold", SAME},
  {"review_italic", "Italic", SAME},
  {"review_size", "Size", SAME},
  {"review_prefix", "Prefix", SAME},
  {"review_upper", "Upper", SAME},
  {"review_enabled", "On", SAME},
  {"review_disabled", "Off", SAME},

  // About, Help, Feedback, update notice.
  {"about_title", "About", "关于"},
  {"about_version", "Version %s", "版本 v%s"},
  {"about_tagline", "Hold your paper to your school's standard.", "以学校模板为准绳，为论文格式把脉。"},
  {"about_body", "Heading levels, fonts and sizes, margins, line spacing, references — checked one by one against the target, and corrected to match.",
   "标题层级、字体字号、页边距、行距、参考文献 —— 逐项对照目标规范，改至合范。"},
  {"about_privacy_hdr", "Privacy", "论文安全"},
  {"about_privacy", "Everything runs on your device. Your thesis is never uploaded, never collected.", "所有处理均在本机完成，论文不联网、不上传、不被收集。"},
  {"about_source_hdr", "Where the rules come from", "规则从哪来"},
  {"about_source", "Page layout follows your school's template; citation format follows the style you pick (APA, MLA, IEEE, or Other).",
   "页面排版以学校模板为准；引用格式以所选规范为准（APA / MLA / IEEE / Other）。"},
  {"about_smartscreen", "Unsigned build — Windows SmartScreen may warn on first launch. Click More info → Run anyway.",
   "未签名程序 —— 首次打开时 Windows SmartScreen 可能拦截，点「详细信息」→「仍要运行」即可。"},
  {"about_contact_hdr", "Contact", "联系我们"},
  {"help_title", "Help", "使用帮助"},
  {"help_intro", "Tell the app your school's rules, pick your paper, and let it do the rest.", "把学校的格式要求告诉它，导入论文，剩下的交给它。"},
  {"help_sec1", "1 · How to use it", "一、怎么用"},
  {"help_sec2", "2 · Frequently asked", "二、常见问题"},
  {"fb_title", "Feedback", "意见反馈"},
  {"fb_intro", "Found a bug, or have an idea? Tell us — we read every message.", "遇到 bug，或有什么好点子？告诉我们 —— 每一条留言我们都会看。"},
  {"fb_email", "Your email (so we can reply)", "你的邮箱（方便我们回复）"},
  {"fb_email_hint", "Optional, but we can't reply without it.", "选填，但没它我们没法回复你。"},
  {"fb_message", "Your message", "反馈内容"},
  {"fb_message_hint", "What went wrong, or what you'd like to see.", "哪里出了问题，或者你希望看到什么。"},
  {"fb_privacy", "We only use your email to reply to this feedback.", "我们仅用你的邮箱回复这条反馈。"},
  {"fb_submit", "Send feedback", "提交反馈"},
  {"fb_cancel", "Cancel", "取消"},
  {"fb_invalid_email", "Please enter a valid email address.", "请填写有效的邮箱地址。"},
  {"fb_empty", "Please write a few words first.", "请先写几句反馈。"},
  {"fb_sending", "Sending…", "正在发送…"},
  {"fb_sent", "Thanks! Your feedback is on its way.", "已收到，谢谢你的反馈！"},
  {"fb_sent_title", "Feedback sent", "反馈已发送"},
  {"fb_failed_title", "Couldn't send", "发送失败"},
  {"fb_mailto_fallback", "Couldn't reach the server. We've opened your email app with a pre-filled message — just press send.",
   "没能连上服务器，已为你打开邮件客户端并填好内容 —— 直接点发送即可。"},
  {"upd_title", "A new version is available", "有新版本可用"},
  {"upd_body", "Version %s is out (you have %s).", "已发布 %s（你当前是 %s）。"},
  {"upd_btn", "Update", "更新"},
  {"upd_later", "Later", "以后再说"},
};

// One item of a list text. Rows keep their array order all the way into TextValue, so reordering
// an array reorders the list the caller receives.
struct PairRow {
  const char* title;
  const char* body;
};

// The three titles repeat the rows step1_title to step3_title. They are separate literals, so a
// renamed step has to be changed in both places and in both languages.
constexpr PairRow HOW_EN[] = {
  {"Prepare", "Select your material and settings."},
  {"Check", "We'll analyze your paper for formatting issues."},
  {"Fix", "Review the results and apply fixes with one click."},
};
// Matches HOW_EN by position alone. Each array is converted with its own length, so a row added to
// one language and forgotten in the other still compiles and gives lists of different lengths.
constexpr PairRow HOW_ZH[] = {
  {"准备", "选择材料与设置。"},
  {"体检", "分析论文的格式问题。"},
  {"修正", "查看结果，一键应用修正。"},
};
// These titles carry no numbers, while the Chinese ones begin with "1. " to "5. ". Code that
// numbers the steps itself would therefore number the Chinese list twice.
constexpr PairRow HELP_STEPS_EN[] = {
  {"Pick a citation style", "APA, MLA or IEEE. Choose Other if your school uses something else."},
  {"Add your school's rules (optional but recommended)",
   "Upload the Word template your school handed out, fill in the questionnaire, or import a YAML config an AI filled for you. Page layout comes from here."},
  {"Choose the paper", "Your .docx file. Nothing is uploaded — the file is read and written on this computer only."},
  {"Run the format check", "You get a report listing every mismatch and which side wins when two sources disagree."},
  {"One-click fix (optional)",
   "Applies the format fixes and writes a new .docx. Text, punctuation and wording are never touched. Your original file is left exactly as it was."},
};
// The numbers are part of the titles, so inserting or moving a row means renumbering the rows
// after it by hand. The order has to stay that of HELP_STEPS_EN for both languages to describe the
// same step at the same place.
constexpr PairRow HELP_STEPS_ZH[] = {
  {"1. 选择引用规范", "APA、MLA、IEEE 或 Other。学校用别的，就选 Other。"},
  {"2. 告诉它学校的格式要求（可选，但强烈建议）", "上传学校下发的 Word 模板、手填问卷、导入 AI 填好的配置（YAML）。页面排版以这里为准。"},
  {"3. 选择论文", "你的 .docx 文件。全程不上传 —— 文件的读写都只在这台电脑上完成。"},
  {"4. 运行格式体检", "你会拿到一份报告，逐项列出不符之处；两个来源打架时，也会写明以谁为准。"},
  {"5. 一键修正（可选）", "套用格式修正并另存一份新的 .docx。文字、标点、措辞一律不动，原文件也原样保留。"},
};
// The statement that the thesis stays on the computer is also made in privacy_line, bar_idle,
// about_privacy, report_placeholder and the third help step. A change in how documents are handled
// has to reach all of these texts, in both languages. The question numbers are part of the titles
// and need renumbering when a row moves.
constexpr PairRow HELP_FAQS_EN[] = {
  {"Q1 · My school does not give out a template. Can I still use it?",
   "Yes. Without a template the app falls back to the defaults of the citation style you picked. Page layout is where schools differ most, so a template — or the questionnaire — gives a much closer match."},
  {"Q2 · Does the fix change my writing?",
   "No. Only formatting: fonts, sizes, margins, line spacing, indentation, alignment and reference formatting. Headings keep their existing size and weight on purpose, and the app always writes a new file instead of overwriting yours."},
  {"Q3 · Is my thesis uploaded anywhere?",
   "No. Your thesis never leaves this computer — checking and fixing run entirely on your machine (no upload, works with the network unplugged)."},
  {"Q4 · Windows warns me when I open the app.",
   "The build is not code-signed yet, so SmartScreen flags it. Click More info → Run anyway. The executable is built from the public source of this project."},
};
// The answers follow the English ones in meaning, not word for word: the third says that no server
// takes part in the process, where the English one speaks of the machine. Compare the sense, not
// the sentences, when one side changes.
constexpr PairRow HELP_FAQS_ZH[] = {
  {"Q1 · 学校不发模板，还能用吗？",
   "能。没有模板时，软件按你所选规范的默认值处理。各校差异最大的就是页面排版，所以给一份模板或填一份问卷，结果会贴合得多。"},
  {"Q2 · 修正会改我的文字吗？",
   "不会。只动格式：字体、字号、页边距、行距、缩进、对齐与参考文献格式。标题段有意保留原有字号字重；且软件一律另存新文件，绝不覆盖你的原稿。"},
  {"Q3 · 我的论文会被上传吗？", "不会。整个流程没有服务器参与 —— 体检与修正都在本机完成，拔了网线也能用。"},
  {"Q4 · 打开时 Windows 报警怎么办？",
   "程序尚未做代码签名，所以会被 SmartScreen 标注。点「详细信息」→「仍要运行」即可。可执行文件由本项目的公开源码构建。"},
};
// clang-format on

template <std::size_t N>
TextValue pairs(const PairRow (&rows)[N]) {
  // Taking the array by reference lets N come from its declaration, so a new row needs no count
  // changed anywhere. The is_pairs flag is what later makes t return the list without trying to
  // format it; the text member is left as it was constructed.
  TextValue v;
  v.is_pairs = true;
  for (const auto& r : rows) v.pairs.emplace_back(r.title, r.body);
  return v;
}

// The counterpart of pairs for a single string. It leaves is_pairs at its default and takes the
// string by value, so a temporary can be moved in without another copy.
TextValue text(std::string s) {
  TextValue v;
  v.text = std::move(s);
  return v;
}

// One pass fills both languages, so each row's key exists in both maps, and the list keys are set
// for both as well. A key that t cannot find in one language is therefore missing from the other
// too, and ends up shown as the key itself.
std::map<std::string, TextMap, std::less<>> build() {
  TextMap en, zh;
  for (const Row& r : ROWS) {
    en[r.key] = text(r.en);
    // SAME is a null pointer and must be tested before a std::string is made from it.
    // st_paper_sample, for example, gets "Thesis_Final.docx" in both maps.
    zh[r.key] = text(r.zh != SAME ? r.zh : r.en);
  }
  // This has to follow the loop: the rows already put their own text under these two keys, and the
  // assignment here replaces it. Done earlier, the loop would overwrite the brand values. The
  // chained assignment gives both languages the same text.
  en["footer_email"] = zh["footer_email"] = text(std::string(BRAND_EMAIL));
  en["footer_site"] = zh["footer_site"] = text(std::string(BRAND_SITE));
  // The list keys have no row in ROWS. A row added under one of these names would be replaced here
  // without notice, since these assignments also run after the loop.
  en["how_steps"] = pairs(HOW_EN);
  zh["how_steps"] = pairs(HOW_ZH);
  en["help_steps"] = pairs(HELP_STEPS_EN);
  zh["help_steps"] = pairs(HELP_STEPS_ZH);
  en["help_faqs"] = pairs(HELP_FAQS_EN);
  zh["help_faqs"] = pairs(HELP_FAQS_ZH);
  std::map<std::string, TextMap, std::less<>> out;
  // These codes are what entry searches for, and they have to agree with LANGS. A code that LANGS
  // accepts but that has no map here would get its texts from the default language. The maps are
  // moved, so en and zh must not be used after this.
  out.emplace("en", std::move(en));
  out.emplace("zh", std::move(zh));
  return out;
}

// Null means either an unknown language or an unknown key; t treats both alike and tries its next
// fallback. The pointer leads into the table kept by STRINGS, so it stays valid after the call,
// and it is const because the table is shared by all callers.
const TextValue* entry(std::string_view lang, std::string_view key) {
  const auto& table = STRINGS();
  auto l = table.find(lang);
  if (l == table.end()) return nullptr;
  auto e = l->second.find(key);
  return e == l->second.end() ? nullptr : &e->second;
}

// Python's `x == 1` for the count switch: the number 1 (also 1.0 and True), never the text "1".
bool is_number_one(const core::Value& v) {
  // A bool answers for itself: true counts as one and false does not, without being turned into a
  // number first.
  if (v.is_bool()) return v.as_bool();
  if (v.is_int()) return v.as_int() == 1;
  if (v.is_float()) return v.as_float() == 1.0;
  return false;
}

}  // namespace

// An exact comparison, letter case included. Besides normal_lang, load_lang and save_lang use it
// as their gate, so a code added to LANGS can at once be stored and read back.
bool is_lang(std::string_view lang) noexcept {
  for (auto l : LANGS)
    if (l == lang) return true;
  return false;
}

// The result is a view of either the caller's text or DEFAULT_LANG. In the first case it is valid
// just as long as that text, so it should be used at once, as t and font_spec do, and not kept.
std::string_view normal_lang(std::string_view lang) noexcept {
  return is_lang(lang) ? lang : DEFAULT_LANG;
}

const std::map<std::string, TextMap, std::less<>>& STRINGS() {
  // Built on the first call, and the language guarantees that this happens once even when several
  // threads arrive together. build must not call STRINGS, entry or t, because that would enter
  // this initialisation again while it is still running.
  static const auto table = build();
  return table;
}

// With "btn_fix_n" in English, the argument 3 gives "Fix 3 issues  ›", while 1 switches to
// btn_fix_one and gives "Fix 1 issue  ›". An unknown language code is treated as the default one.
// An unknown key is returned as its own text, so a misspelt key shows up on screen and does not
// throw.
TextValue t(std::string_view lang, std::string_view key, const std::vector<core::Value>& args) {
  const std::string_view l = normal_lang(lang);
  const TextValue* value = entry(l, key);
  if (value == nullptr) value = entry(DEFAULT_LANG, key);
  // A copy, so that the formatting below changes this result and not the shared table.
  TextValue out = value ? *value : text(std::string(key));
  // Without arguments the text is returned raw: st_q_set_n comes back as "Filled in · %s fields",
  // and a percent sign is not interpreted. Rows with {name} or {n} likewise keep their braces on
  // this path, so the caller has to fill them in.
  if (args.empty()) return out;

  // The length test comes first because substr would throw on a key shorter than two characters,
  // and args.front() relies on the return above for empty arguments. Just the ending "_n" triggers
  // the switch: state_issues and state_issue_one are not linked by it, so the caller has to choose
  // between them.
  if (key.size() >= 2 && key.substr(key.size() - 2) == "_n" && is_number_one(args.front())) {
    // Cutting two characters and adding the new ending turns st_q_set_n into st_q_set_one. A new
    // counted text needs this naming to get a singular form.
    const std::string one = std::string(key.substr(0, key.size() - 2)) + "_one";
    const TextValue* single = entry(l, one);
    // The singular is searched in the same order as the main text. If neither language has it, out
    // keeps the plural form and is formatted with the 1.
    if (single == nullptr) single = entry(DEFAULT_LANG, one);
    if (single != nullptr) out = *single;
  }
  // Lists carry their content in pairs and not in text, so arguments given for one are ignored.
  // The test stands after the singular switch because that may have replaced out.
  if (out.is_pairs) return out;
  try {
    // The assignment happens after py_format has returned, so when it throws, out.text still holds
    // the unformatted text. This matters for singular rows such as btn_fix_one, which have no
    // placeholder for the count that is still passed along.
    out.text = core::py_format(out.text, args);
  } catch (const std::exception&) {
    // Arguments that do not fit leave the text as it is.
  }
  return out;
}

// Drops everything but the text member. For list keys such as how_steps or help_faqs the content
// lies in pairs, so those have to be read through t.
std::string tt(std::string_view lang, std::string_view key, const std::vector<core::Value>& args) {
  return t(lang, key, args).text;
}

}  // namespace tess::ui

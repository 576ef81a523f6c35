/* The interface between the executable and the window module (libtessaline_gui.so).
 *
 * The executable opens the module only when the window is asked for, looks up
 * TESS_GUI_MAIN_SYMBOL and calls it with a table of the host's entry points. The module links
 * no part of the engine: everything it needs from the engine comes through this table. A module
 * checks `version` (and `size`, for tables that grow at their end) before using the table. */
#ifndef TESS_CLI_GUI_API_H
#define TESS_CLI_GUI_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TESS_GUI_API_VERSION 1u

/* An engine record that stays in the host (a target, a check's profile and findings, a report); the
 * module holds it by pointer and hands it back, and gives it up with `release`. */
typedef struct TessEngineObject TessEngineObject;

/* What kind of failure an engine call met: the document cannot be read; an input is invalid or a file
 * cannot be read or written; anything else. */
#define TESS_ENGINE_READ_ERROR 1
#define TESS_ENGINE_INPUT_ERROR 2
#define TESS_ENGINE_OTHER_ERROR 3

typedef struct TessEngineError {
  int category;       /* one of TESS_ENGINE_*_ERROR */
  char kind[64];      /* the error's kind name ("DocxReadError", "ValueError", ...) */
  char message[8192]; /* its message, UTF-8, NUL-terminated */
} TessEngineError;

typedef struct TessHostApi {
  uint32_t version; /* TESS_GUI_API_VERSION */
  uint32_t size;    /* sizeof(TessHostApi) as the host knows it */
  /* The application's version text (UTF-8, owned by the host, valid until the call returns). */
  const char* (*app_version)(void);

  /* --- questionnaire --- */
  /* The questionnaire schema as JSON text: a list of field records (key, label, group, type,
   * options, default, unit, range, help) in schema order. Owned by the host, never changes. */
  const char* (*questionnaire_schema_json)(void);
  /* The target of a built-in specification key as JSON text (the target's record form), or NULL
   * when it cannot be made. Owned by the host, valid until the next call. */
  const char* (*spec_target_json)(const char* key);

  /* --- the engine, for the window's check and fix ---
   * Texts are UTF-8. A function that fails returns NULL (or non-zero) and fills `error`. Texts the
   * host returns are the caller's, given back with `free_text`; objects with `release`. */

  /* The target of the sources in a JSON object: "spec_key", "template", "ai" (texts or null),
   * "questionnaire" (an object or null), "reference_style" (text or null). */
  TessEngineObject* (*build_target)(const char* sources_json, TessEngineError* error);
  /* The target's fields as a JSON object (numbers keep their int or float kind). */
  char* (*target_json)(const TessEngineObject* target);
  /* The built-in style in force for the target, as a JSON object ("name", "heading_levels",
   * "running_head", "page_number_position", "reference_new_page", "reference_heading_bold",
   * "font_allowlist"), "baseline": whether the user chose that style for the whole document, and the
   * names a target may give its paper size and page-number position ("paper_sizes",
   * "page_number_positions"). */
  char* (*target_spec_json)(const TessEngineObject* target);
  /* Writes the page values a user really changed (a JSON object of key -> text or null) into the
   * target. */
  int (*apply_page_overrides)(TessEngineObject* target, const char* edits_json, TessEngineError* error);
  /* Reads and checks a document: the result holds its profile and findings. */
  TessEngineObject* (*run_check)(const char* docx_path, const TessEngineObject* target,
                                 TessEngineError* error);
  /* The report of a check, and its severity counts and Markdown as JSON ("summary", "markdown"). */
  TessEngineObject* (*build_report)(const char* docx_path, const TessEngineObject* target,
                                    const TessEngineObject* check, TessEngineError* error);
  char* (*report_json)(const TessEngineObject* report);
  /* Saves the report as a Word document. */
  int (*build_docx_report)(const TessEngineObject* report, const char* out_path, TessEngineError* error);
  /* The change lines a fix would make after that check, in the language ("en", "zh"): a JSON list. */
  char* (*compute_changes)(const TessEngineObject* check, const TessEngineObject* target, const char* lang,
                           TessEngineError* error);
  /* Writes the corrected copy, acting on the findings of that check. */
  int (*fix_docx)(const char* input_path, const char* output_path, const TessEngineObject* target,
                  const TessEngineObject* check, TessEngineError* error);
  /* Whether two paths name one file (0 or 1; never fails). */
  int (*same_file)(const char* a, const char* b);
  void (*release)(TessEngineObject* object);
  void (*free_text)(char* text);
} TessHostApi;

/* Why the window failed: the error's kind name and its message, both UTF-8 and NUL-terminated. */
typedef struct TessGuiError {
  char kind[64];
  char message[1024];
} TessGuiError;

/* Runs the window until it is closed. Returns 0 when the window closed normally; any other value
 * means it failed to start or failed while running, with `error` filled in. */
typedef int (*TessGuiMainFn)(const TessHostApi* host, TessGuiError* error);

#define TESS_GUI_MAIN_SYMBOL "tessaline_gui_main"
#define TESS_GUI_MODULE_NAME "libtessaline_gui.so"

#ifdef __cplusplus
}
#endif

#endif /* TESS_CLI_GUI_API_H */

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

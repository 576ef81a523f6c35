// The window's confirmation of a fix, asked for through the entry points the executable hands to the window:
// what the change-line tests hold beside the preview and "Applied this run".
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/gui_host.hpp"

namespace tess::engine::fixer {

inline std::vector<std::string> window_confirmation(const std::string& docx, const std::string& sources_json,
                                                    const char* lang) {
  const TessHostApi api = cli::host_api();
  TessEngineError error{};
  TessEngineObject* target = api.build_target(sources_json.c_str(), &error);
  EXPECT_NE(target, nullptr) << error.message;
  TessEngineObject* check = api.run_check(docx.c_str(), target, &error);
  EXPECT_NE(check, nullptr) << error.message;
  char* text = api.compute_changes(check, target, lang, &error);
  EXPECT_NE(text, nullptr) << error.message;
  std::vector<std::string> lines;
  if (text != nullptr) lines = nlohmann::json::parse(text).get<std::vector<std::string>>();
  api.free_text(text);
  api.release(check);
  api.release(target);
  return lines;
}

}  // namespace tess::engine::fixer

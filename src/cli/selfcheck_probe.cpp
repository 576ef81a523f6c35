#include "cli/selfcheck.hpp"

namespace tess::cli::selfcheck {

DocumentProbe probe_document() {
  return {"NotImplementedError: the document model cannot create documents in this build\n", std::nullopt};
}

}  // namespace tess::cli::selfcheck

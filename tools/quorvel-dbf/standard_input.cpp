#include "standard_input.h"

#include "tool_env.h"

namespace quorvel_dbf {

StandardInput::StandardInput(const std::string& path) : path_(path) {
  if (path != "-") return;
  standardInput_ = true;
  file_ = StandardInputAsFile();
  path_ = file_.path;
  problem_ = file_.problem;
}

StandardInput::~StandardInput() {
  if (standardInput_) RemoveStandardInputCopy(file_);
}

}  // namespace quorvel_dbf

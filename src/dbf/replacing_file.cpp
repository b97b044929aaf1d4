#include "dbf/replacing_file.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "dbf/errors.h"
#include "dbf/file_io.h"

namespace dbf {
namespace {

constexpr std::size_t kBufferSize = 64 << 10;

}  // namespace

ReplacingFile ReplacingFile::Create(const std::string& name) {
  ReplaceRefusal refusal = ReplaceRefusal::kTarget;
  int error = 0;
  std::string tempName;
  std::unique_ptr<ReplacementFile> file =
      Env::Default().StartReplacing(name, refusal, error, tempName);
  if (file) return ReplacingFile(std::move(file));
  if (refusal == ReplaceRefusal::kTemporary) {
    // The target itself may well be writable (a read-only folder, a full
    // disk): the message names the file that could not be made, and why.
    throw EFCreateError("Cannot create file " + FullPath(name) + ": its temporary file " +
                        FullPath(tempName) +
                        " cannot be created: " + std::generic_category().message(error));
  }
  throw EFCreateError("Cannot create file " + FullPath(name));
}

ReplacingFile::ReplacingFile(std::unique_ptr<ReplacementFile> file) : file_(std::move(file)) {
  buffer_.reserve(kBufferSize);
}

// Out of line: the system's file, which removes what was not committed, goes here.
ReplacingFile::~ReplacingFile() = default;

const std::string& ReplacingFile::TemporaryName() const {
  static const std::string kNone;
  return file_ ? file_->TemporaryName() : kNone;
}

int ReplacingFile::Write(const void* data, std::size_t length) {
  if (!file_) return EBADF;
  const auto* bytes = static_cast<const char*>(data);
  if (buffer_.size() + length > kBufferSize) {
    if (int rc = Flush(); rc != 0) return rc;
    if (length >= kBufferSize) return file_->Write(bytes, length);
  }
  buffer_.insert(buffer_.end(), bytes, bytes + length);
  return 0;
}

int ReplacingFile::Flush() {
  const int rc = file_->Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  return rc;
}

int ReplacingFile::Commit() {
  if (!file_) return EBADF;
  if (int rc = Flush(); rc != 0) return rc;
  if (int rc = file_->Commit(); rc != 0) return rc;
  file_.reset();
  return 0;
}

}  // namespace dbf

#include "record_stream.h"

#include <algorithm>
#include <cerrno>

#include "dbf/dataset.h"
#include "dbf/dbf_format.h"
#include "dbf/errors.h"
#include "dbf/mdbf_table.h"

namespace quorvel_dbf {
namespace {

// Records are read a few MiB at a time, whole records per block.
constexpr std::size_t kBlockBytes = 4 << 20;

std::string SystemErrorText() {
  return dbf::ErrorMessage(errno != 0 ? errno : EIO);
}

}  // namespace

std::optional<std::string> RecordStream::Open(const std::string& path) {
  try {
    file_.emplace(dbf::ReadableFile::Open(path));
  } catch (const dbf::Exception& e) {
    return std::string(e.what());
  }

  // The load's checks, in its order: version, limits, then each field.
  dbf::HeaderImage header{};  // a short file leaves the rest zero
  errno = 0;
  if (file_->ReadAt(0, header.data(), header.size()) < 0) return SystemErrorText();
  const std::uint8_t version = header[dbf::kHeaderVersion];
  if (version < dbf::kMinVersion || version > dbf::kMaxVersion) {
    return dbf::ErrorMessage(dbf::kIncorrectFile);
  }
  const auto numRecords =
      static_cast<std::int32_t>(dbf::DecodeFixed32(&header[dbf::kHeaderNumRecords]));
  const std::uint16_t headerLength = dbf::DecodeFixed16(&header[dbf::kHeaderHeaderLength]);
  const std::uint16_t recordLength = dbf::DecodeFixed16(&header[dbf::kHeaderRecordLength]);
  const std::uint16_t numFields = dbf::NumFieldsForHeaderLength(headerLength);
  if (const std::int32_t rc =
          dbf::CheckLimits(headerLength, numRecords, recordLength, numFields, file_->Size());
      rc != dbf::kOk) {
    return dbf::ErrorMessage(rc);
  }
  std::uint16_t offset = 1;
  for (std::size_t i = 0; i < numFields; ++i) {
    dbf::DescriptorImage d{};
    errno = 0;
    const std::int64_t got =
        file_->ReadAt(dbf::kHeaderSize + i * dbf::kDescriptorSize, d.data(), d.size());
    if (got < 0) return SystemErrorText();
    if (got < static_cast<std::int64_t>(d.size())) return dbf::ErrorMessage(dbf::kIncorrectFile);
    dbf::TDBFField field;
    std::size_t nameLength = 0;
    while (nameLength < dbf::kDescriptorNameBytes && d[nameLength] != 0) ++nameLength;
    field.Name.assign(reinterpret_cast<const char*>(d.data()), nameLength);
    field.Length = d[dbf::kDescriptorLength];
    field.Decimals = d[dbf::kDescriptorDecimals];
    field.FieldType = dbf::FieldTypeFromLetter(d[dbf::kDescriptorType], field.Decimals);
    field.Offset = offset;
    if (const std::int32_t rc = dbf::CheckFieldRules(field.FieldType, field.Length, field.Decimals);
        rc != dbf::kOk) {
      return dbf::ErrorMessage(rc);
    }
    offset = static_cast<std::uint16_t>(offset + field.Length);
    fields_.push_back(std::move(field));
  }

  // The open's checks: the header's date, then each field as a definition.
  try {
    dbf::TMDBFTable::HeaderDate(header[dbf::kHeaderYear], header[dbf::kHeaderMonth],
                                header[dbf::kHeaderDay]);
    dbf::TFieldDefs defs;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      defs.Add(fields_[i].Name, dbf::TFieldType::ftString, fields_[i].Length, false,
               static_cast<int>(i + 1));
    }
  } catch (const dbf::Exception& e) {
    return std::string(e.what());
  }

  recordLength_ = recordLength;
  position_ = headerLength;
  ended_ = recordLength_ == 0 || position_ >= file_->Size();  // no record can follow
  return std::nullopt;
}

std::int64_t RecordStream::Capacity() const {
  if (!file_ || recordLength_ == 0 || position_ >= file_->Size()) return 0;
  return static_cast<std::int64_t>((file_->Size() - position_) / recordLength_);
}

bool RecordStream::Fill(std::string& error) {
  position_ += used_;
  used_ = 0;
  // Records lie within the size the file had at the open, as for a load.
  const std::uint64_t left = file_->Size() > position_ ? file_->Size() - position_ : 0;
  const std::size_t records = std::max<std::size_t>(1, kBlockBytes / recordLength_);
  block_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(records * recordLength_, left)));
  errno = 0;
  const std::int64_t got = file_->ReadAt(position_, block_.data(), block_.size());
  if (got < 0) {
    error = SystemErrorText();
    return false;
  }
  block_.resize(static_cast<std::size_t>(got));
  return true;
}

std::optional<std::string_view> RecordStream::Next(std::string& error) {
  if (ended_) return std::nullopt;
  if (block_.size() - used_ < recordLength_ && !Fill(error)) {
    ended_ = true;
    return std::nullopt;
  }
  // A record is read while a whole one remains and it does not begin with
  // the end-of-file byte, as a load reads them.
  if (block_.size() - used_ < recordLength_ ||
      static_cast<std::uint8_t>(block_[used_]) == dbf::kEndOfFile) {
    ended_ = true;
    return std::nullopt;
  }
  const std::string_view record(block_.data() + used_, recordLength_);
  used_ += recordLength_;
  return record;
}

std::optional<std::string_view> RecordStream::NextRun(std::size_t maxRecords, std::string& error) {
  const auto first = Next(error);
  if (!first) return std::nullopt;
  // Further records of the same block, under the same rules as Next.
  std::size_t count = 1;
  while (count < maxRecords && block_.size() - used_ >= recordLength_ &&
         static_cast<std::uint8_t>(block_[used_]) != dbf::kEndOfFile) {
    used_ += recordLength_;
    ++count;
  }
  return std::string_view(first->data(), count * recordLength_);
}

}  // namespace quorvel_dbf

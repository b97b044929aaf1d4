#include "dbf/dbf_access.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>

#include "dbf/errors.h"
#include "dbf/file_image.h"
#include "dbf/file_io.h"
#include "dbf/replacing_file.h"

namespace dbf {

CivilDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The steps of a load and a save. The open file (the reader during a load,
// the replacing writer during a save) lives here, so it is closed on every
// way out of LoadFromFile and SaveToFile, including exceptions.
class DBFAccessSteps {
 public:
  explicit DBFAccessSteps(TDBFAccess& access) : a_(access) {}

  void OpenRead(const std::string& fileName) {
    if (!fileName.empty() && !reader_ && !writer_) reader_.emplace(ReadableFile::Open(fileName));
  }
  void OpenWrite(const std::string& fileName) {
    if (fileName.empty()) return;
    CloseFile();
    writer_.emplace(ReplacingFile::Create(fileName));
  }
  // Releases the open file; a writer that was not committed takes its
  // temporary file with it.
  void CloseFile() {
    reader_.reset();
    writer_.reset();
  }

  std::int32_t ReadHeader();
  std::int32_t ReadFields();
  std::int32_t ReadRecords();
  std::int32_t WriteHeader(HeaderImage header);
  std::int32_t WriteFields(const TDBFFieldList& fields);
  std::int32_t WriteRecords(const TDBFFieldList& fields, const TRecordList& records);
  std::int32_t Commit() { return writer_ ? writer_->Commit() : kFileNotOpen; }
  [[noreturn]] void ReportError();

 private:
  TDBFAccess& a_;
  std::optional<ReadableFile> reader_;
  std::optional<ReplacingFile> writer_;
};

namespace {

// The code a step reports when it failed but the system gave no error
// number (an exception of the program's own, a write that made no
// progress): never 0, which would count as success.
constexpr std::int32_t kNoErrorNumber = EIO;

std::int32_t SystemError() { return errno != 0 ? errno : kNoErrorNumber; }

// Runs one step's file work: the error number is cleared first, and an
// exception in the work ends the step with the error number of that moment.
template <typename Work>
std::int32_t Guarded(Work work) {
  errno = 0;
  try {
    return work();
  } catch (...) {
    return SystemError();
  }
}

std::int32_t WriteResult(int rc) { return rc == 0 ? kOk : rc; }

std::uint16_t RecordSizeOf(const TDBFFieldList& fields) {
  std::size_t size = 1;  // the deletion flag
  for (const auto& f : fields) size += f.Length;
  return static_cast<std::uint16_t>(size);
}

}  // namespace

std::int32_t DBFAccessSteps::ReadHeader() {
  if (!reader_) return kFileNotOpen;
  return Guarded([&]() -> std::int32_t {
    // A file shorter than the header fills the image as far as it goes;
    // the rest counts as zero.
    HeaderImage header{};
    if (reader_->ReadAt(0, header.data(), header.size()) < 0) return SystemError();
    a_.header_ = header;
    const std::uint8_t version = header[kHeaderVersion];
    if (version < kMinVersion || version > kMaxVersion) return kIncorrectFile;

    TDBFStructure& s = a_.structure_;
    s.Year = header[kHeaderYear];
    s.Month = header[kHeaderMonth];
    s.Day = header[kHeaderDay];
    s.NumRecords = static_cast<std::int32_t>(DecodeFixed32(&header[kHeaderNumRecords]));
    s.HeaderLength = DecodeFixed16(&header[kHeaderHeaderLength]);
    s.RecordLength = DecodeFixed16(&header[kHeaderRecordLength]);
    s.NumFields = NumFieldsForHeaderLength(s.HeaderLength);
    return CheckLimits(s.HeaderLength, s.NumRecords, s.RecordLength, s.NumFields, reader_->Size());
  });
}

std::int32_t DBFAccessSteps::ReadFields() {
  if (!reader_) return kFileNotOpen;
  return Guarded([&]() -> std::int32_t {
    std::uint16_t offset = 1;  // after the deletion flag
    for (std::size_t i = 0; i < a_.structure_.NumFields; ++i) {
      DescriptorImage d{};
      const std::int64_t got = reader_->ReadAt(kHeaderSize + i * kDescriptorSize, d.data(), d.size());
      if (got < 0) return SystemError();
      // Only a negative record count lets a header promise descriptors the
      // file does not hold; a file that short is not a DBF file.
      if (got < static_cast<std::int64_t>(d.size())) return kIncorrectFile;

      TDBFField field;
      std::size_t nameLength = 0;
      while (nameLength < kDescriptorNameBytes && d[nameLength] != 0) ++nameLength;
      field.Name.assign(reinterpret_cast<const char*>(d.data()), nameLength);
      field.Length = d[kDescriptorLength];
      field.Decimals = d[kDescriptorDecimals];
      field.FieldType = FieldTypeFromLetter(d[kDescriptorType], field.Decimals);
      field.Offset = offset;
      if (const std::int32_t rc = CheckFieldRules(field.FieldType, field.Length, field.Decimals);
          rc != kOk) {
        return rc;
      }
      a_.fields_.push_back(std::move(field));
      offset = static_cast<std::uint16_t>(offset + a_.fields_.back().Length);
    }
    return kOk;
  });
}

// Reads every complete record: reading stops at a 0x1A byte where a
// record's deletion flag would stand, or when fewer than RecordLength bytes
// remain. So the last record counts also when the writer left out the end
// byte, and bytes after the end byte are never records. Each record keeps
// all its bytes, NULs included. Not guarded: running out of memory passes
// to the caller (after the file is closed); a failed read is reported.
std::int32_t DBFAccessSteps::ReadRecords() {
  if (!reader_) return kFileNotOpen;
  const std::size_t recordLength = a_.structure_.RecordLength;
  const std::uint64_t start = a_.structure_.HeaderLength;
  const std::uint64_t fileSize = reader_->Size();
  if (recordLength == 0 || start >= fileSize) return kOk;  // no record can follow

  int error = 0;
  auto image = FileImage::Read(*reader_, start, static_cast<std::size_t>(fileSize - start), error);
  if (!image) return error != 0 ? error : kNoErrorNumber;
  const std::uint8_t* bytes = image->Data();
  const std::size_t size = image->Size();  // less than fileSize if the file shrank meanwhile
  std::size_t count = 0;
  for (std::size_t pos = 0; size - pos >= recordLength && bytes[pos] != kEndOfFile;
       pos += recordLength) {
    ++count;
  }
  a_.records_.AdoptImage(std::move(image), 0, recordLength, count);
  return kOk;
}

std::int32_t DBFAccessSteps::WriteHeader(HeaderImage header) {
  if (!writer_) return kFileNotOpen;
  return Guarded([&]() -> std::int32_t {
    const CivilDate today = a_.Now();
    header[kHeaderYear] = EncodeYear(today.Year);
    header[kHeaderMonth] = static_cast<std::uint8_t>(today.Month);
    header[kHeaderDay] = static_cast<std::uint8_t>(today.Day);
    return WriteResult(writer_->Write(header.data(), header.size()));
  });
}

std::int32_t DBFAccessSteps::WriteFields(const TDBFFieldList& fields) {
  if (!writer_) return kFileNotOpen;
  return Guarded([&]() -> std::int32_t {
    for (const auto& field : fields) {
      // All zero but the name, the letter, the length and the decimals.
      DescriptorImage d{};
      const std::size_t nameLength = std::min(field.Name.size(), kDescriptorNameBytes);
      std::copy_n(field.Name.data(), nameLength, reinterpret_cast<char*>(d.data()));
      d[kDescriptorType] = static_cast<std::uint8_t>(LetterForFieldType(field.FieldType));
      d[kDescriptorLength] = field.Length;
      d[kDescriptorDecimals] = field.Decimals;
      if (const int rc = writer_->Write(d.data(), d.size()); rc != 0) return rc;
    }
    return kOk;
  });
}

std::int32_t DBFAccessSteps::WriteRecords(const TDBFFieldList& fields, const TRecordList& records) {
  if (!writer_) return kFileNotOpen;
  return Guarded([&]() -> std::int32_t {
    if (const int rc = writer_->WriteByte(kHeaderTerminator); rc != 0) return rc;
    // Every record as exactly RecordSize bytes: a longer text is cut, a
    // shorter one is filled with NULs.
    const std::size_t recordSize = RecordSizeOf(fields);
    const std::string padding(recordSize, '\0');
    for (std::size_t i = 0; i < records.Count(); ++i) {
      const std::string_view text = records.Text(i);
      const std::size_t kept = std::min(text.size(), recordSize);
      if (const int rc = writer_->Write(text.data(), kept); rc != 0) return rc;
      if (kept < recordSize) {
        if (const int rc = writer_->Write(padding.data(), recordSize - kept); rc != 0) return rc;
      }
    }
    return WriteResult(writer_->WriteByte(kEndOfFile));
  });
}

void DBFAccessSteps::ReportError() {
  const std::string message = ErrorMessage(a_.errorCode_);
  if (a_.OnError) a_.OnError(&a_, message);
  throw EAbort();
}

TDBFAccess::TDBFAccess() {
  structure_.RecordList = &records_;
  structure_.FieldList = &fields_;
}

TDBFAccess::~TDBFAccess() = default;

void TDBFAccess::LoadFromFile(const std::string& fileName) {
  structure_.FileName = fileName;
  fields_.clear();
  records_.Clear();
  DBFAccessSteps steps(*this);
  steps.OpenRead(structure_.FileName);
  errorCode_ = steps.ReadHeader();
  if (errorCode_ == kOk) errorCode_ = steps.ReadFields();
  if (errorCode_ == kOk) errorCode_ = steps.ReadRecords();
  steps.CloseFile();
  if (errorCode_ != kOk) steps.ReportError();
}

// The saved header, descriptors and records always agree with one another:
// the header length and record length written are those of the fields held
// (the terminator follows the descriptors, each record is RecordSize
// bytes). For a file whose header agreed with its fields, these are the
// values it was read with.
void TDBFAccess::SaveToFile(const std::string& fileName) {
  DBFAccessSteps steps(*this);
  steps.OpenWrite(fileName);
  EncodeFixed32(&header_[kHeaderNumRecords], static_cast<std::uint32_t>(records_.Count()));
  EncodeFixed16(&header_[kHeaderHeaderLength],
                static_cast<std::uint16_t>(HeaderLengthForFields(fields_.size())));
  EncodeFixed16(&header_[kHeaderRecordLength], RecordSizeOf(fields_));
  errorCode_ = steps.WriteHeader(header_);
  if (errorCode_ == kOk) errorCode_ = steps.WriteFields(fields_);
  if (errorCode_ == kOk) errorCode_ = steps.WriteRecords(fields_, records_);
  if (errorCode_ == kOk) errorCode_ = steps.Commit();
  steps.CloseFile();
  if (errorCode_ != kOk) steps.ReportError();
}

}  // namespace dbf

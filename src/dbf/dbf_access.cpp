#include "dbf/dbf_access.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "dbf/errors.h"
#include "dbf/file_image.h"
#include "dbf/file_io.h"
#include "dbf/file_preread.h"
#include "dbf/layout_reader.h"
#include "dbf/replacing_file.h"

namespace dbf {

// The steps of a load and a save. The open file (the reader during a load,
// the replacing writer during a save) lives here, so it is closed on every
// way out of LoadFromFile and SaveToFile, including exceptions.
class DBFAccessSteps {
 public:
  explicit DBFAccessSteps(TDBFAccess& access) : a_(access) {}

  // A file the start-up has read already (file_preread.h) is taken from
  // memory; any other is opened.
  void OpenRead(const std::string& fileName) {
    if (fileName.empty() || reader_ || writer_) return;
    if (FilePreread* preread = FilePreread::Current()) reader_ = preread->TakeFile(fileName);
    if (!reader_) reader_.emplace(ReadableFile::Open(fileName));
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

  // The header and the fields by the archive reading, and its limits.
  std::int32_t ReadLayout();
  std::int32_t ReadRecords();
  std::int32_t WriteHeader(HeaderImage header);
  std::int32_t WriteFields(const TDBFFieldList& fields);
  std::int32_t WriteRecords(const TDBFFieldList& fields, const TRecordList& records);
  std::int32_t Commit() { return writer_ ? writer_->Commit() : kFileNotOpen; }
  [[noreturn]] void ReportError(const std::string& message);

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

// A load that could not have the memory for the file's records: reported
// with the file's name, since the person must learn which file was too big.
constexpr std::int32_t kNoMemory = ENOMEM;

std::int32_t SystemError() {
  return ReadErrorCode();
}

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

std::int32_t WriteResult(int rc) {
  return rc == 0 ? kOk : rc;
}

// Why a table saved with these records would not load again, or nothing. A
// header whose record length is short of its fields loads, but a save
// writes the fields' true length, which may pass the limit; a table may
// also hold more records than a file may state. A save never turns a file
// that loads into one that does not.
std::optional<std::string> WhyNotLoadableAgain(std::size_t recordCount, std::size_t recordSize) {
  if (recordSize > kMaxRecordLength) {
    return "its records of " + std::to_string(recordSize) + " bytes exceed the " +
           std::to_string(kMaxRecordLength) + " bytes a record may have";
  }
  if (recordCount > static_cast<std::uint64_t>(kMaxRecords)) {
    return "its " + std::to_string(recordCount) + " records exceed the " +
           std::to_string(kMaxRecords) + " a file may hold";
  }
  return std::nullopt;
}

}  // namespace

std::int32_t DBFAccessSteps::ReadLayout() {
  if (!reader_) return kFileNotOpen;
  return Guarded([&]() -> std::int32_t {
    TableLayout layout = dbf::ReadLayout(*reader_, Reading::kArchive);
    if (!layout.headerRead) return layout.Code();  // the read failed: nothing was read
    a_.header_ = layout.image;
    // A refused version leaves the previous load's values.
    const DbfHeader& header = layout.header;
    if (VersionAccepted(header.Version)) {
      TDBFStructure& s = a_.structure_;
      s.Year = header.Year;
      s.Month = header.Month;
      s.Day = header.Day;
      s.NumRecords = header.NumRecords;
      s.HeaderLength = header.HeaderLength;
      s.RecordLength = header.RecordLength;
      s.NumFields = header.NumFields();
    }
    // The fields before a refused one stay.
    a_.fields_ = std::move(layout.fields);
    return layout.Code();
  });
}

// Reads every record up to where the records end (RecordStartsAt). Each
// record keeps all its bytes, NULs included. The records are held in one
// image of the file's bytes, so the memory of a load is the file's size
// whatever the length of its records. A file that has shrunk since its open
// and memory that cannot be had are each the load's own error. A read that
// fails costs only the records in the sectors that stay unreadable
// (salvage_read.h): the others are kept, in their order, and the lost ones
// are named in Structure().Lost.
std::int32_t DBFAccessSteps::ReadRecords() {
  if (!reader_) return kFileNotOpen;
  const std::size_t recordLength = a_.structure_.RecordLength;
  const std::uint64_t start = a_.structure_.HeaderLength;
  const std::uint64_t fileSize = reader_->Size();
  if (recordLength == 0 || start >= fileSize) return kOk;  // no record can follow

  const auto length = static_cast<std::size_t>(fileSize - start);
  // A file read whole already (file_preread.h) keeps its image: the records
  // are held in it.
  std::shared_ptr<const FileImage> image = reader_->Image();
  std::size_t base = static_cast<std::size_t>(start);  // where the records begin in the image
  if (!image) {
    base = 0;
    try {
      image = FileImage::Read(*reader_, start, length);
    } catch (const std::bad_alloc&) {
      return kNoMemory;
    }
  }
  // The records lie within the size the file had at its open: a file that
  // has shrunk since is a read that came up short.
  if (image->Size() < base + length) {
    return image->Salvage().error != 0 ? image->Salvage().error : kNoErrorNumber;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(image->Data()) + base, length);
  const std::size_t count =
      CountRecords(bytes, recordLength, static_cast<std::uint32_t>(a_.structure_.NumRecords));
  LostRecords& lost = a_.structure_.Lost;
  AddLostRecords(image->Salvage(), start, recordLength, count, 1, lost);
  try {
    // The readable stretches between the lost records, each one run.
    std::size_t next = 0;  // the index of the next record to keep
    for (const std::uint64_t number : lost.numbers) {
      const auto index = static_cast<std::size_t>(number - 1);
      if (index > next) {
        a_.records_.AdoptImage(image, base + next * recordLength, recordLength, index - next);
      }
      next = index + 1;
    }
    if (count > next) {
      a_.records_.AdoptImage(image, base + next * recordLength, recordLength, count - next);
    }
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  return kOk;
}

std::int32_t DBFAccessSteps::WriteHeader(HeaderImage header) {
  if (!writer_) return kFileNotOpen;
  return Guarded([&]() -> std::int32_t {
    const CivilDate today = a_.Now();
    DbfHeader values = DecodeHeader(header);
    values.Year = EncodeYear(today.Year);
    values.Month = static_cast<std::uint8_t>(today.Month);
    values.Day = static_cast<std::uint8_t>(today.Day);
    EncodeHeader(values, header);
    return WriteResult(writer_->Write(header.data(), header.size()));
  });
}

std::int32_t DBFAccessSteps::WriteFields(const TDBFFieldList& fields) {
  if (!writer_) return kFileNotOpen;
  return Guarded([&]() -> std::int32_t {
    for (const auto& field : fields) {
      const DescriptorImage d = EncodeDescriptor(DescriptorOfField(field));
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

void DBFAccessSteps::ReportError(const std::string& message) {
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
  structure_.Lost = {};
  DBFAccessSteps steps(*this);
  steps.OpenRead(structure_.FileName);
  if (AfterOpen) AfterOpen();
  errorCode_ = steps.ReadLayout();
  const char* part = "the header";
  if (errorCode_ == kOk) {
    part = "the records";
    errorCode_ = steps.ReadRecords();
  }
  steps.CloseFile();
  if (errorCode_ == kNoMemory) {
    steps.ReportError("Not enough memory to load file " + FullPath(structure_.FileName));
  }
  if (errorCode_ != kOk) {
    structure_.Lost = {};
    steps.ReportError(ReadFailureMessage(errorCode_, part));
  }
}

// The saved header, descriptors and records always agree with one another:
// the header length and record length written are those of the fields held
// (the terminator follows the descriptors, each record is RecordSize
// bytes). For a file whose header agreed with its fields, these are the
// values it was read with.
//
// A table that could not be loaded again once saved is not saved: the file
// stays as it was, and the reason is reported.
void TDBFAccess::SaveToFile(const std::string& fileName) {
  DBFAccessSteps steps(*this);
  if (!fileName.empty()) {
    if (const auto why = WhyNotLoadableAgain(records_.Count(), RecordSizeOf(fields_))) {
      errorCode_ = kOutOfRange;
      steps.ReportError("Cannot save file " + FullPath(fileName) + ": " + *why);
    }
  }
  steps.OpenWrite(fileName);
  DbfHeader header = DecodeHeader(header_);
  header.NumRecords = static_cast<std::int32_t>(records_.Count());
  header.HeaderLength = static_cast<std::uint16_t>(HeaderLengthForFields(fields_.size()));
  header.RecordLength = static_cast<std::uint16_t>(RecordSizeOf(fields_));
  EncodeHeader(header, header_);
  errorCode_ = steps.WriteHeader(header_);
  if (errorCode_ == kOk) errorCode_ = steps.WriteFields(fields_);
  if (errorCode_ == kOk) errorCode_ = steps.WriteRecords(fields_, records_);
  if (errorCode_ == kOk) errorCode_ = steps.Commit();
  steps.CloseFile();
  if (errorCode_ != kOk) steps.ReportError(ErrorMessage(errorCode_));
}

}  // namespace dbf

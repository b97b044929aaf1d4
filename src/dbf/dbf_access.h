// TDBFAccess reads a whole DBF file into memory and writes a whole table
// back. Failures are reported once, as a text, through OnError, and the
// operation then ends with the silent abort (EAbort). A file that cannot be
// opened or created raises EFOpenError / EFCreateError instead, and OnError
// is not called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf/civil_date.h"
#include "dbf/dbf_codec.h"
#include "dbf/dbf_format.h"
#include "dbf/record_list.h"
#include "dbf/salvage_read.h"

namespace dbf {

// What a load produces. The two lists belong to the TDBFAccess; copies of
// this structure refer to them and own neither.
struct TDBFStructure {
  std::string FileName;
  std::uint8_t Year = 0, Month = 0, Day = 0;  // header bytes 1..3 as stored
  std::int32_t NumRecords = 0;
  std::uint16_t HeaderLength = 0;
  std::uint16_t RecordLength = 0;
  std::uint16_t NumFields = 0;
  TRecordList* RecordList = nullptr;
  TDBFFieldList* FieldList = nullptr;
  // The records of a damaged medium that could not be read: they are not
  // in RecordList, whose records keep their order (salvage_read.h).
  LostRecords Lost;
};

// Sender is the object that reports (the TDBFAccess, or the table).
using TDBFError = std::function<void(const void* sender, const std::string& message)>;

class TDBFAccess {
 public:
  TDBFAccess();
  ~TDBFAccess();
  TDBFAccess(const TDBFAccess&) = delete;
  TDBFAccess& operator=(const TDBFAccess&) = delete;

  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

  const TDBFStructure& Structure() const { return structure_; }
  std::int32_t ErrorCode() const { return errorCode_; }
  const HeaderImage& Header() const { return header_; }

  TDBFError OnError;
  Clock Now = Today;  // replaced by tests to fix the date a save writes
  // Runs right after a load has opened its file, before anything is read
  // from it: tests change the file under a load with it.
  std::function<void()> AfterOpen;

 private:
  TDBFStructure structure_;
  HeaderImage header_{};
  std::int32_t errorCode_ = 0;
  TRecordList records_;
  TDBFFieldList fields_;
  // Implementation details (steps, file handling) live in dbf_access.cpp.
  friend class DBFAccessSteps;
};

}  // namespace dbf

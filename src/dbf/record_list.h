// The records of a loaded table: one raw text per record (the deletion flag
// byte, then the field bytes, exactly as held) with the record id attached.
//
// A loaded list refers to the bytes of the file image it was read from, as
// one run of records of one length with ids implicit in their positions: a
// load costs no copy, no allocation and no memory per record, so its memory
// is the image's whatever the number or length of the records. Records
// that are stored or inserted later are held as their own texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace dbf {

class FileImage;  // the bytes of a loaded file (file_image.h)

class TRecordList {
 public:
  TRecordList();
  ~TRecordList();
  TRecordList(const TRecordList&) = delete;
  TRecordList& operator=(const TRecordList&) = delete;

  std::size_t Count() const;
  // The record's bytes as held. Valid until the list is next changed.
  std::string_view Text(std::size_t index) const;
  std::int32_t Id(std::size_t index) const;
  void SetId(std::size_t index, std::int32_t id);
  // Gives every record its 1-based position as id (what an open does).
  void NumberFromOne();

  // Replaces a record's text (a copy is taken); the id stays.
  void SetText(std::size_t index, std::string_view text);
  // Inserts before `index` (index == Count() appends).
  void Insert(std::size_t index, std::string_view text, std::int32_t id);
  void Delete(std::size_t index);
  void Clear();

  // Index of the first record, from the start, whose id is `id`; -1 if none.
  // Takes time logarithmic in the number of runs (one after a load, plus
  // about two for every record changed since), not in the number of records.
  std::ptrdiff_t IndexOfId(std::int32_t id) const;

  // Loader side: records `count` records of `length` bytes each, starting at
  // `offset` in `image`, held by reference. Ids are left at 0.
  void AdoptImage(std::shared_ptr<const FileImage> image, std::size_t offset, std::size_t length,
                  std::size_t count);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dbf

// The text formats the tool prints field texts in, and the one encoder that
// writes a Windows-1252 text into any of them: UTF-8, with the format's
// special characters escaped or quoted. dump, search and info all write
// through it, so a line feed reads the same in every command's output.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorvel_dbf {

enum class TextFormat {
  kCsv,   // RFC 4180: a field holding , " CR or LF is quoted, its quotes doubled
  kJson,  // a JSON string: quotes, \" \\ \n \r \t, other controls \u00XX
  kTsv,   // \t \n \r \\ for a tab, line feed, carriage return, backslash
};

// The encoding of the texts given to an encoder: the archives' Windows-1252
// bytes, or UTF-8 (texts of other code pages, already decoded).
enum class TextSource { kWindows1252, kUtf8 };

class TextEncoder {
 public:
  explicit TextEncoder(TextFormat format, TextSource source = TextSource::kWindows1252);

  // Appends `text` to `out` as one field of the format (for JSON, a string
  // literal with its quotes).
  void Append(std::string& out, std::string_view text) const;

  // The same for writers that keep their own buffer: writes the field at
  // `out` and returns its end. `out` must have room for MaxWritten(size)
  // bytes, and kReadablePast bytes after `text` must be readable (they are
  // loaded, never used), so that whole vectors are copied at a time.
  char* Write(char* out, std::string_view text) const;
  static constexpr std::size_t kReadablePast = 32;

  // Writes, as Write does, the text of a field whose text is its plain
  // bytes (dbf::HasPlainText): `bytes` up to their first NUL, without the
  // trailing bytes of code 32 or less. The blanks at the end are skipped
  // from the back, and the NUL is looked for by the same vector compares
  // that find what the format rewrites, so each byte is looked at once. The
  // same room as Write needs: MaxWritten(bytes.size()) at `out`,
  // kReadablePast readable after `bytes`.
  char* WritePlain(char* out, std::string_view bytes) const;
  static constexpr std::size_t MaxWritten(std::size_t size) {
    // JSON's \u00XX is the longest a byte becomes; a vector's store may
    // run 32 bytes past the end, and quotes come around.
    return 6 * size + 32 + 2;
  }

  // Between the fields of a line, and after its last one.
  std::string_view Separator() const { return format_ == TextFormat::kTsv ? "\t" : ","; }
  std::string_view LineEnd() const { return format_ == TextFormat::kCsv ? "\r\n" : "\n"; }

 private:
  // Copies the n bytes at p to `out`, rewriting those the format rewrites;
  // returns the end. With kEndsAtNul the copy stops at the first NUL and
  // `nulAt` says where it stopped (n when there was none).
  template <bool kEndsAtNul>
  char* Copy(char* out, const unsigned char* p, std::size_t n, bool& quoted,
             std::size_t& nulAt) const;
  template <bool kEndsAtNul>
  char* CopyAvx2(char* out, const unsigned char* p, std::size_t n, bool& quoted,
                 std::size_t& nulAt) const;
  char* WritePlainAvx2(char* out, const unsigned char* p, std::size_t n) const;
  // Writes `byte`, one the format rewrites, at `out`; returns the end.
  // `quoted` is set when a CSV field must be quoted.
  char* Rewrite(char* out, unsigned char byte, bool& quoted) const;
  // Puts the quotes around the text written from `start` to `end` that the
  // format asks for; returns the new end.
  char* Enclose(char* start, char* end, bool quoted) const;

  TextFormat format_;
  TextSource source_;
  bool avx2_;
  std::array<char, 4> chars_{};        // the format's special ASCII characters
  std::array<bool, 256> rewritten_{};  // those, JSON's controls, every byte above 0x7F
};

}  // namespace quorvel_dbf

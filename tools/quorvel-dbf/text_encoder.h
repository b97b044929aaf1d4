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
  // returns the end.
  char* Copy(char* out, const unsigned char* p, std::size_t n, bool& quoted) const;
  char* CopyAvx2(char* out, const unsigned char* p, std::size_t n, bool& quoted) const;
  // Writes `byte`, one the format rewrites, at `out`; returns the end.
  // `quoted` is set when a CSV field must be quoted.
  char* Rewrite(char* out, unsigned char byte, bool& quoted) const;

  TextFormat format_;
  TextSource source_;
  std::array<char, 4> chars_{};        // the format's special ASCII characters
  std::array<bool, 256> rewritten_{};  // those, JSON's controls, every byte above 0x7F
};

}  // namespace quorvel_dbf

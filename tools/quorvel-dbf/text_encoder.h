// The text formats the tool prints field texts in, and the one encoder that
// writes a Windows-1252 text into any of them: UTF-8, with the format's
// special characters escaped or quoted. dump, search and info all write
// through it, so a line feed reads the same in every command's output.
#pragma once

#include <array>
#include <span>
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

// What a dump may change of a format's lines: CSV's separator (a single
// ASCII character, not a quote, CR, LF or NUL), and CRLF line ends for TSV
// and JSON Lines (CSV has them always).
struct TextLayout {
  char csvSeparator = ',';
  bool crlf = false;
};

class TextEncoder {
 public:
  explicit TextEncoder(TextFormat format, TextSource source = TextSource::kWindows1252,
                       TextLayout layout = {});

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

  // A field whose text is its plain bytes (dbf::PlainTextOf), and what
  // the line has before it (a separator, a JSON key).
  struct PlainField {
    PlainField(std::size_t offset, std::size_t length, bool trimLeading, std::string_view before);
    std::size_t offset, length;  // the field's bytes in the record
    bool trimLeading;            // a number's text drops its leading blanks too
    std::size_t beforeSize;
    std::string before;  // its text, then NULs to a whole number of vectors
    // The room writing it takes.
    std::size_t Room() const { return before.size() + MaxWritten(length); }
  };

  // Writes each of `fields`, its `before` first, then its text as Write
  // writes it: its bytes in `record` up to their first NUL, without the
  // trailing (and with trimLeading the leading) bytes of code 32 or less.
  // Each field's bytes lie within the record. The blanks at a text's end are
  // skipped from the back, and its NUL is looked for by the same vector
  // compares that find what the format rewrites, so that each byte is
  // looked at once, and the fields go by without a call each. `out` must
  // have room for the fields' Room(), and kReadablePast bytes after the
  // record must be readable.
  char* WritePlainFields(char* out, std::string_view record,
                         std::span<const PlainField> fields) const;

  // Between the fields of a line, and after its last one.
  std::string_view Separator() const { return {&separator_, 1}; }
  std::string_view LineEnd() const { return crlf_ ? "\r\n" : "\n"; }

 private:
  // Copies the n bytes at p to `out`, rewriting those the format rewrites;
  // returns the end. With kEndsAtNul the copy stops at the first NUL and
  // `nulAt` says where it stopped (n when there was none).
  template <bool kEndsAtNul>
  char* Copy(char* out, const unsigned char* p, std::size_t n, bool& quoted,
             std::size_t& nulAt) const;
  // The same with AVX2, for one format, and the field runs with it.
  struct Avx2Chars;
  Avx2Chars MakeAvx2Chars() const;
  template <TextFormat kFormat, bool kEndsAtNul>
  char* CopyAvx2(char* out, const unsigned char* p, std::size_t n, bool& quoted, std::size_t& nulAt,
                 const Avx2Chars& chars) const;
  template <TextFormat kFormat>
  char* CopyAvx2Call(char* out, const unsigned char* p, std::size_t n, bool& quoted) const;
  template <TextFormat kFormat>
  char* WritePlainAvx2(char* out, const unsigned char* p, std::size_t n, bool trimLeading,
                       const Avx2Chars& chars) const;
  template <TextFormat kFormat>
  char* WritePlainFieldsAvx2(char* out, std::string_view record,
                             std::span<const PlainField> fields) const;
  // One plain field's text, from its n bytes at p.
  char* WritePlain(char* out, const unsigned char* p, std::size_t n, bool trimLeading) const;
  // Writes `byte`, one the format rewrites, at `out`; returns the end.
  // `quoted` is set when a CSV field must be quoted.
  char* Rewrite(char* out, unsigned char byte, bool& quoted) const;
  // Puts the quotes around the text written from `start` to `end` that the
  // format asks for; returns the new end.
  char* Enclose(char* start, char* end, bool quoted) const;

  TextFormat format_;
  TextSource source_;
  char separator_;
  bool crlf_;
  bool avx2_;                    // and BMI2, which every processor with AVX2 has had
  std::array<char, 4> chars_{};  // the format's special ASCII characters
  std::array<char, 16> byLowBits_{}, byLowBitsWithNul_{};  // those by their low four bits
  std::array<bool, 256> rewritten_{};  // those, JSON's controls, every byte above 0x7F
};

}  // namespace quorvel_dbf

// What the four archive windows are made from: one row of the table of
// differences per window (archive_differences.cpp) and each window's own
// layout of field labels and field displays (form_*.cpp). TArchiveForm builds
// a window from both and holds all behaviour; the layouts hold only data.
#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <span>

namespace browse {

enum class TArchive { Reviews, Demos, Patches, Company };
inline constexpr int kArchiveCount = static_cast<int>(TArchive::Company) + 1;

// One row of the table of differences between the archive windows.
struct TArchiveDifferences {
  TArchive archive;                       // the window the row is for
  const char* tableFile;                  // beside the executable: "reviews.dbf"
  const char* tableName;                  // component names: "ReviewsTable",
  const char* dataSourceName;             //   "ReviewsDataSource",
  const char* navigatorName;              //   "ReviewsNavigator"
  const char* headingName;                // "LabelReviewsDatabase"
  const char* headingDesignText;          // "Reviews Database"
  int headingTextId;                      // 2002
  const char* placementSection;           // "FormReviews"
  int dialogCaptionId;                    // 2039 "Ricerca Recensioni"
  const char* dialogListField;            // "TITLE"
  const char* dialogSection;              // "SearchReview"
  bool pictureHovers;                     // Image1 runs the hover handler
  bool buttonTooltips;                    // "You can also press Enter" / "...Control+Enter"
  std::optional<QPoint> redLine;          // Panel1's top-left (500 x 1); none: no line
  int searchRowTop;                       // EditSearch and the buttons; LabelTypeStr 4 lower
  std::span<const char* const> tabOrder;  // object names of the focusable controls
};

const TArchiveDifferences& ArchiveDifferences(TArchive archive);

// --- layouts ----------------------------------------------------------------

enum class TControlKind {
  Label,      // a static caption
  FieldText,  // a field text (ui::DBText)
  Memo,       // a memo (ui::DBMemo)
};

// Fonts and colours of the layouts.
enum class TTextLook {
  Label,         // Arial 15 regular, window text, transparent
  LabelOnWhite,  // Arial 20 regular, window text, on opaque white ("Pro", "Contro"...)
  Percent,       // Arial 20 bold, red, on opaque white (the "%" after the rating)
  Field,         // Arial 15 bold, window text, transparent
  Title,         // Arial 23 bold, red, transparent
  Memo,          // the form font, on white, no border
};

struct TControlDesign {
  TControlKind kind;
  const char* name;  // "LabelTitle", "DBText1"
  QRect bounds;      // an empty size: the control sizes itself to its text
  TTextLook look;
  const char* designText;  // labels: the layout's (English) text
  int textId;              // labels: the interface text set at creation; 0: fixed text
  const char* field;       // field displays: the field shown
  const char* caption;     // field displays: the label that names it; null: none
};

constexpr TControlDesign Label(const char* name, QPoint topLeft, const char* designText, int textId,
                               TTextLook look = TTextLook::Label) {
  return {TControlKind::Label,
          name,
          QRect(topLeft, QSize()),
          look,
          designText,
          textId,
          nullptr,
          nullptr};
}

constexpr TControlDesign FieldText(const char* name, QPoint topLeft, const char* field,
                                   const char* caption, QSize fixedSize = QSize(),
                                   TTextLook look = TTextLook::Field) {
  return {
      TControlKind::FieldText, name, QRect(topLeft, fixedSize), look, nullptr, 0, field, caption};
}

constexpr TControlDesign Memo(const char* name, QRect bounds, const char* field,
                              const char* caption) {
  return {TControlKind::Memo, name, bounds, TTextLook::Memo, nullptr, 0, field, caption};
}

}  // namespace browse

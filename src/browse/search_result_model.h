// The result lines of the search dialog: per line the listed field's text
// (Windows-1252 bytes as the table gives them) and the record number it
// jumps to. The texts are kept as bytes in one block and turned into
// QStrings only for the lines a view draws, so a million lines fill and show
// at once; the view must use uniform item sizes for that.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace browse {

// Lines gathered by a search before they are handed to the model in one go.
class TSearchResultLines {
 public:
  // Room for `lines` lines of `bytes` bytes in all, taken before a search
  // that may list many: the storage then never moves while it fills, and
  // pages that are never filled cost nothing.
  void Reserve(std::size_t lines, std::size_t bytes);
  void Add(std::string_view text, std::int32_t recordNumber);
  std::size_t Count() const { return recordNumbers_.size(); }
  std::string_view Text(std::size_t line) const;
  std::int32_t RecordNumber(std::size_t line) const { return recordNumbers_[line]; }

 private:
  std::string texts_;              // every line's bytes, one after the other
  std::vector<std::size_t> ends_;  // where each line's bytes end in texts_
  std::vector<std::int32_t> recordNumbers_;
};

class TSearchResultModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The record number of a line, as data(index, RecordNumberRole).
  static constexpr int RecordNumberRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  // Replaces every line (one model reset).
  void SetLines(TSearchResultLines lines);
  void Clear() { SetLines({}); }

  int Count() const { return static_cast<int>(lines_.Count()); }
  QString Text(int row) const;
  std::int32_t RecordNumber(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  TSearchResultLines lines_;
};

}  // namespace browse

// The result lines of the search dialog: per line the record number it jumps
// to. A line's text, the listed field of its record, is made from the record
// the table holds only when a view draws the line: a million lines take 4 MB
// and fill at once (shown by ui::TUniformListView, which asks only for the
// lines it draws), and a line always names the record it jumps to.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace browse {

class TSearchResultModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The record number of a line, as data(index, RecordNumberRole).
  static constexpr int RecordNumberRole = Qt::UserRole + 1;
  // The text of a record's line: Windows-1252 bytes as the table gives them.
  using LineText = std::function<std::string(std::int32_t recordNumber)>;

  using QAbstractListModel::QAbstractListModel;

  // Replaces every line (one model reset): one line per record number, in
  // the order given, each showing lineText(its record number).
  void SetLines(std::vector<std::int32_t> recordNumbers, LineText lineText);
  void Clear() { SetLines({}, {}); }

  int Count() const { return static_cast<int>(recordNumbers_.size()); }
  QString Text(int row) const;
  std::int32_t RecordNumber(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<std::int32_t> recordNumbers_;
  LineText lineText_;
};

}  // namespace browse

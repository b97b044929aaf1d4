/*
 * Answers a view's requests by row: data() checks the row, then goes through RecordNumber() to the
 * line-text function.
 */
#include "browse/search_result_model.h"

#include <utility>

#include "ui/cp1252_text.h"

namespace browse {

void TSearchResultModel::SetLines(std::vector<std::int32_t> recordNumbers, LineText lineText) {
  beginResetModel();
  recordNumbers_ = std::move(recordNumbers);
  lineText_ = std::move(lineText);
  endResetModel();
}

QString TSearchResultModel::Text(int row) const {
  return lineText_ ? ui::FromCp1252(lineText_(RecordNumber(row))) : QString();
}

// No range check: the caller must pass a row from 0 to Count() - 1, as data() does.
std::int32_t TSearchResultModel::RecordNumber(int row) const {
  return recordNumbers_[static_cast<std::size_t>(row)];
}

// A line has no children, so a valid parent has zero rows.
int TSearchResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant TSearchResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= Count()) return {};
  if (role == Qt::DisplayRole) return Text(index.row());
  if (role == RecordNumberRole) return RecordNumber(index.row());
  return {};
}

}  // namespace browse

#include "browse/search_result_model.h"

#include <utility>

#include "ui/cp1252_text.h"

namespace browse {

void TSearchResultLines::Reserve(std::size_t lines, std::size_t bytes) {
  texts_.reserve(bytes);
  ends_.reserve(lines);
  recordNumbers_.reserve(lines);
}

void TSearchResultLines::Add(std::string_view text, std::int32_t recordNumber) {
  texts_.append(text);
  ends_.push_back(texts_.size());
  recordNumbers_.push_back(recordNumber);
}

std::string_view TSearchResultLines::Text(std::size_t line) const {
  const std::size_t begin = line == 0 ? 0 : ends_[line - 1];
  return std::string_view(texts_).substr(begin, ends_[line] - begin);
}

void TSearchResultModel::SetLines(TSearchResultLines lines) {
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

QString TSearchResultModel::Text(int row) const {
  return ui::FromCp1252(lines_.Text(static_cast<std::size_t>(row)));
}

std::int32_t TSearchResultModel::RecordNumber(int row) const {
  return lines_.RecordNumber(static_cast<std::size_t>(row));
}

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

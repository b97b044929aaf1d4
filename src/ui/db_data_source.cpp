/*
 * Ties the data source's lifetime to its owner through QObject parentage.
 */
#include "ui/db_data_source.h"

namespace ui {

DBDataSource::DBDataSource(QObject* owner) : QObject(owner) {}

DBDataSource::~DBDataSource() = default;

}  // namespace ui

/*
 * Answers accessibility queries about a list by making a small object per line on demand and
 * reading everything else live from the view and its model. child() registers a line's object on
 * first request and keeps its id in lineIds_; childAt() goes through child() and indexOfChild()
 * searches the same map, so a line keeps one identity. Line objects store just the view and a row
 * number, so they check isValid() before using the model.
 */
#include "ui/uniform_list_accessible.h"

#include <QItemSelectionModel>
#include <QPointer>

#include "ui/uniform_list_view.h"

namespace ui {
namespace {

// One line of the list. It stands for a line number: after the lines are
// replaced it reads the new line of that number, and it is no longer valid
// once the list is shorter.
class ListLineAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ListLineAccessible(TUniformListView* view, int row) : view_(view), row_(row) {}

  // The order matters: the view may be destroyed or have no model, and only then can the row be
  // compared with the current count.
  bool isValid() const override {
    return !view_.isNull() && view_->model() != nullptr &&
           row_ < view_->model()->rowCount(view_->rootIndex());
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent() != nullptr ? parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(view_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return Index().data(Qt::DisplayRole).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = view_->visualRect(Index());
    // visualRect() is in viewport coordinates, while accessibility wants screen coordinates; only
    // the corner needs mapping.
    return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const QModelIndex index = Index();
    state.selectable = true;
    state.focusable = true;
    state.selected =
        view_->selectionModel() != nullptr && view_->selectionModel()->isSelected(index);
    state.focused = view_->hasFocus() && view_->currentIndex() == index;
    state.disabled = !view_->isEnabled();
    state.invisible = !view_->isVisible();
    // A partly visible line still counts as on screen: in a viewport 100 high, a 20-high line at y
    // = 90 is, one at y = 100 is not.
    state.offscreen = !view_->viewport()->rect().intersects(view_->visualRect(index));
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast must happen before the conversion to void*, because the action base lies at a
    // different address within the object than the first base.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  // As a click on the line: it becomes the current and only selected line.
  // That runs once the request has been answered: what the selection
  // starts may report an error in a modal box.
  void doAction(const QString& actionName) override {
    if (actionName != pressAction() || !isValid()) return;
    TUniformListView* view = view_.data();
    const int row = row_;
    // The view is the context object, so the queued call is dropped if the view is destroyed
    // first. The lambda captures the view and row, not this, so it doesn't depend on the line
    // object surviving.
    QMetaObject::invokeMethod(
        view,
        [view, row] {
          // Checked again because the list may have changed while the call was queued: a press on
          // row 9 does nothing if only 5 lines remain.
          if (view->model() == nullptr || row >= view->model()->rowCount(view->rootIndex())) {
            return;
          }
          view->selectionModel()->setCurrentIndex(view->model()->index(row, 0, view->rootIndex()),
                                                  QItemSelectionModel::ClearAndSelect);
        },
        Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Requires isValid(), as neither the view nor the model is checked here.
  QModelIndex Index() const { return view_->model()->index(row_, 0, view_->rootIndex()); }

  // Becomes null when the view is destroyed, which isValid() relies on.
  QPointer<TUniformListView> view_;
  int row_;
};

}  // namespace

UniformListAccessible::UniformListAccessible(TUniformListView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

UniformListAccessible::~UniformListAccessible() {
  // Deletes the line objects together with their registrations.
  for (const auto& [row, id] : lineIds_) QAccessible::deleteAccessibleInterface(id);
}

TUniformListView* UniformListAccessible::view() const {
  // The cast holds because the constructor accepts only a TUniformListView.
  return static_cast<TUniformListView*>(widget());
}

int UniformListAccessible::childCount() const {
  const QAbstractItemModel* model = view()->model();
  return model != nullptr ? model->rowCount(view()->rootIndex()) : 0;
}

QAccessibleInterface* UniformListAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  // The 0 is a placeholder, replaced at once for a new entry. Entries past the end of a shortened
  // list stay in the map and are used again if it grows back.
  auto [line, added] = lineIds_.try_emplace(index, 0);
  if (added) {
    line->second = QAccessible::registerAccessibleInterface(new ListLineAccessible(view(), index));
  }
  return QAccessible::accessibleInterface(line->second);
}

int UniformListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (const auto& [row, id] : lineIds_) {
    // Searches just the lines made so far, not the whole list. A known line whose row has since
    // gone gives -1.
    if (QAccessible::accessibleInterface(id) == child) return child->isValid() ? row : -1;
  }
  return -1;
}

QAccessibleInterface* UniformListAccessible::childAt(int x, int y) const {
  // The point arrives in screen coordinates, but indexAt() expects viewport ones; below the last
  // line there is no index and so no child.
  const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
  return index.isValid() ? child(index.row()) : nullptr;
}

}  // namespace ui

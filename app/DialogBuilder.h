#pragma once

#include <QIcon>
#include <QWidget>
#include <map>

#include "res/DialogTemplates.h"

namespace dotsmith {

// The controls of a built dialog, found by their numbers.
class DialogControls {
 public:
  void Add(int id, QWidget* control) { byId_[id] = control; }
  // nullptr for a number the dialog has no control for.
  QWidget* Find(int id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }
  template <typename T>
  T* Get(int id) const {
    return qobject_cast<T*>(Find(id));
  }

 private:
  std::map<int, QWidget*> byId_;
};

// Name of the widget property that holds a control's number.
inline constexpr char kControlIdProperty[] = "controlId";

// Builds the controls of `dialog` as children of `parent`, in template order,
// which is also their tab order; gives `parent` the template's font, caption
// and fixed size. Icon controls show `icon`.
DialogControls BuildDialog(QWidget& parent, const DialogTemplate& dialog, const QIcon& icon);

}  // namespace dotsmith

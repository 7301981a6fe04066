#include "WindowProps.h"

#include <QVariant>
#include <QWidget>

BOOL SetProp(HWND window, const char* name, void* value) {
  if (window == nullptr || name == nullptr || *name == '\0') return FALSE;
  window->setProperty(name, QVariant::fromValue(reinterpret_cast<quintptr>(value)));
  return TRUE;
}

namespace {

// Only values stored by SetProp count; a property Qt or a template set is none of ours.
bool HoldsProp(HWND window, const char* name) {
  return window != nullptr && name != nullptr && *name != '\0' &&
         window->property(name).metaType() == QMetaType::fromType<quintptr>();
}

}  // namespace

void* GetProp(HWND window, const char* name) {
  return HoldsProp(window, name) ? reinterpret_cast<void*>(window->property(name).value<quintptr>()) : nullptr;
}

void* RemoveProp(HWND window, const char* name) {
  if (!HoldsProp(window, name)) return nullptr;
  void* old = GetProp(window, name);
  window->setProperty(name, QVariant());
  return old;
}

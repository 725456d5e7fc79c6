// Arbitrary XML through the UI description loader into widgets of every kind, as a window the
// program opens would be built: then the tree is laid out, painted once and closed.
#include "core/idle.h"
#include "framework/ui_loader/ui_loader.h"
#include "support/toolkit.h"
#include "widgets/base_widgets.h"

namespace {

// No script engine: "on:" properties stay plain properties here (ui_scripts runs them).
const ve_init_hooks_t s_hooks = {.base_widgets_register = base_widgets_register};

void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  check(fuzz_toolkit::start(&s_hooks));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  widget_t* root = ui_loader_load_with_data(NULL, data, (uint32_t)size);
  if (root != NULL && !widget_is_window(root)) {
    widget_layout(root);
    widget_destroy_sync(root);
  }
  fuzz_toolkit::paint();
  fuzz_toolkit::close_all();
  return 0;
}

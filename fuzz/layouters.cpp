// Feeds arbitrary text as the self and children layout descriptors of a small widget tree with
// the built-in layouter kinds, then lays the tree out, writes the descriptors back, clones and
// re-applies them: the descriptors come from UI description files.
#include <string>

#include "framework/layout/layouter_factory.h"
#include "framework/widget/widget.h"

namespace {

const int32_t CHILDREN = 4;

void install_factories() {
  static bool done = false;
  if (done) return;
  done = true;
  self_layouter_factory_set(self_layouter_factory_create());
  self_layouter_register_builtins();
  children_layouter_factory_set(children_layouter_factory_create());
  children_layouter_register_builtins();
}

void write_back_and_clone(widget_t* widget) {
  if (widget->self_layouter != NULL) {
    self_layouter_to_string(widget->self_layouter);
    self_layouter_destroy(self_layouter_clone(widget->self_layouter));
    widget_reset_self_layout(widget);
  }
  if (widget->children_layouter != NULL) {
    children_layouter_to_string(widget->children_layouter);
    children_layouter_is_valid(widget->children_layouter);
    children_layouter_destroy(children_layouter_clone(widget->children_layouter));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_factories();
  std::string text((const char*)data, size);
  const char* t = text.c_str();
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, 640, 480);
  widget_t* box = widget_create(root, widget_base_vt(), 10, 10, 300, 200);
  widget_set_self_layout(box, t);
  widget_set_children_layout(box, t);
  for (int32_t i = 0; i < CHILDREN; i++) {
    widget_t* child = widget_create(box, widget_base_vt(), i, i, 20 + i, 10 + i);
    if (i % 2 == 0) widget_set_self_layout(child, t);
    if (i == 1) widget_set_visible(child, false);
    if (i == 2) widget_set_enable(child, false);
  }
  widget_layout(box);
  write_back_and_clone(box);
  for (int32_t i = 0; i < CHILDREN; i++) write_back_and_clone(widget_get_child(box, i));
  widget_layout(box);
  widget_destroy_sync(root);
  return 0;
}

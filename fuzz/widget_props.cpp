// Feeds arbitrary text where UI descriptions and scripts write text into the widget tree:
// name=value lists, self and children layout descriptors (the descriptor and the older
// one-letter form), event names and key names.
#include <string>

#include "core/idle.h"
#include "core/mem.h"
#include "framework/base/enums.h"
#include "framework/layout/layouter_factory.h"
#include "framework/widget/widget.h"

namespace {

typedef struct _recording_layouter_t {
  self_layouter_t layouter;
  int32_t params;
} recording_layouter_t;

ret_t recording_set_param(self_layouter_t* l, const char*, const value_t*) {
  ((recording_layouter_t*)l)->params++;
  return RET_OK;
}

const char* recording_to_string(self_layouter_t* l) {
  return l->params.str;
}

ret_t recording_destroy(self_layouter_t* l) {
  str_reset(&l->params);
  ve_mem_free(l);
  return RET_OK;
}

const self_layouter_vtable_t s_recording_vtable = {
    .type = "default",
    .to_string = recording_to_string,
    .set_param = recording_set_param,
    .destroy = recording_destroy,
};

self_layouter_t* recording_create(void) {
  recording_layouter_t* l = VE_ZALLOC(recording_layouter_t);
  if (l == NULL) return NULL;
  str_init(&l->layouter.params, 0);
  l->layouter.vt = &s_recording_vtable;
  return &l->layouter;
}

void install_factories() {
  static bool done = false;
  if (done) return;
  done = true;
  self_layouter_factory_set(self_layouter_factory_create());
  // Animators written as "animate:" properties are freed in an idle, as in the program.
  idle_manager_set(idle_manager_create());
  self_layouter_factory_register(self_layouter_factory(), "default", recording_create);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_factories();
  std::string text((const char*)data, size);
  const char* t = text.c_str();
  widget_t* w = widget_create(NULL, widget_base_vt(), 0, 0, 10, 10);
  widget_set_props(w, t);
  widget_set_self_layout(w, t);
  widget_set_children_layout(w, t);
  widget_set_prop_str(w, "exec", t);
  widget_set_prop_str(w, t, t);
  widget_set_text_utf8(w, t);
  event_from_name(t);
  key_code_find_by_name(t);
  widget_destroy_sync(w);
  idle_dispatch();
  return 0;
}

// The input method of devices without a platform text input: it owns the engine and the word
// suggestions and serves the focused edit.
#include "core/mem.h"
#include "framework/input_method/input_method.h"

namespace {

ret_t default_request(input_method_t* im, widget_t* widget) {
  im->widget = widget;
  return RET_OK;
}

ret_t default_destroy(input_method_t* im) {
  emitter_deinit(&im->emitter);
  ve_mem_free(im);
  return RET_OK;
}

}  // namespace

input_method_t* input_method_default_create(void) {
  auto* im = (input_method_t*)ve_mem_calloc(1, sizeof(input_method_t), __func__, __LINE__);
  if (im == NULL) return NULL;
  emitter_init(&im->emitter);
  im->action_button_enable = true;
  im->request = default_request;
  im->destroy = default_destroy;
  return im;
}

// An input method that serves nobody: requests succeed and change nothing.
#include "core/mem.h"
#include "framework/input_method/input_method.h"

namespace {

ret_t null_request(input_method_t*, widget_t*) { return RET_OK; }

ret_t null_destroy(input_method_t* im) {
  emitter_deinit(&im->emitter);
  ve_mem_free(im);
  return RET_OK;
}

}  // namespace

input_method_t* input_method_null_create(void) {
  auto* im = (input_method_t*)ve_mem_calloc(1, sizeof(input_method_t), __func__, __LINE__);
  if (im == NULL) return NULL;
  emitter_init(&im->emitter);
  im->request = null_request;
  im->destroy = null_destroy;
  return im;
}

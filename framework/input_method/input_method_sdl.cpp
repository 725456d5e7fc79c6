// The desktop input method: it only switches the platform's text input on for the served
// widget; the typed text comes back as SDL text-input events through the main loop.
#include <SDL.h>

#include "core/mem.h"
#include "core/rect.h"
#include "framework/input_method/input_method.h"
#include "framework/widget/widget.h"

namespace {

ret_t sdl_request(input_method_t* im, widget_t* widget) {
  im->widget = widget;
  if (widget == NULL) {
    SDL_StopTextInput();
    return RET_OK;
  }
  point_t p = {0, 0};
  widget_to_global(widget, &p);
  // The platform places its composition window by this rectangle.
  SDL_Rect r = {p.x, p.y, widget->w, widget->h};
  SDL_StartTextInput();
  SDL_SetTextInputRect(&r);
  return RET_OK;
}

ret_t sdl_destroy(input_method_t* im) {
  emitter_deinit(&im->emitter);
  ve_mem_free(im);
  return RET_OK;
}

}  // namespace

input_method_t* input_method_sdl_create(void) {
  auto* im = (input_method_t*)ve_mem_calloc(1, sizeof(input_method_t), __func__, __LINE__);
  if (im == NULL) return NULL;
  emitter_init(&im->emitter);
  im->native = true;
  im->request = sdl_request;
  im->destroy = sdl_destroy;
  return im;
}

#pragma once
// A dialog highlighter dims what lies below a dialog: it keeps a snapshot of the screen under
// the dialog and draws it with a translucent black mask in place of the windows below, so that
// they need not be painted again while the dialog is up. Kinds are records of operations.
#include "core/emitter.h"
#include "core/rect.h"
#include "framework/widget/widget.h"
#include "pixels/bitmap.h"

typedef struct _dialog_highlighter_t dialog_highlighter_t;
typedef struct _canvas_t canvas_t;

typedef ret_t (*dialog_highlighter_draw_t)(dialog_highlighter_t* h, float percent);
typedef ret_t (*dialog_highlighter_prepare_t)(dialog_highlighter_t* h, canvas_t* c);
typedef ret_t (*dialog_highlighter_draw_mask_t)(dialog_highlighter_t* h, canvas_t* c,
                                                float percent);
typedef uint8_t (*dialog_highlighter_get_alpha_t)(dialog_highlighter_t* h, float percent);
typedef bool (*dialog_highlighter_is_dynamic_t)(dialog_highlighter_t* h);
typedef ret_t (*dialog_highlighter_destroy_t)(dialog_highlighter_t* h);
typedef ret_t (*dialog_highlighter_set_system_bar_alpha_t)(dialog_highlighter_t* h,
                                                           uint8_t alpha);

typedef struct _dialog_highlighter_vtable_t {
  const char* type;
  const char* desc;
  uint32_t size;
  dialog_highlighter_draw_t draw;
  dialog_highlighter_prepare_t prepare;  // with the canvas the background snapshot is made on
  dialog_highlighter_draw_mask_t draw_mask;
  dialog_highlighter_get_alpha_t get_alpha;
  dialog_highlighter_is_dynamic_t is_dynamic;
  dialog_highlighter_destroy_t destroy;
  dialog_highlighter_set_system_bar_alpha_t set_system_bar_alpha;
} dialog_highlighter_vtable_t;

struct _dialog_highlighter_t {
  emitter_t emitter;  // emits EVT_DESTROY when the highlighter goes
  bitmap_t img;       // the background snapshot, owned
  canvas_t* canvas;   // what draw paints on
  widget_t* dialog;
  rect_t clip_rect;  // the background is clipped to it while the dialog is still opening
  widget_t* win;     // the window whose snapshot is the background
  const dialog_highlighter_vtable_t* klass;
};

dialog_highlighter_t* dialog_highlighter_create(const dialog_highlighter_vtable_t* klass);
// Takes over img's pixels (the record is copied); NULL only drops the current image.
ret_t dialog_highlighter_set_bg(dialog_highlighter_t* h, bitmap_t* img);
ret_t dialog_highlighter_set_win(dialog_highlighter_t* h, widget_t* win);
ret_t dialog_highlighter_set_clip_rect(dialog_highlighter_t* h, const rect_t* r);
ret_t dialog_highlighter_prepare_ex(dialog_highlighter_t* h, canvas_t* c, canvas_t* snapshot);
ret_t dialog_highlighter_prepare(dialog_highlighter_t* h, canvas_t* c);
ret_t dialog_highlighter_draw(dialog_highlighter_t* h, float percent);
ret_t dialog_highlighter_draw_mask(dialog_highlighter_t* h, canvas_t* c, float percent);
uint8_t dialog_highlighter_get_alpha(dialog_highlighter_t* h, float percent);
bool dialog_highlighter_is_dynamic(dialog_highlighter_t* h);
ret_t dialog_highlighter_set_system_bar_alpha(dialog_highlighter_t* h, uint8_t alpha);
ret_t dialog_highlighter_clear_image(dialog_highlighter_t* h);
ret_t dialog_highlighter_destroy(dialog_highlighter_t* h);

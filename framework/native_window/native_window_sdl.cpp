/*
 * SDL backing for platform windows: an SDL window with a renderer, an LCD and canvas drawing
 * through that renderer, and the cursor it shows. native_window_sdl_init starts SDL and can create
 * one shared window, which native_window_create then hands to each widget as a new reference.
 * Without a shared window, each widget gets its own SDL window. The window operations call SDL
 * directly and copy what SDL reports back into nw->rect and nw->ratio. The object table exposes
 * size, position, min_size and title as properties, and on destroy tears down canvas, LCD, cursor,
 * renderer, window and SDL itself.
 */
#include "framework/native_window/native_window_sdl.h"

#include <stdio.h>
#include <stdlib.h>

#include "core/log.h"
#include "core/system_info.h"
#include "framework/widget/widget.h"
#include "graphics/font/font_manager.h"
#include "pixels/bitmap.h"
#include "pixels/lcd.h"
#include "pixels/lcd_sdl.h"

namespace {

// app_type under which windows are created resizable and cursors come from the system set.
const int32_t APP_TYPE_DESKTOP = 2;
const int SDL_START_FAILED_EXIT_CODE = 1;

// Set by native_window_sdl_init when asked for a shared window; cleared by
// native_window_sdl_deinit.
native_window_t* s_shared_window = nullptr;

native_window_sdl_t* sdl_of(native_window_t* nw) { return (native_window_sdl_t*)nw; }

// Gives 0 without global system info, so desktop behaviour is then off.
int32_t app_type(void) {
  system_info_t* info = system_info_get_global();
  return info != nullptr ? info->app_type : 0;
}

struct cursor_name_t {
  const char* name;
  SDL_SystemCursor id;
  bool centred_hotspot;  // a colour cursor of this name points with its centre
};

// Looked up by exact name. The hotspot flag matters only when a colour cursor is built from a
// bitmap.
const cursor_name_t s_cursors[] = {
    {"cursor", SDL_SYSTEM_CURSOR_ARROW, false},
    {"cursor_text", SDL_SYSTEM_CURSOR_IBEAM, true},
    {"cursor_wait", SDL_SYSTEM_CURSOR_WAIT, true},
    {"cursor_cross", SDL_SYSTEM_CURSOR_CROSSHAIR, true},
    {"cursor_size_nwse", SDL_SYSTEM_CURSOR_SIZENWSE, true},
    {"cursor_size_nesw", SDL_SYSTEM_CURSOR_SIZENESW, true},
    {"cursor_size_we", SDL_SYSTEM_CURSOR_SIZEWE, true},
    {"cursor_size_ns", SDL_SYSTEM_CURSOR_SIZENS, true},
    {"cursor_size_all", SDL_SYSTEM_CURSOR_SIZEALL, true},
    {"cursor_no", SDL_SYSTEM_CURSOR_NO, true},
    {"cursor_hand", SDL_SYSTEM_CURSOR_HAND, false},
};

const cursor_name_t* find_cursor(const char* name) {
  if (name == nullptr) return nullptr;
  for (const cursor_name_t& c : s_cursors) {
    if (strcmp(c.name, name) == 0) return &c;
  }
  return nullptr;
}

// nw->rect always takes the new position, but SDL is told only when its position differs.
ret_t sdl_move(native_window_t* nw, int32_t x, int32_t y) {
  native_window_sdl_t* sdl = sdl_of(nw);
  int oldx = 0;
  int oldy = 0;
  nw->rect.x = x;
  nw->rect.y = y;
  SDL_GetWindowPosition(sdl->window, &oldx, &oldy);
  if (oldx != x || oldy != y) SDL_SetWindowPosition(sdl->window, x, y);
  return RET_OK;
}

// ratio is drawable width over window width. When the GL drawable width is not positive, the
// renderer's output size is used instead, and 1 when either width is still not positive. Example:
// an 800-wide window with a 1600-wide drawable gives 2. The result is also written back into
// nw->rect and nw->ratio.
ret_t sdl_get_info(native_window_t* nw, native_window_info_t* info) {
  native_window_sdl_t* sdl = sdl_of(nw);
  int x = 0, y = 0, w = 0, h = 0, fw = 0, fh = 0;
  SDL_GetWindowPosition(sdl->window, &x, &y);
  SDL_GetWindowSize(sdl->window, &w, &h);
  SDL_GL_GetDrawableSize(sdl->window, &fw, &fh);
  if (fw <= 0 && sdl->render != nullptr) SDL_GetRendererOutputSize(sdl->render, &fw, &fh);
  memset(info, 0, sizeof(*info));
  info->x = x;
  info->y = y;
  info->w = w;
  info->h = h;
  info->ratio = w > 0 && fw > 0 ? (float)fw / (float)w : 1.0f;
  nw->rect = rect_init(x, y, w, h);
  nw->ratio = info->ratio;
  return RET_OK;
}

// Only the new angle is used: 90 and 270 swap width and height in nw->rect, and any other value
// keeps them. Example: an 800x600 window turned to 90 gets a 600x800 rect.
ret_t sdl_set_orientation(native_window_t* nw, int32_t old_orientation, int32_t new_orientation) {
  (void)old_orientation;
  native_window_info_t info;
  sdl_get_info(nw, &info);
  bool turned = new_orientation == 90 || new_orientation == 270;
  nw->rect.w = turned ? info.h : info.w;
  nw->rect.h = turned ? info.w : info.h;
  return RET_OK;
}

// nw->rect takes the requested logical size. SDL is asked to change only when that size differs
// from the current one, and then in device pixels. Example: 400x300 at ratio 2 on an 800x600
// window sets 800x600. The LCD is resized to w and h as they stand after that step.
ret_t sdl_resize(native_window_t* nw, int32_t w, int32_t h) {
  native_window_sdl_t* sdl = sdl_of(nw);
  native_window_info_t info;
  sdl_get_info(nw, &info);
  nw->rect.w = w;
  nw->rect.h = h;
  if (w != info.w || h != info.h) {
    // The window is sized in device pixels on a high-density display.
    w = (int32_t)(w * info.ratio);
    h = (int32_t)(h * info.ratio);
    SDL_SetWindowSize(sdl->window, w, h);
  }
  ret_t ret = RET_OK;
  lcd_t* lcd = sdl->has_canvas ? sdl->canvas.lcd : nullptr;
  if (lcd != nullptr && (lcd_get_width(lcd) != w || lcd_get_height(lcd) != h)) {
    ret = lcd_resize(lcd, w, h, 0);
  }
  system_info_t* system_info = system_info_get_global();
  int32_t orientation = system_info != nullptr ? system_info->lcd_orientation : 0;
  // A non-zero global orientation is reapplied after every resize, which also turns nw->rect
  // through sdl_set_orientation.
  if (lcd != nullptr && orientation != 0) {
    lcd_set_orientation(lcd, 0, orientation);
    native_window_set_orientation(nw, 0, orientation);
  }
  return ret;
}

canvas_t* sdl_get_canvas(native_window_t* nw) {
  native_window_sdl_t* sdl = sdl_of(nw);
  return sdl->has_canvas ? &sdl->canvas : nullptr;
}

ret_t sdl_preprocess_event(native_window_t* nw, event_t* e) {
  (void)nw;
  (void)e;
  return RET_OK;
}

ret_t sdl_center(native_window_t* nw) {
  SDL_SetWindowPosition(sdl_of(nw)->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  return RET_OK;
}

ret_t sdl_restore(native_window_t* nw) {
  SDL_RestoreWindow(sdl_of(nw)->window);
  return RET_OK;
}

ret_t sdl_minimize(native_window_t* nw) {
  SDL_MinimizeWindow(sdl_of(nw)->window);
  return RET_OK;
}

ret_t sdl_maximize(native_window_t* nw) {
  SDL_MaximizeWindow(sdl_of(nw)->window);
  return RET_OK;
}

ret_t sdl_show_border(native_window_t* nw, bool show) {
  SDL_SetWindowBordered(sdl_of(nw)->window, show ? SDL_TRUE : SDL_FALSE);
  return RET_OK;
}

ret_t sdl_set_fullscreen(native_window_t* nw, bool fullscreen) {
  // Uses the desktop's resolution rather than switching the display mode.
  SDL_SetWindowFullscreen(sdl_of(nw)->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  return RET_OK;
}

void free_cursor_surface(native_window_sdl_t* sdl) {
  if (sdl->cursor_surface != nullptr) SDL_FreeSurface(sdl->cursor_surface);
  sdl->cursor_surface = nullptr;
}

// Accepts only 32-bit RGBA and BGRA bitmaps, picking the red and blue masks by format; any other
// format fails before the old surface is freed. Known names marked centred point with the middle
// of the image, and everything else with the top-left corner. Example: a 32x32 "cursor_text"
// bitmap gets hotspot 16,16.
ret_t set_color_cursor(native_window_sdl_t* sdl, const cursor_name_t* known, bitmap_t* img) {
  uint32_t rmask = 0, bmask = 0;
  const uint32_t gmask = 0x0000FF00, amask = 0xFF000000;
  if (img->format == BITMAP_FMT_RGBA8888) {
    rmask = 0x000000FF;
    bmask = 0x00FF0000;
  } else if (img->format == BITMAP_FMT_BGRA8888) {
    rmask = 0x00FF0000;
    bmask = 0x000000FF;
  } else {
    return RET_FAIL;
  }
  free_cursor_surface(sdl);
  uint8_t* pixels = bitmap_lock_buffer_for_read(img);
  return_value_if_fail(pixels != nullptr, RET_BAD_PARAMS);
  sdl->cursor_surface = SDL_CreateRGBSurfaceFrom(pixels, img->w, img->h, 32, img->w * 4, rmask,
                                                 gmask, bmask, amask);
  bitmap_unlock_buffer(img);
  return_value_if_fail(sdl->cursor_surface != nullptr, RET_OOM);
  bool centred = known != nullptr && known->centred_hotspot;
  sdl->cursor = SDL_CreateColorCursor(sdl->cursor_surface, centred ? img->w / 2 : 0,
                                      centred ? img->h / 2 : 0);
  SDL_SetCursor(sdl->cursor);
  return RET_OK;
}

// Any previous cursor is freed first. Desktop apps ignore `img` and need a name from the table for
// a system cursor. Other apps need `img`, and the name only chooses the hotspot.
ret_t sdl_set_cursor(native_window_t* nw, const char* name, bitmap_t* img) {
  native_window_sdl_t* sdl = sdl_of(nw);
  if (sdl->cursor != nullptr) SDL_FreeCursor(sdl->cursor);
  sdl->cursor = nullptr;
  const cursor_name_t* known = find_cursor(name);
  if (app_type() == APP_TYPE_DESKTOP) {
    return_value_if_fail(known != nullptr, RET_FAIL);
    sdl->cursor = SDL_CreateSystemCursor(known->id);
    SDL_SetCursor(sdl->cursor);
    return RET_OK;
  }
  return_value_if_fail(img != nullptr, RET_FAIL);
  return set_color_cursor(sdl, known, img);
}

const native_window_vtable_t s_sdl_vtable = {
    .type = "native_window_sdl",
    .move = sdl_move,
    .resize = sdl_resize,
    .get_info = sdl_get_info,
    .get_canvas = sdl_get_canvas,
    .preprocess_event = sdl_preprocess_event,
    .center = sdl_center,
    .restore = sdl_restore,
    .minimize = sdl_minimize,
    .maximize = sdl_maximize,
    .show_border = sdl_show_border,
    .set_fullscreen = sdl_set_fullscreen,
    .set_cursor = sdl_set_cursor,
    .set_orientation = sdl_set_orientation,
};

// Releases the canvas before its LCD and the renderer before its window. SDL_Quit comes last, once
// every SDL object is gone.
ret_t sdl_on_destroy(ve_object_t* obj) {
  native_window_sdl_t* sdl = (native_window_sdl_t*)obj;
  log_debug("Close native window.\n");
  if (sdl->has_canvas) {
    lcd_t* lcd = sdl->canvas.lcd;
    canvas_deinit(&sdl->canvas);
    if (lcd != nullptr) lcd_destroy(lcd);
    sdl->has_canvas = false;
  }
  if (sdl->cursor != nullptr) SDL_FreeCursor(sdl->cursor);
  free_cursor_surface(sdl);
  if (sdl->render != nullptr) SDL_DestroyRenderer(sdl->render);
  if (sdl->window != nullptr) SDL_DestroyWindow(sdl->window);
  sdl->render = nullptr;
  sdl->window = nullptr;
  SDL_Quit();
  return RET_OK;
}

// Both names refresh the geometry from SDL and return a pointer to nw->rect. Callers read position
// and size from that one rectangle, and the pointer lives as long as the window.
ret_t sdl_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  native_window_t* nw = NATIVE_WINDOW(obj);
  if (strcmp(name, "size") == 0 || strcmp(name, "position") == 0) {
    native_window_info_t info;
    sdl_get_info(nw, &info);
    value_set_pointer(v, &nw->rect);
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

// "size" and "min_size" expect a rect_t pointer and read only its width and height.
ret_t sdl_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  native_window_t* nw = NATIVE_WINDOW(obj);
  native_window_sdl_t* sdl = sdl_of(nw);
  if (strcmp(name, "size") == 0) {
    const rect_t* r = (const rect_t*)value_pointer(v);
    return_value_if_fail(r != nullptr, RET_BAD_PARAMS);
    return sdl_resize(nw, r->w, r->h);
  }
  if (strcmp(name, "position") == 0) {
    // A point and a rectangle both start with x and y.
    const point_t* p = (const point_t*)value_pointer(v);
    return_value_if_fail(p != nullptr, RET_BAD_PARAMS);
    return sdl_move(nw, p->x, p->y);
  }
  if (strcmp(name, "min_size") == 0) {
    // The user cannot drag the window smaller; a window that is smaller grows to it.
    const rect_t* r = (const rect_t*)value_pointer(v);
    return_value_if_fail(r != nullptr, RET_BAD_PARAMS);
    SDL_SetWindowMinimumSize(sdl->window, r->w, r->h);
    return RET_OK;
  }
  if (strcmp(name, "title") == 0) {
    const char* title = value_str(v);
    SDL_SetWindowTitle(sdl->window, title != nullptr ? title : "");
    // A null title reaches SDL as an empty string, while the app name receives the value as given.
    system_info_set_app_name(system_info_get_global(), title);
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

ret_t sdl_exec(ve_object_t* obj, const char* name, const char* args) {
  (void)obj;
  (void)name;
  (void)args;
  return RET_NOT_FOUND;
}

const object_vtable_t s_sdl_object_vtable = {
    .type = "native_window_sdl",
    .desc = "native_window_sdl",
    .size = sizeof(native_window_sdl_t),
    .on_destroy = sdl_on_destroy,
    .compare = nullptr,
    .get_prop = sdl_get_prop,
    .set_prop = sdl_set_prop,
    .remove_prop = nullptr,
    .foreach_prop = nullptr,
    .can_exec = nullptr,
    .exec = sdl_exec,
    .clone = nullptr,
};

// Prefers an accelerated renderer synced to the display and falls back to a software one.
SDL_Renderer* create_renderer(SDL_Window* window) {
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  return r != nullptr ? r : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

// Desktop apps always get a resizable window. If the window or its renderer cannot be made, the
// object is released and null returned. The size SDL reports replaces w and h. If the LCD or
// canvas fails, the window has no canvas: get_canvas returns null and begin_frame fails.
native_window_t* native_window_create_internal(const char* title, uint32_t flags, int32_t x,
                                               int32_t y, uint32_t w, uint32_t h) {
  native_window_sdl_t* sdl = (native_window_sdl_t*)ve_object_create(&s_sdl_object_vtable);
  return_value_if_fail(sdl != nullptr, nullptr);
  native_window_t* nw = &sdl->native_window;
  if (app_type() == APP_TYPE_DESKTOP) flags |= SDL_WINDOW_RESIZABLE;
  sdl->window = SDL_CreateWindow(title != nullptr ? title : "", x, y, (int)w, (int)h, flags);
  if (sdl->window != nullptr) sdl->render = create_renderer(sdl->window);
  if (sdl->window == nullptr || sdl->render == nullptr) {
    log_warn("Failed to create the SDL window: %s\n", SDL_GetError());
    ve_object_unref(VE_OBJECT(sdl));
    return nullptr;
  }
  nw->handle = sdl->window;
  nw->vt = &s_sdl_vtable;
  native_window_info_t info;
  if (native_window_get_info(nw, &info) == RET_OK) {
    w = (uint32_t)info.w;
    h = (uint32_t)info.h;
  }
  nw->rect = rect_init(x, y, (int32_t)w, (int32_t)h);
  lcd_t* lcd = lcd_sdl_create(sdl->render);
  if (lcd != nullptr && canvas_init(&sdl->canvas, lcd, font_manager()) != nullptr) {
    sdl->has_canvas = true;
  } else if (lcd != nullptr) {
    lcd_destroy(lcd);
  }
  return nw;
}

namespace {

// A program without its window cannot do anything: say why and fail loudly.
[[noreturn]] void start_failed(const char* why) {
  fprintf(stderr, "Failed to initialize SDL: %s\n", why);
  fflush(stderr);
  SDL_Quit();  // a driver that did start holds system connections until then
  exit(SDL_START_FAILED_EXIT_CODE);
}

// When no display opens, SDL starts its invisible off-screen driver without a word unless that
// driver was asked for; the program would then run with no window at all.
bool fell_back_to_offscreen(void) {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return driver != nullptr && SDL_strcmp(driver, "offscreen") == 0 &&
         (asked == nullptr || SDL_strcasecmp(asked, "offscreen") != 0);
}

// Read when the video layer starts, so set before every start.
void set_video_hints(void) { SDL_SetHint("SDL_VIDEO_ALLOW_SCREENSAVER", "1"); }

}  // namespace

ret_t native_window_sdl_screen_usable_bounds(rect_t* out) {
  return_value_if_fail(out != nullptr, RET_BAD_PARAMS);
  // Starts the video subsystem only when it is not running, and stops it again afterwards, so a
  // running SDL is left as it was.
  bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
  if (started_here) {
    set_video_hints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return RET_FAIL;
  }
  SDL_Rect r;
  // An undefined position puts a new window on the first display.
  bool known = !fell_back_to_offscreen() && SDL_GetDisplayUsableBounds(0, &r) == 0;
  if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!known) return RET_FAIL;
  *out = rect_init(r.x, r.y, r.w, r.h);
  return RET_OK;
}

ret_t native_window_sdl_init(bool shared, uint32_t w, uint32_t h) {
  set_video_hints();
  // Either failure ends the process rather than returning an error.
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) start_failed(SDL_GetError());
  if (fell_back_to_offscreen()) start_failed("no display could be opened");
  // Text-input events stay off until something starts text input again.
  SDL_StopTextInput();
  if (shared) {
    system_info_t* info = system_info_get_global();
    const char* title = info != nullptr ? info->app_name : nullptr;
    s_shared_window = native_window_create_internal(title, 0, SDL_WINDOWPOS_UNDEFINED,
                                                    SDL_WINDOWPOS_UNDEFINED, w, h);
    return_value_if_fail(s_shared_window != nullptr, RET_FAIL);
    s_shared_window->shared = 1;
  }
  // Lets platform window-manager messages through, so dispatch_one can forward them as system
  // events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return RET_OK;
}

ret_t native_window_sdl_deinit(void) {
  native_window_t* nw = s_shared_window;
  // Cleared before the release, so native_window_sdl_get_shared returns null from here on.
  s_shared_window = nullptr;
  if (nw != nullptr) {
    free_cursor_surface(sdl_of(nw));
    ve_object_unref(VE_OBJECT(nw));
  }
  return RET_OK;
}

native_window_t* native_window_sdl_get_shared(void) { return s_shared_window; }

lcd_t* native_window_sdl_get_lcd(native_window_t* nw) {
  canvas_t* c = native_window_get_canvas(nw);
  return c != nullptr ? c->lcd : nullptr;
}

// With a shared window, every widget receives a new reference to it. Otherwise a new window is
// made at the widget's position and size, titled with its text cut to a 128-byte buffer. Either
// way the window is stored as the widget's "native_window" property, which on_native_resize reads
// from the window manager.
native_window_t* native_window_create(widget_t* widget) {
  return_value_if_fail(widget != nullptr, nullptr);
  native_window_t* nw = nullptr;
  if (s_shared_window != nullptr) {
    nw = NATIVE_WINDOW(ve_object_ref(VE_OBJECT(s_shared_window)));
  } else {
    char title[128] = {0};
    widget_get_text_utf8(widget, title, sizeof(title));
    nw = native_window_create_internal(title, 0, widget->x, widget->y, (uint32_t)widget->w,
                                       (uint32_t)widget->h);
  }
  if (nw != nullptr) widget_set_prop_pointer(widget, "native_window", nw);
  return nw;
}

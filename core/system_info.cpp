/*
 * Keeps one process-wide system_info object that answers property queries about the screen,
 * orientation, application and locale. It also locates the application's root folder by probing
 * candidate folders for an "assets" subfolder, and turns points and rectangles between screen and
 * rotated-frame coordinates. system_info_init creates the object on the first call; later calls
 * only refresh the app type, name and root. Property reads reach system_info_get_prop through the
 * vtable. Language and country come from a reader installed with system_info_set_locale_reader,
 * and system_info_visit_alternatives tries comma-separated names in turn.
 */
#include "core/system_info.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/path.h"
#include "core/str.h"
#include "core/text_form.h"
#include "core/utils.h"
#include "core/value.h"

namespace {

// Set only by system_info_init and cleared by system_info_deinit; system_info_fix_font_name reads
// it.
system_info_t* s_system_info = nullptr;
const char* const DEFAULT_APP_NAME = "Velk Simulator";

// Only app_root is freed here, because app_name and default_font hold the pointers callers passed
// in.
ret_t system_info_on_destroy(ve_object_t* obj) {
  system_info_t* info = (system_info_t*)obj;
  VE_FREE(info->app_root);
  info->app_root = nullptr;
  return RET_OK;
}

system_info_locale_reader_t s_locale_reader = NULL;

// Without an installed reader both language and country read as null; country true asks the reader
// for the country.
const char* read_locale(bool country) { return s_locale_reader != NULL ? s_locale_reader(country) : NULL; }

// At 90 and 270 the panel lies sideways, so its width and height trade places.
bool is_turned(int32_t orientation) { return orientation == 90 || orientation == 270; }

ret_t system_info_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  system_info_t* info = (system_info_t*)obj;
  if (strcmp(name, "lcd_w") == 0) {
    value_set_int32(v, (int32_t)info->lcd_w);
  } else if (strcmp(name, "lcd_h") == 0) {
    value_set_int32(v, (int32_t)info->lcd_h);
  } else if (strcmp(name, "lcd_type") == 0) {
    value_set_int32(v, (int32_t)info->lcd_type);
  } else if (strcmp(name, "lcd_orientation") == 0) {
    value_set_int32(v, info->lcd_orientation);
  } else if (strcmp(name, "device_orientation") == 0) {
    // Example: an 800x480 panel at orientation 90 gives w 480 and h 800, so it reports "portrait".
    bool turned = is_turned(info->lcd_orientation);
    uint32_t w = turned ? info->lcd_h : info->lcd_w;
    uint32_t h = turned ? info->lcd_w : info->lcd_h;
    value_set_str(v, w < h ? "portrait" : "landscape");
  } else if (strcmp(name, "device_pixel_ratio") == 0) {
    value_set_int32(v, (int32_t)info->device_pixel_ratio);
  } else if (strcmp(name, "app_type") == 0) {
    value_set_int32(v, info->app_type);
  } else if (strcmp(name, "app_name") == 0) {
    value_set_str(v, info->app_name);
  } else if (strcmp(name, "app_root") == 0) {
    value_set_str(v, info->app_root);
  } else if (strcmp(name, "language") == 0) {
    value_set_str(v, read_locale(false));
  } else if (strcmp(name, "country") == 0) {
    value_set_str(v, read_locale(true));
  } else {
    // Not OK, so that callers take the property as missing.
    value_set_int32(v, 0);
    // The value is still set to integer 0 before the not-OK answer.
    return RET_FOUND;
  }
  return RET_OK;
}

const object_vtable_t s_system_info_vtable = {
    .type = "system_info",
    .desc = "system_info",
    .size = sizeof(system_info_t),
    .on_destroy = system_info_on_destroy,
    .compare = nullptr,
    .get_prop = system_info_get_prop,
    .set_prop = nullptr,
    .remove_prop = nullptr,
    .foreach_prop = nullptr,
    .can_exec = nullptr,
    .exec = nullptr,
    .clone = nullptr,
};

// A path that cannot be built counts as having no assets.
bool has_assets(const char* folder) {
  char path[PATH_BUF_SIZE];
  return path_build(path, sizeof(path), folder, "assets", nullptr) == RET_OK && path_exist(path);
}

// Cuts the path at its last separator, leaving the folder that holds it.
void cut_last_component(char* path) {
  // The later of the two separators wins, so "a/b\\c" becomes "a/b"; a path with neither stays
  // whole.
  char* slash = strrchr(path, '/');
  char* backslash = strrchr(path, '\\');
  char* cut = slash > backslash ? slash : backslash;
  if (cut != nullptr) *cut = '\0';
}

const char* last_component(const char* path) {
  const char* slash = strrchr(path, '/');
  const char* backslash = strrchr(path, '\\');
  const char* cut = slash > backslash ? slash : backslash;
  // With no separator the whole path is the last component.
  return cut != nullptr ? cut + 1 : path;
}

ret_t take_root(system_info_t* info, const char* root) {
  // Always answers OK, so every search step can return it directly as success.
  info->app_root = ve_str_copy(info->app_root, root);
  log_debug("app_root=%s\n", root);
  return RET_OK;
}

// Qualifies folder/sub, for example "res" or "demos", when that folder holds assets.
ret_t try_sub_folder(system_info_t* info, const char* folder, const char* sub) {
  char path[PATH_BUF_SIZE];
  return_value_if_fail(path_build(path, sizeof(path), folder, sub, nullptr) == RET_OK, RET_FAIL);
  log_debug("try set app_root:%s\n", path);
  return has_assets(path) ? take_root(info, path) : RET_FAIL;
}

// A folder named "bin" stands for its parent unless the rule is off.
ret_t try_candidate(system_info_t* info, const char* folder, bool bin_rule) {
  char candidate[PATH_BUF_SIZE];
  log_debug("try %s\n", folder);
  ve_strncpy(candidate, folder, sizeof(candidate) - 1);
  // Example: a cwd of "/work/app/bin" is tried as "/work/app".
  if (bin_rule && strcmp(last_component(candidate), "bin") == 0) cut_last_component(candidate);
  if (has_assets(candidate)) return take_root(info, candidate);
  if (try_sub_folder(info, candidate, "res") == RET_OK) return RET_OK;
  return try_sub_folder(info, candidate, "demos");
}

// Tries, in order: the given root or "./", that root joined to the executable's folder, the cwd,
// the executable's folder, and the cwd's parent. The last three also try their res and demos
// subfolders. When every candidate fails, app_root becomes an empty string.
ret_t find_app_root(system_info_t* info, const char* app_root) {
  const char* root = app_root != nullptr ? app_root : "./";
  if (has_assets(root)) return take_root(info, root);

  char exe_folder[PATH_BUF_SIZE] = {0};
  bool have_exe = path_exe(exe_folder) == RET_OK;
  // path_exe yields the executable's path; cutting its last component leaves the folder.
  if (have_exe) cut_last_component(exe_folder);
  // An absolute root was already tested as it stands, so only a relative one is joined.
  if (!path_is_abs(root) && have_exe) {
    char joined[PATH_BUF_SIZE];
    if (path_build(joined, sizeof(joined), exe_folder, root, nullptr) == RET_OK &&
        has_assets(joined)) {
      return take_root(info, joined);
    }
  }

  char cwd[PATH_BUF_SIZE] = {0};
  bool have_cwd = path_cwd(cwd) == RET_OK;
  if (have_cwd && try_candidate(info, cwd, true) == RET_OK) return RET_OK;
  if (have_exe && try_candidate(info, exe_folder, true) == RET_OK) return RET_OK;
  if (have_cwd) {
    // For the parent of the cwd the bin rule is off, so the parent is tried as it is.
    cut_last_component(cwd);
    if (try_candidate(info, cwd, false) == RET_OK) return RET_OK;
  }

  info->app_root = ve_str_copy(info->app_root, "");
  log_debug("Not found valid assets folder!\n");
  return RET_FAIL;
}

// Turns a pixel clockwise inside a w by h grid. Example: at 90 with w 800 and h 480, (0,0) goes to
// (479,0). Orientations other than 90, 180 and 270 leave the point unchanged.
template <typename T>
ret_t point_rotate_cw(T* x, T* y, int32_t orientation, int32_t w, int32_t h) {
  return_value_if_fail(x != nullptr && y != nullptr, RET_BAD_PARAMS);
  T px = *x;
  T py = *y;
  switch (orientation) {
    case 90: *x = h - 1 - py; *y = px; break;
    case 180: *x = w - 1 - px; *y = h - 1 - py; break;
    case 270: *x = py; *y = w - 1 - px; break;
    default: break;
  }
  return RET_OK;
}

// Turning back by a quarter is turning on by three quarters.
template <typename T>
ret_t point_rotate_ccw(T* x, T* y, int32_t orientation, int32_t w, int32_t h) {
  // 0 and 180 are their own reverse, so they pass through unchanged.
  int32_t forward = orientation == 90 ? 270 : orientation == 270 ? 90 : orientation;
  return point_rotate_cw(x, y, forward, w, h);
}

template <typename R, typename P>
R rect_between(P p1, P p2) {
  // Both corners are inclusive: (2,3) to (5,4) gives width 4 and height 2.
  return R{p1.x, p1.y, p2.x - p1.x + 1, p2.y - p1.y + 1};
}

// The overloads let rect_rotate clip integer and float rectangles with the matching routine.
rect_t fix_rect(rect_t* r, int32_t w, int32_t h) { return rect_fix(r, w, h); }
rectf_t fix_rect(rectf_t* r, int32_t w, int32_t h) { return rectf_fix(r, w, h); }

// Both corners of the clipped rectangle are turned like single pixels, so an edge pixel of
// the screen lands on an edge pixel of the frame.
template <typename R, typename P>
R rect_rotate(const R* r, int32_t orientation, int32_t w, int32_t h) {
  if (r == nullptr) return R{0, 0, 0, 0};
  if (orientation == 0) return *r;
  R c = *r;
  // Clipping to w by h first keeps both corners inside the grid that the point rotation assumes.
  c = fix_rect(&c, w, h);
  P first{c.x, c.y};
  P second{c.x + c.w - 1, c.y + c.h - 1};
  point_rotate_ccw(&first.x, &first.y, orientation, w, h);
  point_rotate_ccw(&second.x, &second.y, orientation, w, h);
  // After turning, different corners hold the smallest x and y. At 180 the second corner becomes
  // the top-left, and at 90 and 270 x and y are taken from opposite corners.
  switch (orientation) {
    case 90: return rect_between<R>(P{first.x, second.y}, P{second.x, first.y});
    case 180: return rect_between<R>(second, first);
    case 270: return rect_between<R>(P{second.x, first.y}, P{first.x, second.y});
    default: return rect_between<R>(first, second);
  }
}

}  // namespace

ret_t system_info_set_app_info(system_info_t* info, int32_t app_type, const char* app_name,
                               const char* app_root) {
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  info->app_type = app_type;
  // A root that is not found leaves app_root empty, and the call still answers OK.
  find_app_root(info, app_root);  // a root that is not found is not the caller's failure
  system_info_set_app_name(info, app_name);
  return RET_OK;
}

ret_t system_info_init(int32_t app_type, const char* app_name, const char* app_root) {
  // Only the first call sets these defaults and the default font; later calls keep any values set
  // since.
  if (s_system_info == nullptr) {
    system_info_t* info = (system_info_t*)ve_object_create(&s_system_info_vtable);
    return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
    info->device_pixel_ratio = 1.0f;
    info->font_scale = 1.0f;
    info->keyboard_type = 1;
    s_system_info = info;
    system_info_set_app_info(info, app_type, app_name, app_root);
    // The first call's result is the result of setting the default font.
    return system_info_set_default_font(info, "default");
  }
  return system_info_set_app_info(s_system_info, app_type, app_name, app_root);
}

ret_t system_info_deinit(void) {
  // Deinit without an earlier init answers RET_BAD_PARAMS.
  return_value_if_fail(s_system_info != nullptr, RET_BAD_PARAMS);
  ve_object_unref(&s_system_info->object);
  s_system_info = nullptr;
  return RET_OK;
}

system_info_t* system_info_get_global(void) { return s_system_info; }

// The generated setters store the value with no range check; only a null info is refused.
#define SYSTEM_INFO_SETTER(name, type, field)               \
  ret_t system_info_set_##name(system_info_t* info, type v) { \
    return_value_if_fail(info != nullptr, RET_BAD_PARAMS);    \
    info->field = v;                                          \
    return RET_OK;                                            \
  }

SYSTEM_INFO_SETTER(lcd_w, uint32_t, lcd_w)
SYSTEM_INFO_SETTER(lcd_h, uint32_t, lcd_h)
SYSTEM_INFO_SETTER(lcd_type, uint32_t, lcd_type)
SYSTEM_INFO_SETTER(device_pixel_ratio, float, device_pixel_ratio)
SYSTEM_INFO_SETTER(lcd_orientation, int32_t, lcd_orientation)
SYSTEM_INFO_SETTER(keyboard_type, int32_t, keyboard_type)

ret_t system_info_set_font_scale(system_info_t* info, float font_scale) {
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  // Scales outside 0.5 to 2.0 inclusive are refused, and the old scale is kept.
  return_value_if_fail(font_scale >= 0.5f && font_scale <= 2.0f, RET_BAD_PARAMS);
  info->font_scale = font_scale;
  return RET_OK;
}

ret_t system_info_set_default_font(system_info_t* info, const char* default_font) {
  return_value_if_fail(info != nullptr && default_font != nullptr, RET_BAD_PARAMS);
  // The pointer itself is stored, so the caller's string must outlive its use as the default font.
  info->default_font = default_font;
  return RET_OK;
}

ret_t system_info_set_app_name(system_info_t* info, const char* app_name) {
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  // A null name falls back to DEFAULT_APP_NAME.
  info->app_name = app_name != nullptr ? app_name : DEFAULT_APP_NAME;
  return RET_OK;
}

const char* system_info_fix_font_name(const char* name) {
  // A null or empty name becomes the global default font once the global exists. Before init, the
  // name is returned as given.
  if ((name != nullptr && *name != '\0') || s_system_info == nullptr) return name;
  return s_system_info->default_font;
}

// The result is true only when the orientation crosses between upright (0, 180) and sideways (90,
// 270). Example: 0 to 90 swaps, while 90 to 270 does not.
bool lcd_orientation_swaps_wh(int32_t old_orientation, int32_t new_orientation) {
  bool new_upright = new_orientation == 0 || new_orientation == 180;
  if (old_orientation == 0 || old_orientation == 180) {
    return new_orientation == 90 || new_orientation == 270;
  }
  return new_upright;
}

ret_t lcd_orientation_point_rotate_cw(int32_t* x, int32_t* y, int32_t orientation, int32_t w,
                                      int32_t h) {
  return point_rotate_cw(x, y, orientation, w, h);
}

ret_t lcd_orientation_pointf_rotate_cw(float* x, float* y, int32_t orientation, int32_t w,
                                       int32_t h) {
  return point_rotate_cw(x, y, orientation, w, h);
}

ret_t lcd_orientation_point_rotate_ccw(int32_t* x, int32_t* y, int32_t orientation, int32_t w,
                                       int32_t h) {
  return point_rotate_ccw(x, y, orientation, w, h);
}

ret_t lcd_orientation_pointf_rotate_ccw(float* x, float* y, int32_t orientation, int32_t w,
                                        int32_t h) {
  return point_rotate_ccw(x, y, orientation, w, h);
}

rect_t rect_from_corners(point_t p1, point_t p2) { return rect_between<rect_t>(p1, p2); }

rectf_t rectf_from_corners(pointf_t p1, pointf_t p2) { return rect_between<rectf_t>(p1, p2); }

rectf_t lcd_orientation_rect_rotate(const rectf_t* r, int32_t orientation, int32_t w, int32_t h) {
  return rect_rotate<rectf_t, pointf_t>(r, orientation, w, h);
}

rect_t lcd_orientation_rect_rotate_int(const rect_t* r, int32_t orientation, int32_t w,
                                       int32_t h) {
  return rect_rotate<rect_t, point_t>(r, orientation, w, h);
}

namespace {

// The schemes are matched anywhere in the name, not only at its start.
bool is_url(const char* name) {
  return strstr(name, "file://") != nullptr || strstr(name, "http://") != nullptr ||
         strstr(name, "https://") != nullptr;
}

ret_t visit_one(system_info_t* info, const char* name, system_info_visit_t visit, void* ctx) {
  // URLs and names without '$' are visited unchanged, with no expansion.
  if (is_url(name) || strchr(name, '$') == nullptr) return visit(ctx, name);
  str_t expanded;
  str_init(&expanded, 64);
  bool ok = str_expand_vars(&expanded, name, VE_OBJECT(info)) == RET_OK;
  // When expansion fails, the raw name is visited instead.
  ret_t ret = visit(ctx, ok ? expanded.str : name);
  str_reset(&expanded);
  return ret;
}

}  // namespace

// Visits each comma-separated item in order and stops at the first visit that answers RET_OK. The
// result is the last visit's answer. The copy lets commas be cut to terminators without touching
// text.
ret_t system_info_visit_alternatives(system_info_t* info, const char* text,
                                     system_info_visit_t visit, void* ctx) {
  return_value_if_fail(text != nullptr && visit != nullptr, RET_BAD_PARAMS);
  char* copy = ve_strdup(text);
  return_value_if_fail(copy != nullptr, RET_BAD_PARAMS);
  ret_t ret = RET_FAIL;
  char* item = copy;
  while (item != nullptr) {
    char* comma = strchr(item, ',');
    if (comma != nullptr) *comma = '\0';
    ret = visit_one(info, item, visit, ctx);
    if (ret == RET_OK) break;
    item = comma != nullptr ? comma + 1 : nullptr;
  }
  VE_FREE(copy);
  return ret;
}

ret_t system_info_set_locale_reader(system_info_locale_reader_t reader) {
  // Passing NULL removes the reader, so language and country read as null again.
  s_locale_reader = reader;
  return RET_OK;
}

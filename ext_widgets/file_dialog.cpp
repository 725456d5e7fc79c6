// The file choosing functions over the toolkit's chooser windows.
#include "ext_widgets/file_dialog.h"

#include <climits>
#include <cstring>

#include "core/log.h"
#include "core/mem.h"
#include "core/path.h"
#include "core/str.h"
#include "core/system_info.h"
#include "core/utils.h"
#include "ext_widgets/file_browser/file_chooser.h"

namespace {

// Compared with the global system info's app_type to choose the system dialog contract over the
// chooser's.
const int32_t APP_TYPE_DESKTOP = 2;
// Initial capacity handed to str_init for every result text.
const uint32_t RESULT_CAPACITY = 261;

// Selects the chooser call that run_chooser makes; CHOOSE_FOLDER also skips setting the filter.
enum choice_kind_t { CHOOSE_OPEN, CHOOSE_SAVE, CHOOSE_FOLDER };

// Filled by on_chooser_done: done tells run_chooser the window reported before the choose call
// returned, aborted tells a cancel from a choice, and result holds the joined folder and file
// name.
struct choice_t {
  str_t result;
  bool done;
  bool aborted;
};

// out must hold PATH_MAX bytes; a given folder is normalised into it and NULL gives the current
// folder. A failure here makes run_chooser stop before any chooser is created.
ret_t init_dir_of(const char* init_dir, char* out) {
  if (init_dir != NULL) return path_normalize(init_dir, out, PATH_MAX);
  return path_cwd(out);
}

// Runs on the chooser's done event. done and aborted are recorded first so that a cancel still
// ends the wait; if path_build fails, result keeps its empty start.
ret_t on_chooser_done(void* ctx, event_t* e) {
  choice_t* choice = (choice_t*)ctx;
  file_chooser_t* chooser = file_chooser_cast(e->target);
  choice->done = true;
  choice->aborted = file_chooser_is_aborted(chooser);
  if (choice->aborted) return RET_OK;
  // Copied now: the chooser frees itself right after its done event.
  char path[PATH_MAX];
  if (path_build(path, sizeof(path), file_chooser_get_dir(chooser),
                 file_chooser_get_filename(chooser), NULL) == RET_OK) {
    str_set(&choice->result, path);
  }
  return RET_OK;
}

// Runs a chooser; FAIL when its window could not be opened or does not wait for the choice.
ret_t run_chooser(choice_kind_t kind, const char* filters, const char* init_dir,
                  choice_t* choice) {
  char dir[PATH_MAX];
  if (init_dir_of(init_dir, dir) != RET_OK) return RET_FAIL;
  file_chooser_t* chooser = file_chooser_create();
  return_value_if_fail(chooser != NULL, RET_OOM);
  // The subscription comes before the choose call because a dialog window reports its outcome
  // inside that call, and a later subscription would miss it.
  uint32_t id = emitter_on(&chooser->emitter, EVT_DONE, on_chooser_done, choice);
  file_chooser_set_init_dir(chooser, dir);
  if (kind != CHOOSE_FOLDER) file_chooser_set_filter(chooser, filters);
  ret_t ret = kind == CHOOSE_OPEN   ? file_chooser_choose_file_for_open(chooser)
              : kind == CHOOSE_SAVE ? file_chooser_choose_file_for_save(chooser)
                                    : file_chooser_choose_folder(chooser);
  // The window was not opened, so the chooser is freed here.
  if (ret != RET_OK) {
    file_chooser_destroy(chooser);
    return RET_FAIL;
  }
  if (!choice->done) {
    // A window that is not a dialog returned at once: the choice would come after this frame
    // is gone, so the chooser stays with its window and stops reporting here.
    emitter_off(&chooser->emitter, id);
    return RET_FAIL;
  }
  return RET_OK;
}

char* choose_by_chooser(choice_kind_t kind, const char* filters, const char* init_dir) {
  // Value-initialising clears done and aborted before the chooser can report.
  choice_t choice = {};
  str_init(&choice.result, RESULT_CAPACITY);
  // On failure the result text is released and NULL is returned; on success the caller owns
  // result.str, which stays empty after a cancel because on_chooser_done sets nothing then.
  if (run_chooser(kind, filters, init_dir, &choice) != RET_OK) {
    str_reset(&choice.result);
    return NULL;
  }
  return choice.result.str;  // empty after a cancel
}

// The contract of a system dialog: a path, or NULL after a cancel (logged) or an error.
char* choose_on_desktop(choice_kind_t kind, const char* filters, const char* init_dir) {
  choice_t choice = {};
  str_init(&choice.result, RESULT_CAPACITY);
  // Unlike choose_by_chooser, a cancel here also frees the text and gives NULL.
  ret_t ret = run_chooser(kind, filters, init_dir, &choice);
  if (ret == RET_OK && !choice.aborted) {
    log_debug("%s\n", choice.result.str);
    return choice.result.str;
  }
  if (ret == RET_OK) {
    log_debug("%s\n", "User pressed cancel.");
  } else {
    log_warn("Error: %s\n", "the chooser window could not be opened or does not wait");
  }
  str_reset(&choice.result);
  return NULL;
}

// A missing global system info counts as not desktop, so the chooser contract applies.
bool on_desktop(void) {
  system_info_t* info = system_info_get_global();
  return info != NULL && info->app_type == APP_TYPE_DESKTOP;
}

char* choose(choice_kind_t kind, const char* filters, const char* init_dir) {
  return on_desktop() ? choose_on_desktop(kind, filters, init_dir)
                      : choose_by_chooser(kind, filters, init_dir);
}

}  // namespace

darray_t* file_dialog_choose_files(const char* filters, const char* init_dir) {
  // One chooser pass yields at most one path, so the array holds one entry; outside desktop a
  // cancel arrives as one empty text.
  char* path = choose(CHOOSE_OPEN, filters, init_dir);
  if (path == NULL) return NULL;
  // ve_free_destroy is given as the element destructor, so the array takes over the path once it
  // is pushed; if creating the array fails, the path is freed here instead.
  darray_t* paths = darray_create(1, ve_free_destroy, NULL);
  if (paths == NULL) {
    ve_mem_free(path);
    return NULL;
  }
  if (on_desktop()) log_debug("Path %i: %s\n", 0, path);
  darray_push(paths, path);
  return paths;
}

char* file_dialog_choose_file(const char* filters, const char* init_dir) {
  return choose(CHOOSE_OPEN, filters, init_dir);
}

char* file_dialog_choose_folder(const char* init_dir) {
  return choose(CHOOSE_FOLDER, NULL, init_dir);
}

char* file_dialog_choose_file_for_save(const char* filters, const char* init_dir) {
  return choose(CHOOSE_SAVE, filters, init_dir);
}

// Leading and trailing dots and commas are trimmed, and each inner dot becomes a comma:
// "..bmp.tga." trims to "bmp.tga" (n = 7) and gives "bmp,tga", which needs a size of at least 8
// for the terminator. A run that is too long returns RET_FAIL and leaves out empty; NULL filters
// give an empty out.
ret_t file_dialog_convert_filters(const char* filters, char* out, uint32_t size) {
  return_value_if_fail(out != NULL && size > 0, RET_BAD_PARAMS);
  out[0] = '\0';
  if (filters == NULL) return RET_OK;
  const char* start = filters;
  const char* end = filters + strlen(filters);
  while (start < end && (*start == '.' || *start == ',')) start++;
  while (end > start && (end[-1] == '.' || end[-1] == ',')) end--;
  uint32_t n = (uint32_t)(end - start);
  return_value_if_fail(n < size, RET_FAIL);
  for (uint32_t i = 0; i < n; i++) out[i] = start[i] == '.' ? ',' : start[i];
  out[n] = '\0';
  return RET_OK;
}

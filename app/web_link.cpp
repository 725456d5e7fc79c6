// Web pages through xdg-open, started by posix_spawnp and reaped by a UI timer; an opener that
// cannot start or fails within its first seconds is told to the user in the status strip.
#include "app/web_link.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "app/status_strip.h"
#include "core/log.h"
#include "core/timer.h"
#include "io/conf_json.h"
#include "io/resources/assets_manager.h"

extern char** environ;

namespace {

const char* const OPENER = "xdg-open";
const char* const DEFAULT_SCHEME = "https://";

// How often the UI thread looks whether the opener has ended.
const uint32_t OPENER_CHECK_MS = 100;
const char* const FAILURE_TEXT = "无法打开浏览器，请访问：";

// One opener watched by a UI timer, owned by that timer.
struct opener_watch_t {
  pid_t pid;
  uint64_t started_ms;  // on the UI timers' clock
  std::string url;
  bool reaped = false;
  bool handed_over = false;  // to a thread that waits for it
  bool no_thread = false;    // the system gave none for it
};

// The address stays long enough on screen to be read and typed into a browser by hand.
void report_failure(const std::string& url) {
  system_bar_bottom_set_hide_delay(WEB_LINK_FAILURE_SHOW_MS);
  system_bar_bottom_show_error_utf8((FAILURE_TEXT + url).c_str());
  system_bar_bottom_reset_hide_delay();
}

// An opener outlasting its watch is left to a thread of its own, which waits for it so that no
// zombie is left while the UI thread never blocks. Its outcome is no longer told. False when the
// system gives no thread: the caller reaps it another way, or leaves it to the system.
bool reap_in_background(pid_t pid) {
  try {
    std::thread([pid] {
      while (waitpid(pid, NULL, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  } catch (const std::system_error& e) {
    log_warn("no thread to reap %s: %s\n", OPENER, e.what());
    return false;
  }
}

// Reaps the opener when it has ended; true then, with its exit status. A child that cannot be
// waited for any more counts as ended, with the status left as it was.
bool reap_if_ended(opener_watch_t* watch, int* status) {
  pid_t got = 0;
  while ((got = waitpid(watch->pid, status, WNOHANG)) < 0 && errno == EINTR) {
  }
  watch->reaped = got != 0;
  return watch->reaped;
}

// A non-zero exit is a failure (no browser, no handler for the address). Once the watch is over
// and no thread could be had, this timer goes on only to reap the opener, telling nothing.
ret_t on_opener_check(const timer_info_t* timer) {
  opener_watch_t* watch = (opener_watch_t*)timer->ctx;
  int status = 0;
  if (reap_if_ended(watch, &status)) {
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok && !watch->no_thread) report_failure(watch->url);
    return RET_REMOVE;
  }
  if (timer->now - watch->started_ms < WEB_LINK_OPENER_WATCH_MS) return RET_REPEAT;
  if (!watch->no_thread) {
    watch->handed_over = reap_in_background(watch->pid);
    watch->no_thread = !watch->handed_over;
  }
  return watch->handed_over ? RET_REMOVE : RET_REPEAT;
}

// Runs however the timer ends, the toolkit's shutdown included: an opener no thread could be
// made for then is left to the system, which takes it when the program ends.
ret_t on_opener_check_destroy(void* data) {
  opener_watch_t* watch = (opener_watch_t*)((timer_info_t*)data)->ctx;
  if (!watch->reaped && !watch->handed_over) reap_in_background(watch->pid);
  delete watch;
  return RET_OK;
}

// The UI thread looks at the opener from its own timer, so nothing is handed to a main loop
// that may be gone by the time a slow opener ends.
void watch_opener(pid_t pid, const char* url) {
  if (timer_manager() == NULL) {
    reap_in_background(pid);
    return;
  }
  opener_watch_t* watch =
      new opener_watch_t{.pid = pid, .started_ms = timer_manager()->get_time(), .url = url};
  uint32_t id = timer_add(on_opener_check, watch, OPENER_CHECK_MS);
  if (id == 0) {
    delete watch;
    reap_in_background(pid);
    return;
  }
  timer_set_on_destroy(id, on_opener_check_destroy, NULL);
}

}  // namespace

ret_t web_link_make_url(const char* address, str_t* url) {
  return_value_if_fail(address != NULL && url != NULL, RET_BAD_PARAMS);
  str_clear(url);
  if (strstr(address, "://") == NULL) str_append(url, DEFAULT_SCHEME);
  return str_append(url, address);
}

ret_t web_link_find(const uint8_t* data, uint32_t size, const char* key, str_t* address) {
  return_value_if_fail(data != NULL && key != NULL && address != NULL, RET_BAD_PARAMS);
  conf_doc_t* doc = conf_doc_load_json((const char*)data, (int32_t)size);
  return_value_if_fail(doc != NULL, RET_OOM);
  ret_t ret = RET_NOT_FOUND;
  conf_node_t* node = doc->root != NULL ? conf_node_find_child(doc->root, key) : NULL;
  value_t v;
  if (node != NULL && conf_node_get_value(node, &v) == RET_OK && v.type == VALUE_TYPE_STRING &&
      value_str(&v) != NULL) {
    ret = str_set(address, value_str(&v));
  }
  conf_doc_destroy(doc);
  return ret;
}

ret_t web_link_open(const char* address) {
  if (address == NULL || address[0] == '\0') return RET_OK;
  str_t url;
  str_init(&url, 64);
  ret_t ret = web_link_make_url(address, &url);
  if (ret == RET_OK) {
    char* argv[] = {(char*)OPENER, url.str, NULL};
    pid_t pid = 0;
    int err = posix_spawnp(&pid, OPENER, NULL, NULL, argv, environ);
    if (err == 0) {
      watch_opener(pid, url.str);
    } else {
      log_warn("cannot start %s: %s\n", OPENER, strerror(err));
      report_failure(url.str);
      ret = RET_FAIL;
    }
  }
  str_reset(&url);
  return ret;
}

ret_t web_link_open_by_key(const char* key) {
  return_value_if_fail(key != NULL, RET_BAD_PARAMS);
  asset_info_t* links = assets_manager_ref(assets_manager(), ASSET_TYPE_DATA, WEB_LINKS_ASSET);
  if (links == NULL) {
    log_warn("no asset %s\n", WEB_LINKS_ASSET);
    return RET_NOT_FOUND;
  }
  str_t address;
  str_init(&address, 64);
  ret_t ret = web_link_find(links->data, links->size, key, &address);
  assets_manager_unref(assets_manager(), links);
  if (ret == RET_OK) ret = web_link_open(address.str);
  str_reset(&address);
  return ret;
}

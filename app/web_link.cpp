// Web pages through xdg-open, started by posix_spawnp and reaped by a waiting thread; an opener
// that cannot start or reports a failure is told to the user in the status strip.
#include "app/web_link.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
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

enum opener_state_t { OPENER_RUNNING, OPENER_DONE, OPENER_FAILED };

// Shared by the reaping thread, which may outlive the toolkit, and the UI timer that reports.
struct opener_watch_t {
  std::atomic<int> state{OPENER_RUNNING};
  std::string url;
};
using opener_watch_ref_t = std::shared_ptr<opener_watch_t>;

// The address stays long enough on screen to be read and typed into a browser by hand.
void report_failure(const std::string& url) {
  system_bar_bottom_set_hide_delay(WEB_LINK_FAILURE_SHOW_MS);
  system_bar_bottom_show_error_utf8((FAILURE_TEXT + url).c_str());
  system_bar_bottom_reset_hide_delay();
}

ret_t on_opener_check(const timer_info_t* timer) {
  opener_watch_t* watch = ((opener_watch_ref_t*)timer->ctx)->get();
  int state = watch->state.load();
  if (state == OPENER_RUNNING) return RET_REPEAT;
  if (state == OPENER_FAILED) report_failure(watch->url);
  return RET_REMOVE;
}

ret_t on_opener_check_destroy(void* data) {
  delete (opener_watch_ref_t*)((timer_info_t*)data)->ctx;
  return RET_OK;
}

// The UI thread learns the opener's outcome from its own timer, so nothing is handed to a
// main loop that may be gone by the time a slow opener ends.
void watch_on_ui_thread(const opener_watch_ref_t& watch) {
  if (timer_manager() == NULL) return;
  opener_watch_ref_t* ref = new opener_watch_ref_t(watch);
  uint32_t id = timer_add(on_opener_check, ref, OPENER_CHECK_MS);
  if (id == 0) {
    delete ref;
    return;
  }
  timer_set_on_destroy(id, on_opener_check_destroy, NULL);
}

// The opener may run as long as the browser it starts; a thread of its own waits for it so
// that no zombie is left and the UI thread never blocks. A non-zero exit is a failure (no
// browser, no handler for the address).
void reap_in_background(pid_t pid, const opener_watch_ref_t& watch) {
  std::thread([pid, watch] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    watch->state.store(ok ? OPENER_DONE : OPENER_FAILED);
  }).detach();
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
      opener_watch_ref_t watch = std::make_shared<opener_watch_t>();
      watch->url = url.str;
      watch_on_ui_thread(watch);
      reap_in_background(pid, watch);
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

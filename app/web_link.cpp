// Web pages through xdg-open, started by posix_spawnp and reaped by a waiting thread.
#include "app/web_link.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "core/log.h"
#include "io/conf_json.h"
#include "io/resources/assets_manager.h"

extern char** environ;

namespace {

const char* const OPENER = "xdg-open";
const char* const DEFAULT_SCHEME = "https://";

// The opener may run as long as the browser it starts; a thread of its own waits for it so
// that no zombie is left and the UI thread never blocks.
void reap_in_background(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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
      reap_in_background(pid);
    } else {
      log_warn("cannot start %s: %s\n", OPENER, strerror(err));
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

// Saved focus paths: identity numbers for widgets, the path text, and focusing along a path.
#include "widgets/focus_path.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "framework/events/events.h"
#include "framework/input/widget_input.h"

namespace {

const char PATH_SEPARATOR = '/';

/* Saved focus paths name widgets by a number of their own. An address would do while the
   widget lives, but a later widget may take the same address, and a clone copies whatever a
   widget carries as a property: a number handed out here and dropped when its widget is
   destroyed names exactly one live widget. */
std::unordered_map<widget_t*, uint32_t> s_identities;
uint32_t s_next_identity = 1;

ret_t forget_identity(void*, event_t* e) {
  s_identities.erase(WIDGET(e->target));
  return RET_REMOVE;
}

uint32_t identity_of(widget_t* widget) {
  auto it = s_identities.find(widget);
  if (it != s_identities.end()) return it->second;
  if (widget_on(widget, EVT_DESTROY, forget_identity, nullptr) == 0) return 0;
  uint32_t id = s_next_identity++;
  if (s_next_identity == 0) s_next_identity = 1;  // 0 stays "no identity"
  s_identities[widget] = id;
  return id;
}

bool has_identity(widget_t* widget, uint32_t id) {
  auto it = s_identities.find(widget);
  return it != s_identities.end() && it->second == id;
}

}  // namespace

ret_t focus_path_build(widget_t* container, widget_t* target, str_t* path) {
  return_value_if_fail(path != nullptr, RET_BAD_PARAMS);
  str_clear(path);
  for (widget_t* iter = target; iter != nullptr && iter != container; iter = iter->parent) {
    char part[16];
    snprintf(part, sizeof(part), "%u%c", identity_of(iter), PATH_SEPARATOR);
    str_insert(path, 0, part);
  }
  return RET_OK;
}

widget_t* focus_path_resolve(widget_t* container, const char* path) {
  widget_t* iter = container;
  const char* p = path != nullptr ? path : "";
  while (*p != '\0') {
    char* end = nullptr;
    unsigned long id = strtoul(p, &end, 10);
    if (end == p || *end != PATH_SEPARATOR) break;
    widget_t* next = nullptr;
    for (int32_t i = 0; i < widget_count_children(iter) && next == nullptr; i++) {
      widget_t* child = widget_get_child(iter, i);
      if (has_identity(child, (uint32_t)id)) next = child;
    }
    if (next == nullptr) break;
    iter = next;
    p = end + 1;
  }
  return iter;
}

ret_t focus_path_focus(widget_t* target) {
  return_value_if_fail(target != nullptr, RET_BAD_PARAMS);
  for (widget_t* iter = target; iter->parent != nullptr; iter = iter->parent) {
    widget_t* parent = iter->parent;
    if (parent->key_target == iter) break;
    if (parent->key_target != nullptr) widget_set_focused_internal(parent->key_target, false);
    parent->key_target = iter;
  }
  return widget_set_focused(target, true);
}

widget_t* focus_path_default_child(widget_t* page) {
  const char* name = widget_get_prop_str(page, "default_focused_child", nullptr);
  if (name == nullptr || *name == '\0') return nullptr;
  widget_t* found = widget_lookup(page, name, true);
  return found != nullptr ? found : widget_lookup_by_type(page, name, true);
}

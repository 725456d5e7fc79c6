// The shared buttons of the brief and configuration tabs, the tab lock, and the records'
// lifetime.
#include "app/page_records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/status_strip.h"
#include "core/darray.h"
#include "core/mem.h"
#include "core/utils.h"
#include "framework/events/events.h"
#include "io/resources/locale_info.h"
#include "module_link/serial_communicator.h"
#include "widgets/edit.h"

// Each name is combined with widget-name suffixes, for example "qel7mb" + "_tab_button_group".
const char* const app_model_names[APP_MODEL_COUNT] = {"qel7mb",  "qel5ka",  "vor1313", "vor3535",
                                                      "vor3939", "vor3737", "vor2323"};

namespace {

// Initial capacity of the darray; the seven groups fit without growing it.
const uint32_t TAB_GROUPS_CAPACITY = 10;
const char* const BRIEF_TAB = "brief_tab_button";
const char* const CONFIG_TAB = "config_tab_button";
const char* const TEST_TAB = "test_tab_button";
const char* const CALIBRATION_TAB = "calibration_tab_button";

// Remembers which record a button's click was subscribed with, so the subscription can be removed
// by context at quit.
struct click_binding_t {
  widget_t* button;
  void* record;
};

// Every record from page_record_alloc, freed together by page_records_free_all.
std::vector<void*> s_records;
std::vector<click_binding_t> s_bindings;
darray_t s_groups;  // of widget_t*, not owned
// Guards s_groups, which may be deinitialised only after darray_init has run.
bool s_groups_ready = false;

widget_t* group_tab(widget_t* group, const char* tab) {
  return widget_lookup(group, tab, true);
}

void enable_tab(widget_t* group, const char* tab, bool enable) {
  widget_t* button = group_tab(group, tab);
  if (button != NULL) widget_set_enable(button, enable);
}

void groups_forget(void) {
  if (s_groups_ready) darray_deinit(&s_groups);
  s_groups_ready = false;
}

// Room for a number's text with every digit a double can show.
const uint32_t NUMBER_TEXT_SIZE = 128;
const char* const INVALID_FIELD_TEXT = "Invalid field value";
// The edit's own state for a value it refuses; the theme draws it red.
const char* const INVALID_EDIT_STATE = "error";

// Puts value in place of the first token in text (translations carry tokens, not formats).
std::string replace_token(std::string text, const char* token, const std::string& value) {
  size_t at = text.find(token);
  if (at != std::string::npos) text.replace(at, strlen(token), value);
  return text;
}

// %g keeps six significant digits, for example 0.5 gives "0.5" and 100000000 gives "1e+08".
std::string number_text(double x) {
  char text[NUMBER_TEXT_SIZE];
  ve_snprintf(text, sizeof(text), "%g", x);
  return text;
}

// Example: a name translating to "Channel {n} gain" with channel 2 becomes "Channel 2 gain". That
// name and the edit's min and max then fill the tokens of the translated invalid-field text, which
// the status strip shows as an error.
void show_invalid_field(const config_edit_field_t& field) {
  locale_info_t* locale = locale_info();
  std::string name = replace_token(locale_info_tr(locale, field.name), "{n}",
                                   std::to_string(field.channel));
  edit_t* edit = EDIT(field.edit);
  std::string text = locale_info_tr(locale, INVALID_FIELD_TEXT);
  text = replace_token(text, "{field}", name);
  text = replace_token(text, "{min}", number_text(edit->min));
  text = replace_token(text, "{max}", number_text(edit->max));
  system_bar_bottom_show_error_utf8(text.c_str());
}

// ctx is NULL as subscribed, so the edit is taken from the event's target.
ret_t on_watched_edit_blur(void* ctx, event_t* e) {
  (void)ctx;
  config_edit_show_invalid(WIDGET(e->target));
  return RET_OK;
}

}  // namespace

// Examples: "12.5" gives true and 12.5; "", "12abc" and "inf" give false. The '.' decimal point
// relies on the C numeric locale set at start-up.
bool config_edit_number(widget_t* edit, double* value) {
  char text[NUMBER_TEXT_SIZE] = {0};
  if (edit == NULL || widget_get_text_utf8(edit, text, sizeof(text)) != RET_OK) return false;
  char* end = NULL;
  double x = strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(x)) return false;
  if (value != NULL) *value = x;
  return true;
}

bool config_edit_is_valid(widget_t* edit) {
  edit_t* e = EDIT(edit);
  double x = 0;
  // Text that is not a finite number is invalid even for a text edit.
  if (e == NULL || !config_edit_number(edit, &x)) return false;
  // The limits of a text edit are lengths, not values.
  if (!edit_is_number_type(e->input_type) || e->min == e->max) return true;
  // Inclusive range: with min 0 and max 10, both 0 and 10 pass and 10.5 fails.
  return e->min <= x && x <= e->max;
}

// All fields are checked, not only up to the first failure, so every invalid edit gets marked.
// Only the first one is named in the status strip. NULL edits are skipped as absent.
bool config_edits_check(const config_edit_field_t* fields, uint32_t count) {
  const config_edit_field_t* first_invalid = NULL;
  for (uint32_t i = 0; i < count; i++) {
    if (fields[i].edit == NULL || config_edit_is_valid(fields[i].edit)) continue;
    config_edit_show_invalid(fields[i].edit);
    if (first_invalid == NULL) first_invalid = &fields[i];
  }
  if (first_invalid == NULL) return true;
  show_invalid_field(*first_invalid);
  return false;
}

// A valid edit keeps its current state; this only ever sets the error state.
ret_t config_edit_show_invalid(widget_t* edit) {
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  if (config_edit_is_valid(edit)) return RET_OK;
  return widget_set_state(edit, INVALID_EDIT_STATE);
}

ret_t config_edit_watch(widget_t* edit) {
  if (edit == NULL) return RET_OK;
  // Handlers of the edit's own emitter run after the edit's blur handling, whose status refresh
  // would otherwise undo the mark.
  widget_on(edit, EVT_BLUR, on_watched_edit_blur, NULL);
  return RET_OK;
}

// The port check comes first, so an apply with the port closed stores and sends nothing.
ret_t config_page_on_apply_click(void* ctx, event_t*) {
  config_page_t* page = (config_page_t*)ctx;
  if (!serial_communicator_is_open()) {
    system_bar_bottom_show_error(u"串口配置：串口未打开");
    return RET_FAIL;
  }
  if (page != NULL && page->apply != NULL) page->apply(page);
  return RET_OK;
}

ret_t config_page_on_reset_click(void* ctx, event_t*) {
  config_page_t* page = (config_page_t*)ctx;
  if (page != NULL && page->reset != NULL) page->reset(page);
  return RET_OK;
}

// Calling this again drops the earlier list first. A group missing from the window is skipped, so
// the list can be shorter than seven.
ret_t tab_button_groups_init(widget_t* main_window) {
  groups_forget();
  darray_init(&s_groups, TAB_GROUPS_CAPACITY, NULL, NULL);
  s_groups_ready = true;
  for (const char* model : app_model_names) {
    char name[APP_WIDGET_NAME_SIZE];
    ve_snprintf(name, sizeof(name), "%s_tab_button_group", model);
    widget_t* group = widget_lookup(main_window, name, true);
    if (group != NULL) darray_push(&s_groups, group);
  }
  return RET_OK;
}

// Groups are matched by their "name" property against "<model>_tab_button_group". Before
// tab_button_groups_init this does nothing.
ret_t tab_button_groups_lock(const char* model) {
  return_value_if_fail(model != NULL, RET_BAD_PARAMS);
  if (!s_groups_ready) return RET_OK;
  char own[APP_WIDGET_NAME_SIZE];
  ve_snprintf(own, sizeof(own), "%s_tab_button_group", model);
  for (uint32_t i = 0; i < s_groups.size; i++) {
    widget_t* group = (widget_t*)darray_get(&s_groups, i);
    const char* name = widget_get_prop_str(group, "name", "");
    if (strcmp(name, own) == 0) {
      enable_tab(group, TEST_TAB, true);
    } else {
      widget_t* brief = group_tab(group, BRIEF_TAB);
      // Setting the brief tab's value selects it in each other group.
      if (brief != NULL) widget_set_prop_bool(brief, "value", true);
      enable_tab(group, TEST_TAB, false);
    }
    enable_tab(group, CONFIG_TAB, false);
    enable_tab(group, CALIBRATION_TAB, false);
  }
  return RET_OK;
}

// Enables all four tabs of each collected group. It does not restore which tab was selected before
// the lock.
ret_t tab_button_groups_unlock(void) {
  if (!s_groups_ready) return RET_OK;
  for (uint32_t i = 0; i < s_groups.size; i++) {
    widget_t* group = (widget_t*)darray_get(&s_groups, i);
    for (const char* tab : {BRIEF_TAB, CONFIG_TAB, TEST_TAB, CALIBRATION_TAB}) {
      enable_tab(group, tab, true);
    }
  }
  return RET_OK;
}

// Zero-filled, so any pointer the factory or init does not set stays NULL.
void* page_record_alloc(uint32_t size) {
  void* record = ve_mem_calloc(1, size, __func__, __LINE__);
  return_value_if_fail(record != NULL, NULL);
  s_records.push_back(record);
  return record;
}

// A NULL button gives RET_OK with no binding remembered, so nothing needs undoing for it at quit.
ret_t page_record_on_click(void* record, widget_t* button, event_handler_t handler) {
  if (button == NULL) return RET_OK;
  return_value_if_fail(handler != NULL, RET_BAD_PARAMS);
  widget_on(button, EVT_CLICK, handler, record);
  s_bindings.push_back({button, record});
  return RET_OK;
}

ret_t page_records_free_all(void) {
  // Unsubscribed first, so no click can reach a record after it is freed below.
  for (const click_binding_t& b : s_bindings) widget_off_by_ctx(b.button, b.record);
  s_bindings.clear();
  for (void* record : s_records) ve_mem_free(record);
  s_records.clear();
  s_records.shrink_to_fit();
  s_bindings.shrink_to_fit();
  // The group widgets belong to the window tree; only the array is released.
  groups_forget();
  return RET_OK;
}

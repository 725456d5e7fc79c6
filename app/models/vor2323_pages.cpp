// vor2323 pages: see vor2323_pages.h.
#include "app/models/vor2323_pages.h"

#include "app/status_strip.h"
#include "app/web_link.h"
#include "core/utils.h"
#include "module_link/serial_communicator.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor2323_config.h"
#include "widgets/check_button.h"

// Captions ch0_text to ch6_text and series s0 to s6 are the ones relabeled at wave init.
static const int32_t VOR2323_CHANNELS = 7;
// apply announces the work model and the sampling frequency.
static const int32_t VOR2323_APPLY_REPLIES = 2;

ret_t vor2323_brief_page_init(brief_page_t* page, widget_t* main_window) {
  (void)page;
  (void)main_window;
  return RET_OK;
}

ret_t vor2323_information_link_open(brief_page_t* page, event_t* e) {
  (void)page;
  (void)e;
  return web_link_open_by_key("vor2323");
}

// Each stored setting is itself the name of the button to check; a name that matches no widget
// checks nothing.
static void check_named(widget_t* main_window, const char* name) {
  widget_t* button = widget_lookup(main_window, name, true);
  if (button != NULL) check_button_set_value(button, true);
}

ret_t vor2323_config_page_init(config_page_t* page, widget_t* main_window) {
  vor2323_config_page_t* p = (vor2323_config_page_t*)page;
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  vor2323_config_t* config = vor2323_config_get();
  // These are the columns that hold those buttons, and apply scans them again.
  p->work_model_col = widget_lookup(main_window, "work_model_col", true);
  p->sampling_frequency_col = widget_lookup(main_window, "sampling_frequency_col", true);
  check_named(main_window, config->work_model.str);
  check_named(main_window, config->sampling_frequency.str);
  return RET_OK;
}

// The name of the first checked child; the setting stays as it is when none is checked.
static void store_checked_name(widget_t* col, str_t* setting) {
  int32_t n = widget_count_children(col);
  for (int32_t i = 0; i < n; i++) {
    widget_t* child = widget_get_child(col, i);
    if (widget_get_prop_bool(child, "value", false)) {
      str_set(setting, child->name);
      return;
    }
  }
}

ret_t vor2323_config_page_apply(config_page_t* page) {
  vor2323_config_page_t* p = (vor2323_config_page_t*)page;
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  vor2323_config_t* config = vor2323_config_get();
  // The checked button's name becomes the setting, and that same string is what is sent below;
  // with nothing checked, the previous value is sent again.
  store_checked_name(p->work_model_col, &config->work_model);
  store_checked_name(p->sampling_frequency_col, &config->sampling_frequency);
  vor2323_config_save();
  system_bar_bottom_show_waiting_info(u"正在配置");
  // The two awaited replies are announced before the two commands go out.
  serial_communicator_add_wait_cmds(VOR2323_APPLY_REPLIES);
  vor2323_communicator_set_work_model(config->work_model.str);
  vor2323_communicator_set_sampling_frequency(config->sampling_frequency.str);
  return RET_OK;
}

// Channels 1 to 3 measure current and 5 to 7 voltage; channel 4 follows the work model, and
// keeps its axis under a work model the module does not know.
static void caption_set(widget_t* caption, widget_t* series, int32_t channel,
                        const char* work_model) {
  const char* suffix = NULL;
  const char* axis = NULL;
  // Channel 2 gives CH2 with the current suffix on axis y0; channel 4 under voltage_model gives
  // CH4 with the voltage suffix on y1; channel 4 under any other model gives a bare CH4.
  if (channel <= 3) {
    suffix = "(电流)";
    axis = "y0";
  } else if (channel >= 5) {
    suffix = "(电压)";
    axis = "y1";
  } else if (ve_strcmp(work_model, "electric_model") == 0) {
    suffix = "(电流)";
    axis = "y0";
  } else if (ve_strcmp(work_model, "voltage_model") == 0) {
    suffix = "(电压)";
    axis = "y1";
  }
  char text[64];
  ve_snprintf(text, sizeof(text), "CH%d%s", channel, suffix != NULL ? suffix : "");
  widget_set_text_utf8(caption, text);
  if (axis != NULL) widget_set_prop_str(series, "value_axis", axis);
}

// Caption i and series i under the chart's parent; both must exist.
static void channel_caption_update(wave_page_t* page, int32_t i) {
  // Widget names count from 0 while captions count from 1: i = 3 looks up ch3_text and s3 and
  // labels CH4.
  widget_t* parent = page->chart != NULL ? page->chart->parent : NULL;
  if (parent == NULL) return;
  char name[32];
  ve_snprintf(name, sizeof(name), "ch%d_text", i);
  widget_t* caption = widget_lookup(parent, name, true);
  ve_snprintf(name, sizeof(name), "s%d", i);
  widget_t* series = widget_lookup(parent, name, true);
  if (caption != NULL && series != NULL) {
    caption_set(caption, series, i + 1, vor2323_config_get()->work_model.str);
  }
}

ret_t vor2323_wave_page_init(wave_page_t* page, widget_t* main_window) {
  (void)main_window;
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  page->y_margin = 5.0f;
  // Every caption is set once at init from the stored work model.
  for (int32_t i = 0; i < VOR2323_CHANNELS; i++) channel_caption_update(page, i);
  return RET_OK;
}

ret_t vor2323_wave_page_start(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  // The enables come from the page's own settings, not from vor2323_config_get.
  vor2323_communicator_get_channel_multi_data(model_config_get_channel_enables(page->settings));
  // Only CH4 depends on the work model, which an apply may have changed since init; the other
  // captions are fixed.
  channel_caption_update(page, 3);
  return RET_OK;
}

// The shared pages of the two-channel alarm modules: configuration tab, indicator lights and
// threshold lines; every model-specific step goes through the model's table.
#include "app/models/alarm_pages.h"

#include <cmath>

#include "app/status_strip.h"
#include "chart/axis.h"
#include "core/utils.h"
#include "core/wcs.h"
#include "framework/events/events.h"
#include "framework/widget/widget_resources.h"
#include "module_link/serial_communicator.h"
#include "widgets/combo_box.h"

namespace {

// apply announces the slave address, the rate and the alarm mode, then each channel's thresholds.
const int32_t ALARM_APPLY_SETTINGS = 3;
// Room for a widget name built from a model name and a suffix, or a model name and "_page".
const int32_t NAME_SIZE = 64;
// The animator is created paused on each light and is later started and stopped by its name,
// blink.
const char* const BLINK_ANIMATOR =
    "opacity(name=blink, from=0, to=255, duration=500, yoyo_times=0, auto_start=false)";
// Gray is the reset state and the no-alarm state in interrupt mode; red marks an alarm in either
// mode; blue is the no-alarm state in comparison mode.
const char* const LIGHT_GRAY = "gray_indicate_light";
const char* const LIGHT_RED = "red_indicate_light";
const char* const LIGHT_BLUE = "blue_indicate_light";

// apply compares the combos' texts against these, so they must match the combo options exactly.
const wchar16_t* const RATE_10HZ = u"10Hz";
const wchar16_t* const RATE_40HZ = u"40Hz";
const wchar16_t* const MODE_INTERRUPT = u"中断模式";
const wchar16_t* const MODE_COMPARISON = u"比较模式";
const wchar16_t* const POLAR_POSITIVE = u"正";
const wchar16_t* const POLAR_NEGATIVE = u"负";

alarm_config_page_t* alarm_page(config_page_t* page) { return (alarm_config_page_t*)page; }

// For example, name "qel7mb" and suffix "_module_addr_combo" look up "qel7mb_module_addr_combo"
// anywhere in the window.
widget_t* lookup_prefixed(const alarm_page_model_t* m, widget_t* main_window, const char* suffix) {
  char name[NAME_SIZE];
  ve_snprintf(name, sizeof(name), "%s%s", m->name, suffix);
  return widget_lookup(main_window, name, true);
}

// Four decimals: 30 shows as "30.0000".
void set_edit_number(widget_t* edit, float value) {
  char text[64];
  ve_snprintf(text, sizeof(text), "%.4f", value);
  widget_set_text_utf8(edit, text);
}

float edit_number(widget_t* edit) { return (float)ve_watof(widget_get_text(edit)); }

bool text_is(widget_t* widget, const wchar16_t* text) {
  return wcs_cmp(widget_get_text(widget), text) == 0;
}

void show_light(widget_t* light, const char* icon) { widget_set_style_str(light, "normal:icon", icon); }

}  // namespace

ret_t alarm_config_page_init(const alarm_page_model_t* m, config_page_t* page,
                             widget_t* main_window) {
  alarm_config_page_t* p = alarm_page(page);
  return_value_if_fail(p != NULL && main_window != NULL, RET_BAD_PARAMS);
  alarm_config_t* config = m->config_get();
  // Channels are addressed by their number, 1 and 2, in the enables array.
  uint8_t* enables = model_config_get_channel_enables(&config->head);

  p->module_addr_combo = lookup_prefixed(m, main_window, "_module_addr_combo");
  p->sample_rate_combo = lookup_prefixed(m, main_window, "_sample_rate_combo");
  p->enable_ch1_check = lookup_prefixed(m, main_window, "_enable_ch1_check_btn");
  p->enable_ch2_check = lookup_prefixed(m, main_window, "_enable_ch2_check_btn");
  p->alert_mode_combo = lookup_prefixed(m, main_window, "_alert_mode_combo");
  p->alert_polar_combo = lookup_prefixed(m, main_window, "_alert_polar_combo");
  p->trigger_times_combo = lookup_prefixed(m, main_window, "_trigger_times_combo");
  p->alert_temp_up_edit = lookup_prefixed(m, main_window, "_alert_temp_up_edit");
  p->alert_temp_down_edit = lookup_prefixed(m, main_window, "_alert_temp_down_edit");

  widget_set_text_utf8(p->module_addr_combo, config->module_addr.str);
  // Only the address "0x48" selects the first option; any other stored address selects the second,
  // while the text still shows the stored address.
  combo_box_set_selected_index(p->module_addr_combo, str_eq(&config->module_addr, "0x48") ? 0 : 1);

  // Any stored rate but 10 Hz shows as 40 Hz, so the next apply stores and sends 40 Hz.
  widget_set_text(p->sample_rate_combo, RATE_40HZ);
  bool rate_10 = config->sample_rate == 10;
  widget_set_text(p->sample_rate_combo, rate_10 ? RATE_10HZ : RATE_40HZ);
  combo_box_set_selected_index(p->sample_rate_combo, rate_10 ? 0 : 1);

  widget_set_prop_bool(p->enable_ch1_check, "value", enables[1] != 0);
  widget_set_prop_bool(p->enable_ch2_check, "value", enables[2] != 0);

  // An alert mode of 0 is interrupt mode; any other value shows as comparison mode.
  bool interrupt = config->alert_mode == 0;
  widget_set_text(p->alert_mode_combo, interrupt ? MODE_INTERRUPT : MODE_COMPARISON);
  combo_box_set_selected_index(p->alert_mode_combo, interrupt ? 0 : 1);

  bool positive = config->alert_polar != 0;
  widget_set_text(p->alert_polar_combo, positive ? POLAR_POSITIVE : POLAR_NEGATIVE);
  combo_box_set_selected_index(p->alert_polar_combo, positive ? 0 : 1);

  // The options are 1, 2, 4, 6: halving the count gives their index (3 lands on 2's).
  widget_set_prop_int(p->trigger_times_combo, "text", config->trigger_times);
  // Index from the count: 6 gives 3, 4 gives 2, 1 gives 0.
  combo_box_set_selected_index(p->trigger_times_combo, config->trigger_times / 2);

  set_edit_number(p->alert_temp_up_edit, config->alert_temperature_up);
  set_edit_number(p->alert_temp_down_edit, config->alert_temperature_down);
  widget_on(p->alert_temp_up_edit, EVT_VALUE_CHANGED, alarm_alert_temp_edit_on_changed, p);
  widget_on(p->alert_temp_down_edit, EVT_VALUE_CHANGED, alarm_alert_temp_edit_on_changed, p);
  config_edit_watch(p->alert_temp_up_edit);
  config_edit_watch(p->alert_temp_down_edit);
  return RET_OK;
}

// Both edits go through config_edits_check; a false result makes apply return without touching the
// stored configuration.
bool alarm_thresholds_check(widget_t* up_edit, widget_t* down_edit) {
  const config_edit_field_t fields[] = {{up_edit, "Upper alarm threshold", 0},
                                        {down_edit, "Lower alarm threshold", 0}};
  return config_edits_check(fields, ARRAY_SIZE(fields));
}

ret_t alarm_alert_temp_edit_on_changed(void* ctx, event_t* e) {
  (void)ctx;
  widget_t* edit = WIDGET(e->target);
  // The rewrite changes the text once; the value-changed event it raises finds it unchanged.
  // What is no number stays as typed, so that it shows as invalid and apply refuses it.
  double value = 0;
  // A number is rewritten with four decimals, so "25.5" becomes "25.5000".
  if (config_edit_number(edit, &value)) set_edit_number(edit, (float)value);
  return RET_OK;
}

// Validates the thresholds, copies every field into the model's configuration, saves it, announces
// how many replies to wait for, then sends one command per setting and per channel.
ret_t alarm_config_page_apply(const alarm_page_model_t* m, config_page_t* page) {
  alarm_config_page_t* p = alarm_page(page);
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  alarm_config_t* config = m->config_get();
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  // RET_OK is returned even though nothing was applied.
  if (!alarm_thresholds_check(p->alert_temp_up_edit, p->alert_temp_down_edit)) return RET_OK;

  float up = edit_number(p->alert_temp_up_edit);
  float down = edit_number(p->alert_temp_down_edit);
  // Equal thresholds are accepted. With up 20 and down 25, the error is shown and both edits fall
  // back to the stored values, leaving the configuration unchanged.
  if (down > up) {
    system_bar_bottom_show_error(u"功能配置：报警温度阈值参数不正确，请重新设置。");
    set_edit_number(p->alert_temp_up_edit, config->alert_temperature_up);
    set_edit_number(p->alert_temp_down_edit, config->alert_temperature_down);
    return RET_OK;
  }
  config->alert_temperature_up = up;
  config->alert_temperature_down = down;

  // The address is stored as the combo's shown text.
  str_from_wstr(&config->module_addr, widget_get_text(p->module_addr_combo));

  // Text matching neither rate leaves the stored rate unchanged; the mode and polarity below
  // follow the same rule.
  if (text_is(p->sample_rate_combo, RATE_10HZ)) {
    config->sample_rate = 10;
  } else if (text_is(p->sample_rate_combo, RATE_40HZ)) {
    config->sample_rate = 40;
  }

  enables[1] = widget_get_prop_bool(p->enable_ch1_check, "value", false) ? 1 : 0;
  enables[2] = widget_get_prop_bool(p->enable_ch2_check, "value", false) ? 1 : 0;

  if (text_is(p->alert_mode_combo, MODE_INTERRUPT)) {
    config->alert_mode = 0;
  } else if (text_is(p->alert_mode_combo, MODE_COMPARISON)) {
    config->alert_mode = 1;
  }
  if (text_is(p->alert_polar_combo, POLAR_POSITIVE)) {
    config->alert_polar = 1;
  } else if (text_is(p->alert_polar_combo, POLAR_NEGATIVE)) {
    config->alert_polar = 0;
  }
  // The combo's text read as an integer, with 4 when it does not read as one.
  config->trigger_times = (uint8_t)widget_get_prop_int(p->trigger_times_combo, "text", 4);

  // Saved before anything is sent, so the new values are stored whether or not the module answers.
  m->config_save();
  system_bar_bottom_show_waiting_info(u"正在配置");
  // With two channels this waits for 5 replies: address, rate and mode, plus one threshold command
  // per channel from alarm_thresholds_send.
  serial_communicator_add_wait_cmds(ALARM_APPLY_SETTINGS + m->channels);

  m->set_slave_addr(config->module_addr.str);
  if (config->sample_rate == 40) {
    m->set_sample_rate(RATE_40HZ);
  } else if (config->sample_rate == 10) {
    m->set_sample_rate(RATE_10HZ);
  }
  m->set_alert_mode(config->alert_mode == 0 ? MODE_INTERRUPT : MODE_COMPARISON,
                    config->alert_polar != 0 ? POLAR_POSITIVE : POLAR_NEGATIVE,
                    config->trigger_times);
  alarm_thresholds_send(m, config);
  return RET_OK;
}

// Every channel gets the same pair of thresholds. The return value is the number of commands sent.
int32_t alarm_thresholds_send(const alarm_page_model_t* m, const alarm_config_t* config) {
  for (int32_t channel = 0; channel < m->channels; channel++) {
    m->set_alert_temperature(channel, config->alert_temperature_up, config->alert_temperature_down);
  }
  return m->channels;
}

// Several model pages use the same child names, so the model's own "<model>_page" is searched
// first and the whole window only when nothing is found there.
widget_t* alarm_lookup_unprefixed(const char* model, widget_t* main_window, const char* name) {
  char page_name[NAME_SIZE];
  ve_snprintf(page_name, sizeof(page_name), "%s_page", model);
  widget_t* own_page = widget_lookup(main_window, page_name, true);
  widget_t* found = own_page != NULL ? widget_lookup(own_page, name, true) : NULL;
  return found != NULL ? found : widget_lookup(main_window, name, true);
}

ret_t alarm_wave_page_init(const alarm_page_model_t* m, event_handler_t on_alert_clear,
                           wave_page_t* page, widget_t* main_window) {
  return_value_if_fail(main_window != NULL, RET_BAD_PARAMS);
  alarm_lights_t* lights = m->lights;
  // light[0] is channel 1 and light[1] is channel 2; alarm_indicate_light_update maps channels in
  // the same way.
  const char* light_names[ALARM_LIGHT_COUNT] = {"channel1_indicate_light_image",
                                                "channel2_indicate_light_image"};
  for (int32_t i = 0; i < ALARM_LIGHT_COUNT; i++) {
    lights->light[i] = alarm_lookup_unprefixed(m->name, main_window, light_names[i]);
    lights->flag[i] = ALARM_FLAG_NONE;
    if (lights->light[i] != NULL) widget_create_animator(lights->light[i], BLINK_ANIMATOR);
  }
  widget_on(lookup_prefixed(m, main_window, "_alert_clear_check_btn"), EVT_VALUE_CHANGED,
            on_alert_clear, page);
  lights->up_view = alarm_lookup_unprefixed(m->name, main_window, "alert_up_view");
  lights->up_label = alarm_lookup_unprefixed(m->name, main_window, "alert_up_label_value");
  lights->down_view = alarm_lookup_unprefixed(m->name, main_window, "alert_down_view");
  lights->down_label = alarm_lookup_unprefixed(m->name, main_window, "alert_down_label_value");
  return alarm_alert_lines_follow(m, page);
}

// Lights start gray, and the threshold lines show unless the alert-clear box is checked; then the
// model's channel data is requested.
ret_t alarm_wave_page_start(const alarm_page_model_t* m, wave_page_t* page) {
  alarm_indicate_lights_reset(m);
  alarm_alert_lines_update(m, page, !m->lights->alert_clear);
  return m->read_channel_data();
}

// Any light other than light[0] counts as index 1. The result is true only when the flag differs
// from the last one, so a repeated flag neither restarts the blink nor resets the icon.
bool alarm_indicate_light_changed(const alarm_page_model_t* m, widget_t* light, uint8_t flag) {
  alarm_lights_t* lights = m->lights;
  int32_t i = light == lights->light[0] ? 0 : 1;
  if (lights->flag[i] == flag) return false;
  lights->flag[i] = flag;
  return true;
}

// Channel 1 drives light[0] and any other channel drives light[1]. Nothing changes while
// alert_clear is set. In interrupt mode (0) an alarm blinks red and no alarm shows steady gray; in
// comparison mode the light shows steady red or blue.
ret_t alarm_indicate_light_update(const alarm_page_model_t* m, uint8_t channel, uint8_t flag,
                                  uint8_t alert_mode) {
  alarm_lights_t* lights = m->lights;
  if (flag == ALARM_FLAG_NONE) return RET_OK;
  widget_t* light = lights->light[channel == 1 ? 0 : 1];
  if (lights->alert_clear) return RET_OK;
  if (!alarm_indicate_light_changed(m, light, flag)) return RET_OK;
  bool alarm = flag != 0;
  if (alert_mode == 0) {
    show_light(light, alarm ? LIGHT_RED : LIGHT_GRAY);
    alarm ? widget_start_animator(light, "blink") : alarm_light_stop_blink(light);
  } else {
    // Full opacity is set directly, because a light that blinked in interrupt mode may have been
    // left partly transparent.
    widget_set_opacity(light, 255);
    show_light(light, alarm ? LIGHT_RED : LIGHT_BLUE);
  }
  return RET_OK;
}

// Stopping the blink leaves the light at the animation's start, fully transparent: a light
// without an alarm must stay in sight.
ret_t alarm_light_stop_blink(widget_t* light) {
  widget_stop_animator(light, "blink");
  return widget_set_opacity(light, 255);
}

// Clearing the flags to ALARM_FLAG_NONE makes the next real flag count as a change, so the lights
// show it again.
ret_t alarm_indicate_lights_reset(const alarm_page_model_t* m) {
  alarm_lights_t* lights = m->lights;
  for (int32_t i = 0; i < ALARM_LIGHT_COUNT; i++) {
    lights->flag[i] = ALARM_FLAG_NONE;
    show_light(lights->light[i], LIGHT_GRAY);
    alarm_light_stop_blink(lights->light[i]);
  }
  return RET_OK;
}

namespace {

// Thickness of a threshold line in pixels; it matches the "2" passed as the height in place_line.
const int32_t LINE_HEIGHT = 2;

// The chart's plot area (its content rectangle) in the coordinates of the view holding the lines.
bool plot_rect_in(widget_t* chart, widget_t* holder, rect_t* out) {
  // The margins come from the chart's style, which a chart not yet painted has still to read.
  if (chart != NULL && chart->need_update_style) widget_update_style(chart);
  if (chart == NULL || holder == NULL || axis_get_content_rect(chart, out) != RET_OK) return false;
  point_t c = {0, 0};
  point_t h = {0, 0};
  widget_to_screen(chart, &c);
  widget_to_screen(holder, &h);
  // The content rectangle is relative to the chart. Adding the difference of the two screen
  // positions moves it into the holder's coordinates.
  out->x += c.x - h.x;
  out->y += c.y - h.y;
  // The plot must be at least as tall as a line for the line to fit inside it.
  return out->w > 0 && out->h >= LINE_HEIGHT;
}

// A line stands on the pixel row of its value, the row the curves draw that value on, across the
// plot only; a value off the axis shows no line rather than one over the margins or the toolbar.
void place_line(widget_t* view, const rect_t* plot, float min, float max, float threshold) {
  // A NaN threshold fails these comparisons and hides the line, as does an axis whose max is not
  // above its min.
  if (!(threshold >= min && threshold <= max && max > min)) {
    widget_set_visible(view, false);
    return;
  }
  int32_t bottom = plot->y + plot->h - 1;
  // With plot y 10 and h 101, bottom is 110. For min 0, max 100 and threshold 25, the row is 110 -
  // 0.25 * 100 = 85.
  float row = (float)bottom - (threshold - min) / (max - min) * (float)(plot->h - 1);
  int32_t y = (int32_t)std::lround(row);
  // This keeps the 2-pixel line inside the plot: a threshold equal to min maps to bottom and is
  // moved up to bottom - 1.
  if (y > bottom - LINE_HEIGHT + 1) y = bottom - LINE_HEIGHT + 1;
  // This runs before every paint of the holder, so the layout is redone only when the position or
  // size actually changed.
  if (view->x != plot->x || view->y != y || view->w != plot->w || view->h != LINE_HEIGHT) {
    char x_text[16];
    char y_text[16];
    char w_text[16];
    ve_snprintf(x_text, sizeof(x_text), "%d", plot->x);
    ve_snprintf(y_text, sizeof(y_text), "%d", y);
    ve_snprintf(w_text, sizeof(w_text), "%d", plot->w);
    widget_set_self_layout_params(view, x_text, y_text, w_text, "2");
    widget_layout(view);
  }
  widget_set_visible(view, true);
}

void set_label_number(widget_t* label, float value) {
  char text[64];
  ve_snprintf(text, sizeof(text), "%.2f", value);
  widget_set_text_utf8(label, text);
}

// Does nothing while the lines are hidden or any widget is missing. The axis range is read at each
// call, so the lines follow a rescaled axis.
ret_t place_lines(const alarm_page_model_t* m) {
  alarm_lights_t* lights = m->lights;
  widget_t* y_axis = lights->chart != NULL ? widget_lookup(lights->chart, "y0", true) : NULL;
  if (!lights->lines_shown || y_axis == NULL || lights->up_view == NULL ||
      lights->down_view == NULL) {
    return RET_OK;
  }
  rect_t plot;
  if (!plot_rect_in(lights->chart, lights->up_view->parent, &plot)) return RET_OK;
  float min = AXIS(y_axis)->min;
  float max = AXIS(y_axis)->max;
  alarm_config_t* config = m->config_get();
  place_line(lights->up_view, &plot, min, max, config->alert_temperature_up);
  place_line(lights->down_view, &plot, min, max, config->alert_temperature_down);
  return RET_OK;
}

ret_t on_lines_holder_paint(void* ctx, event_t* e) {
  (void)e;
  // ctx is the model's table, passed when the handler was registered in alarm_alert_lines_follow.
  return place_lines((const alarm_page_model_t*)ctx);
}

}  // namespace

// Records the page's chart and hooks the paint of the view holding the lines, so place_lines runs
// before each paint of that view.
ret_t alarm_alert_lines_follow(const alarm_page_model_t* m, wave_page_t* page) {
  alarm_lights_t* lights = m->lights;
  lights->chart = page != NULL ? page->chart : NULL;
  widget_t* holder = lights->up_view != NULL ? lights->up_view->parent : NULL;
  if (holder == NULL) return RET_OK;
  widget_on(holder, EVT_BEFORE_PAINT, on_lines_holder_paint, (void*)m);
  return RET_OK;
}

ret_t alarm_alert_lines_update(const alarm_page_model_t* m, wave_page_t* page, bool show) {
  alarm_lights_t* lights = m->lights;
  widget_t* y_axis = page != NULL ? widget_lookup(page->chart, "y0", true) : NULL;
  if (y_axis == NULL || lights->up_view == NULL || lights->down_view == NULL) return RET_OK;
  // The paint hook reads this flag, so hiding here also stops later repaints from placing the
  // lines.
  lights->lines_shown = show;
  if (!show) {
    alarm_indicate_lights_reset(m);
    widget_set_visible(lights->up_view, false);
    widget_set_visible(lights->down_view, false);
    return RET_OK;
  }
  alarm_config_t* config = m->config_get();
  // The labels show two decimals: 37.5 becomes "37.50".
  set_label_number(lights->up_label, config->alert_temperature_up);
  set_label_number(lights->down_label, config->alert_temperature_down);
  lights->chart = page != NULL ? page->chart : NULL;
  return place_lines(m);
}

// Checking the box resets the lights and hides the lines. Unchecking shows the lines again, and
// the lights stay gray until the next flag arrives, which counts as a change because the reset
// cleared the flags.
ret_t alarm_alert_clear_on_changed(const alarm_page_model_t* m, wave_page_t* page, event_t* e) {
  alarm_lights_t* lights = m->lights;
  lights->alert_clear = widget_get_prop_bool(WIDGET(e->target), "value", false);
  if (lights->alert_clear) alarm_indicate_lights_reset(m);
  return alarm_alert_lines_update(m, page, !lights->alert_clear);
}

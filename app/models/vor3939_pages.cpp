// vor3939 pages: see vor3939_pages.h.
#include "app/models/vor3939_pages.h"

#include <string_view>

#include "app/models/alarm_pages.h"
#include "app/status_strip.h"
#include "app/web_link.h"
#include "core/utils.h"
#include "framework/widget/widget_resources.h"
#include "module_link/serial_communicator.h"
#include "module_link/vor3939_communicator.h"
#include "module_link/vor3939_config.h"
#include "widgets/combo_box.h"

// The sample-rate settings 1 to 4, as the combo and the module's command name them.
static const char16_t* const SAMPLE_RATES[] = {u"5次/秒", u"12次/秒", u"保留配置1", u"保留配置2"};
// Equals the length of SAMPLE_RATES. Valid settings are 1 to SAMPLE_RATE_COUNT.
static const int32_t SAMPLE_RATE_COUNT = 4;

ret_t vor3939_brief_page_init(brief_page_t* page, widget_t* main_window) {
  (void)page;
  (void)main_window;
  return RET_OK;
}

ret_t vor3939_information_link_open(brief_page_t* page, event_t* e) {
  (void)page;
  (void)e;
  // Unlike the other models, the key here is WEB_LINK_INDEX and not the model name.
  return web_link_open_by_key(WEB_LINK_INDEX);
}

static bool text_is(widget_t* widget, const char16_t* text) {
  const wchar16_t* t = widget_get_text(widget);
  // A NULL widget text never matches.
  return t != NULL && std::u16string_view(t) == text;
}

static const char16_t* sample_rate_text(int32_t setting) {
  // Setting 3 gives SAMPLE_RATES[2]. Settings 0 or 5 give NULL, which callers treat as "no known
  // rate".
  return setting >= 1 && setting <= SAMPLE_RATE_COUNT ? SAMPLE_RATES[setting - 1] : NULL;
}

static void enable_channels_show(vor3939_config_page_t* p, const uint8_t* enables) {
  for (int32_t n = 1; n <= VOR3939_CHANNELS; n++) {
    // enables is indexed by channel number 1 to 8, and the buttons by n - 1.
    widget_set_prop_bool(p->enable_ch[n - 1], "value", enables[n] != 0);
  }
}

// Each light gets this animator named "blink", created without starting.
// vor3939_indicate_light_update starts it by that name.
static const char* const BLINK_ANIMATOR =
    "opacity(name=blink, from=0, to=255, duration=500, yoyo_times=0, auto_start=false)";

// Lights 1 and 2, the alarm-clear flag, the threshold lines and their labels, shared with the
// two-channel models' threshold-line and alarm-clear steps through the table below.
static alarm_lights_t s_alarm;
// All eight lights (1 and 2 are also s_alarm's) and their last flags.
static widget_t* s_lights[VOR3939_CHANNELS];
static uint8_t s_flags[VOR3939_CHANNELS];

// Reads the enabled channels of the stored config, not of a page's settings.
static ret_t read_enabled_channels(void) {
  vor3939_config_t* config = vor3939_config_get();
  return vor3939_communicator_read_channel_data(model_config_get_channel_enables(&config->head));
}

// The rate of vor3939 is a setting number, not a two-channel model's Hz: apply sends it itself.
static ret_t no_hz_rate(const wchar16_t* rate) {
  (void)rate;
  return RET_OK;
}

// channels is eight, so configuration_command_count counts eight threshold commands. The lights
// table holds only s_alarm's first ALARM_LIGHT_COUNT lights.
static const alarm_page_model_t s_model = {
    .name = "vor3939",
    .channels = VOR3939_CHANNELS,
    .config_get = vor3939_config_get,
    .config_save = vor3939_config_save,
    .set_slave_addr = vor3939_communicator_set_slave_addr,
    .set_sample_rate = no_hz_rate,
    .set_alert_mode = vor3939_communicator_set_alert_mode,
    .set_alert_temperature = vor3939_communicator_set_alert_temperature,
    .read_channel_data = read_enabled_channels,
    .lights = &s_alarm,
};

static void threshold_edit_show(widget_t* edit, float value) {
  char text[64];
  // Four decimals, so 25 shows as "25.0000".
  ve_snprintf(text, sizeof(text), "%.4f", value);
  widget_set_text_utf8(edit, text);
}

static void alarm_widgets_show(vor3939_config_page_t* p, const vor3939_config_t* config) {
  // Stored alert_mode 0 is interrupt mode at index 0, and anything else is compare mode at index
  // 1. A nonzero polarity is positive at index 0.
  bool interrupt = config->alert_mode == 0;
  widget_set_text(p->alert_mode, interrupt ? u"中断模式" : u"比较模式");
  combo_box_set_selected_index(p->alert_mode, interrupt ? 0 : 1);
  bool positive = config->alert_polar != 0;
  widget_set_text(p->alert_polar, positive ? u"正" : u"负");
  combo_box_set_selected_index(p->alert_polar, positive ? 0 : 1);
  // Trigger counts 1, 2, 4 and 6 sit at the indexes count / 2.
  widget_set_prop_int(p->trigger_times, "text", config->trigger_times);
  combo_box_set_selected_index(p->trigger_times, config->trigger_times / 2u);
  threshold_edit_show(p->alert_temp_up, config->alert_temperature_up);
  threshold_edit_show(p->alert_temp_down, config->alert_temperature_down);
  widget_t* edits[] = {p->alert_temp_up, p->alert_temp_down};
  for (widget_t* edit : edits) {
    // Each threshold edit gets the value-changed handler with NULL ctx, and each is handed to
    // config_edit_watch.
    if (edit != NULL) widget_on(edit, EVT_VALUE_CHANGED, vor3939_alert_temp_edit_on_changed, NULL);
    config_edit_watch(edit);
  }
}

ret_t vor3939_alert_temp_edit_on_changed(void* ctx, event_t* e) {
  return alarm_alert_temp_edit_on_changed(ctx, e);
}

ret_t vor3939_config_page_init(config_page_t* page, widget_t* main_window) {
  vor3939_config_page_t* p = (vor3939_config_page_t*)page;
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  vor3939_config_t* config = vor3939_config_get();
  const uint8_t* enables = model_config_get_channel_enables(&config->head);

  p->module_addr = widget_lookup(main_window, "vor3939_module_addr_combo", true);
  p->sample_rate = widget_lookup(main_window, "vor3939_sample_rate_combo", true);
  widget_t* function_page = widget_lookup(main_window, "vor3939_function_page", true);
  p->enable_all = widget_lookup(function_page, "vor3939_enable_all_check_btn", true);
  // enable_all starts checked, and the loop unchecks it at the first disabled channel. It
  // therefore ends checked only when all eight are enabled.
  widget_set_prop_bool(p->enable_all, "value", true);
  if (p->enable_all != NULL) widget_on(p->enable_all, EVT_CLICK, vor3939_enable_all_on_click, p);

  for (int32_t n = 1; n <= VOR3939_CHANNELS; n++) {
    char name[32];
    ve_snprintf(name, sizeof(name), "vor3939_enable_ch%d_check_btn", n);
    widget_t* button = widget_lookup(main_window, name, true);
    p->enable_ch[n - 1] = button;
    widget_set_prop_bool(button, "value", enables[n] != 0);
    if (enables[n] == 0) widget_set_prop_bool(p->enable_all, "value", false);
    if (button != NULL) widget_on(button, EVT_CLICK, vor3939_enable_channel_on_click, p);
  }

  p->alert_mode = widget_lookup(main_window, "vor3939_alert_mode_combo", true);
  p->alert_polar = widget_lookup(main_window, "vor3939_alert_polar_combo", true);
  p->trigger_times = widget_lookup(main_window, "vor3939_trigger_times_combo", true);
  p->alert_temp_up = widget_lookup(main_window, "vor3939_alert_temp_up_edit", true);
  p->alert_temp_down = widget_lookup(main_window, "vor3939_alert_temp_down_edit", true);

  widget_set_text_utf8(p->module_addr, config->module_addr.str);
  // The combo shows the stored address text. It selects index 0 for "0x48" and index 1 for any
  // other address.
  combo_box_set_selected_index(p->module_addr,
                               ve_strcmp(config->module_addr.str, "0x48") == 0 ? 0 : 1);

  // A setting none of the four keeps the first text but selects nothing.
  widget_set_text(p->sample_rate, SAMPLE_RATES[0]);
  const char16_t* rate = sample_rate_text(config->sample_rate);
  if (rate != NULL) {
    widget_set_text(p->sample_rate, rate);
    // Setting 2 selects index 1.
    combo_box_set_selected_index(p->sample_rate, (uint32_t)(config->sample_rate - 1));
  }
  enable_channels_show(p, enables);

  alarm_widgets_show(p, config);
  return RET_OK;
}

ret_t vor3939_enable_all_on_click(void* ctx, event_t* e) {
  (void)e;
  vor3939_config_page_t* p = (vor3939_config_page_t*)ctx;
  // Reads enable_all after the click and copies its new state to all eight buttons. If the value
  // cannot be read, it counts as checked.
  bool all = widget_get_prop_bool(p->enable_all, "value", true);
  for (widget_t* button : p->enable_ch) widget_set_prop_bool(button, "value", all);
  return RET_OK;
}

ret_t vor3939_enable_channel_on_click(void* ctx, event_t* e) {
  (void)e;
  vor3939_config_page_t* p = (vor3939_config_page_t*)ctx;
  int32_t checked = 0;
  for (widget_t* button : p->enable_ch) {
    // A button that cannot be read counts as unchecked, so enable_all is checked only when all
    // eight report checked.
    if (widget_get_prop_bool(button, "value", false)) checked++;
  }
  widget_set_prop_bool(p->enable_all, "value", checked == VOR3939_CHANNELS);
  return RET_OK;
}

// The alarm settings as the two-channel models store them; unknown texts keep the setting.
static void alarm_settings_store(vor3939_config_page_t* p, vor3939_config_t* config) {
  if (text_is(p->alert_mode, u"中断模式")) config->alert_mode = 0;
  if (text_is(p->alert_mode, u"比较模式")) config->alert_mode = 1;
  if (text_is(p->alert_polar, u"正")) config->alert_polar = 1;
  if (text_is(p->alert_polar, u"负")) config->alert_polar = 0;
  // The trigger count is the combo's text read as an integer, with 4 when it cannot be read.
  config->trigger_times = (uint8_t)widget_get_prop_int(p->trigger_times, "text", 4);
}

static int32_t channel_mask(const uint8_t* enables) {
  int32_t mask = 0;
  for (int32_t n = 1; n <= VOR3939_CHANNELS; n++) {
    // Channel n sets bit n - 1, so enabling channels 1 and 3 gives 0b101 = 5.
    if (enables[n] != 0) mask |= 1 << (n - 1);
  }
  return mask;
}

// The commands configuration_send queues: address, enables, alarm mode, the thresholds of each
// channel, and the sample rate when the stored setting is one of the four.
static int32_t configuration_command_count(const vor3939_config_t* config) {
  // With a stored rate of 2 this gives 3 + 8 + 1 = 12. With a rate outside 1 to 4 it gives 11,
  // because no rate command is sent.
  return 3 + s_model.channels + (sample_rate_text(config->sample_rate) != NULL ? 1 : 0);
}

static void configuration_send(vor3939_config_t* config) {
  // Sent in order: address, enable mask, the rate when known, alarm mode with polarity and trigger
  // count, then the thresholds.
  vor3939_communicator_set_slave_addr(config->module_addr.str);
  vor3939_communicator_set_channel_enable(
      channel_mask(model_config_get_channel_enables(&config->head)));
  const char16_t* rate = sample_rate_text(config->sample_rate);
  if (rate != NULL) vor3939_communicator_set_sample_rate(rate);
  vor3939_communicator_set_alert_mode(config->alert_mode == 0 ? u"中断模式" : u"比较模式",
                                      config->alert_polar != 0 ? u"正" : u"负",
                                      config->trigger_times);
  alarm_thresholds_send(&s_model, config);
}

ret_t vor3939_config_page_apply(config_page_t* page) {
  vor3939_config_page_t* p = (vor3939_config_page_t*)page;
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  vor3939_config_t* config = vor3939_config_get();
  // When the shared check fails, nothing is stored or sent.
  if (!alarm_thresholds_check(p->alert_temp_up, p->alert_temp_down)) return RET_OK;
  float up = (float)ve_watof(widget_get_text(p->alert_temp_up));
  float down = (float)ve_watof(widget_get_text(p->alert_temp_down));
  // Equal thresholds pass. A lower threshold above the upper one shows an error and puts the
  // stored values back in the edits, with nothing saved or sent.
  if (down > up) {
    system_bar_bottom_show_error(u"功能配置：报警温度阈值参数不正确，请重新设置。");
    threshold_edit_show(p->alert_temp_up, config->alert_temperature_up);
    threshold_edit_show(p->alert_temp_down, config->alert_temperature_down);
    return RET_OK;
  }
  config->alert_temperature_up = up;
  config->alert_temperature_down = down;

  char addr[32] = {0};
  widget_get_text_utf8(p->module_addr, addr, sizeof(addr));
  str_set(&config->module_addr, addr);
  // Each of the four texts is tried in turn. A text that matches none keeps the old setting.
  for (int32_t setting = 1; setting <= SAMPLE_RATE_COUNT; setting++) {
    if (text_is(p->sample_rate, sample_rate_text(setting))) config->sample_rate = setting;
  }
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  for (int32_t n = 1; n <= VOR3939_CHANNELS; n++) {
    enables[n] = widget_get_prop_bool(p->enable_ch[n - 1], "value", false) ? 1 : 0;
  }
  alarm_settings_store(p, config);
  vor3939_config_save();

  system_bar_bottom_show_waiting_info(u"正在配置");
  // The awaited-reply count is registered before any command goes out and must equal what
  // configuration_send queues.
  serial_communicator_add_wait_cmds(configuration_command_count(config));
  configuration_send(config);
  return RET_OK;
}

ret_t vor3939_wave_page_init(wave_page_t* page, widget_t* main_window) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  // Each light gets the blink animator and its flag resets to ALARM_FLAG_NONE.
  for (int32_t n = 1; n <= VOR3939_CHANNELS; n++) {
    char name[48];
    ve_snprintf(name, sizeof(name), "channel%d_indicate_light_image", n);
    s_lights[n - 1] = alarm_lookup_unprefixed(s_model.name, main_window, name);
    s_flags[n - 1] = ALARM_FLAG_NONE;
    if (s_lights[n - 1] != NULL) widget_create_animator(s_lights[n - 1], BLINK_ANIMATOR);
  }
  // The first ALARM_LIGHT_COUNT lights are shared with s_alarm, so the shared steps drive those
  // same widgets.
  for (int32_t i = 0; i < ALARM_LIGHT_COUNT; i++) {
    s_alarm.light[i] = s_lights[i];
    s_alarm.flag[i] = ALARM_FLAG_NONE;
  }
  widget_t* clear = widget_lookup(main_window, "vor3939_alert_clear_check_btn", true);
  // The wave page is the ctx, matching the cast in vor3939_alert_clear_on_changed.
  if (clear != NULL) widget_on(clear, EVT_VALUE_CHANGED, vor3939_alert_clear_on_changed, page);
  s_alarm.up_view = alarm_lookup_unprefixed(s_model.name, main_window, "alert_up_view");
  s_alarm.up_label = alarm_lookup_unprefixed(s_model.name, main_window, "alert_up_label_value");
  s_alarm.down_view = alarm_lookup_unprefixed(s_model.name, main_window, "alert_down_view");
  s_alarm.down_label =
      alarm_lookup_unprefixed(s_model.name, main_window, "alert_down_label_value");
  return alarm_alert_lines_follow(&s_model, page);
}

ret_t vor3939_wave_page_start(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  vor3939_indicate_lights_reset();
  // The lines show unless alarm-clear is set. Hiding them also resets the lights.
  vor3939_alert_lines_update(page, !s_alarm.alert_clear);
  return s_model.read_channel_data();
}

bool vor3939_indicate_light_store(uint8_t light, uint8_t flag) {
  // Light 0 or 9 is rejected, which keeps the s_flags and s_lights indexes in range.
  if (light < 1 || light > VOR3939_CHANNELS) return false;
  s_flags[light - 1] = flag;
  return true;
}

// Unlike the two-channel models every flag is shown, changed or not.
ret_t vor3939_indicate_light_update(uint8_t channel, uint8_t flag, uint8_t alert_mode) {
  // ALARM_FLAG_NONE or a set alarm-clear flag leaves the light as it is. An out-of-range channel
  // is rejected by the store step before any widget is touched.
  if (flag == ALARM_FLAG_NONE || s_alarm.alert_clear) return RET_OK;
  if (!vor3939_indicate_light_store(channel, flag)) return RET_OK;
  widget_t* light = s_lights[channel - 1];
  bool alarm = flag != 0;
  // In alert mode 0 an alarm turns the light red and blinking, and no alarm turns it grey with the
  // blink stopped. In any other mode the opacity is set to full and the light is red for an alarm
  // or blue without one.
  if (alert_mode == 0) {
    widget_set_style_str(light, "normal:icon", alarm ? "red_indicate_light" : "gray_indicate_light");
    if (alarm) {
      widget_start_animator(light, "blink");
    } else {
      alarm_light_stop_blink(light);
    }
  } else {
    widget_set_opacity(light, 255);
    widget_set_style_str(light, "normal:icon", alarm ? "red_indicate_light" : "blue_indicate_light");
  }
  return RET_OK;
}

ret_t vor3939_indicate_lights_reset(void) {
  // The shared reset covers s_alarm's lights, and the loop then resets the flag, grey icon and
  // blink of all eight.
  alarm_indicate_lights_reset(&s_model);
  for (int32_t n = 1; n <= VOR3939_CHANNELS; n++) {
    vor3939_indicate_light_store((uint8_t)n, ALARM_FLAG_NONE);
    widget_set_style_str(s_lights[n - 1], "normal:icon", "gray_indicate_light");
    alarm_light_stop_blink(s_lights[n - 1]);
  }
  return RET_OK;
}

ret_t vor3939_alert_lines_update(wave_page_t* page, bool show) {
  // Hiding the lines turns the lights grey: all eight, beyond the shared step's two.
  if (!show) vor3939_indicate_lights_reset();
  return alarm_alert_lines_update(&s_model, page, show);
}

ret_t vor3939_alert_clear_on_changed(void* ctx, event_t* e) {
  ret_t ret = alarm_alert_clear_on_changed(&s_model, (wave_page_t*)ctx, e);
  // After the shared step, a set alarm-clear flag greys all eight lights, not just the shared two.
  if (s_alarm.alert_clear) vor3939_indicate_lights_reset();
  return ret;
}

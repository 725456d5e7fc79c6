// vor3737 pages: see vor3737_pages.h.
#include "app/models/vor3737_pages.h"

#include <string_view>

#include "app/status_strip.h"
#include "app/web_link.h"
#include "core/utils.h"
#include "module_link/serial_communicator.h"
#include "module_link/vor3737_communicator.h"
#include "module_link/vor3737_config.h"
#include "widgets/combo_box.h"

// Apply sends a single channel-configuration command, so exactly one reply is registered as
// awaited.
static const int32_t VOR3737_APPLY_REPLIES = 1;

// The options are separated by ';' and kept in the same order as TEMP_RANGE's first and second
// texts. Combo index 0 or 1 must then match stored 0 or 1.
static const char* const TEMP_RANGE_OPTIONS = "-100 ~ 300℃;270 ~ 1300℃";
static const char* const THERMOCOUPLE_OPTIONS = "T型;K型";
// There are nine entries, and an entry's index is the stored cold-end number: init selects the
// combo by config->cold_end_num, and apply reads the number back.
static const char* const COLD_END_NUM_OPTIONS = "0  ;1  ;2  ;3  ;4  ;5  ;6  ;7  ;无  ";
static const char* const COLD_END_MODEL_OPTIONS = "TMP116;T117";

// A setting of two choices: stored 0 shows the first, anything else the second.
typedef struct _two_choice_t {
  // first and second are UTF-8 texts for showing in the combo. first_w and second_w are the same
  // texts in UTF-16, compared against widget_get_text.
  const char* first;
  const char* second;
  const char16_t* first_w;
  const char16_t* second_w;
} two_choice_t;

// These texts equal TEMP_RANGE_OPTIONS entries 0 and 1, so the text two_choice_show writes and the
// index it selects agree.
static const two_choice_t TEMP_RANGE = {"-100 ~ 300℃", "270 ~ 1300℃", u"-100 ~ 300℃",
                                        u"270 ~ 1300℃"};
static const two_choice_t THERMOCOUPLE = {"T型", "K型", u"T型", u"K型"};
static const two_choice_t COLD_END_MODEL = {"TMP116", "T117", u"TMP116", u"T117"};

// The real-data view of the one vor3737 test tab; its labels are the page's real_data_list.
static struct {
  widget_t* image;
  widget_t* icon;
  widget_t* view;
} s_real_data;

ret_t vor3737_brief_page_init(brief_page_t* page, widget_t* main_window) {
  (void)page;
  (void)main_window;
  return RET_OK;
}

ret_t vor3737_information_link_open(brief_page_t* page, event_t* e) {
  (void)page;
  (void)e;
  return web_link_open_by_key("vor3737");
}

// Writes both the text and the index. For example, stored 3 is not 0, so the second text shows
// with index 1.
static void two_choice_show(widget_t* combo, const two_choice_t* choice, int32_t stored) {
  bool first = stored == 0;
  widget_set_text_utf8(combo, first ? choice->first : choice->second);
  combo_box_set_selected_index(combo, first ? 0 : 1);
}

// Stores 0 or 1 for a known text; any other text leaves the setting as it is.
static void two_choice_store(widget_t* combo, const two_choice_t* choice, int32_t* stored) {
  // A NULL text returns early, so the stored value stays unchanged.
  const wchar16_t* text = widget_get_text(combo);
  if (text == NULL) return;
  std::u16string_view t(text);
  if (t == choice->first_w) {
    *stored = 0;
  } else if (t == choice->second_w) {
    *stored = 1;
  }
}

// n is the 1-based channel number, so n = 3 binds the block "channel_config_3". Its five controls
// are looked up inside that block, and all four combos get their option lists here each time the
// page is initialised.
static void channel_block_bind(vor3737_channel_block_t* c, widget_t* function_page, int32_t n) {
  char name[32];
  ve_snprintf(name, sizeof(name), "channel_config_%d", n);
  c->block = widget_lookup(function_page, name, true);
  c->enable_switch = widget_lookup(c->block, "channel_enable_switch", true);
  c->temp_range = widget_lookup(c->block, "temp_range_cbe", true);
  c->thermocouple_type = widget_lookup(c->block, "thermocouple_type_cbe", true);
  c->cold_end_num = widget_lookup(c->block, "cold_end_num_cbe", true);
  c->cold_end_model = widget_lookup(c->block, "cold_end_model_cbe", true);
  combo_box_set_options(c->temp_range, TEMP_RANGE_OPTIONS);
  combo_box_set_options(c->thermocouple_type, THERMOCOUPLE_OPTIONS);
  combo_box_set_options(c->cold_end_num, COLD_END_NUM_OPTIONS);
  combo_box_set_options(c->cold_end_model, COLD_END_MODEL_OPTIONS);
}

ret_t vor3737_config_page_init(config_page_t* page, widget_t* main_window) {
  vor3737_config_page_t* p = (vor3737_config_page_t*)page;
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  // The config arrays and the enables are indexed by channel number n from 1 to 8, so these loops
  // never touch index 0.
  vor3737_config_t* config = vor3737_config_get();
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  p->function_page = widget_lookup(main_window, "vor3737_function_page", true);
  for (int32_t n = 1; n <= VOR3737_CHANNELS; n++) {
    vor3737_channel_block_t* c = &p->channels[n - 1];
    channel_block_bind(c, p->function_page, n);
    // The cold-end number is used directly as the combo index.
    combo_box_set_selected_index(c->cold_end_num, (uint32_t)config->cold_end_num[n]);
    two_choice_show(c->cold_end_model, &COLD_END_MODEL, config->cold_end_model[n]);
    two_choice_show(c->temp_range, &TEMP_RANGE, config->test_temp[n]);
    two_choice_show(c->thermocouple_type, &THERMOCOUPLE, config->thermocouple[n]);
    widget_set_prop_bool(c->enable_switch, "value", enables[n] != 0);
  }
  return RET_OK;
}

ret_t vor3737_config_page_apply(config_page_t* page) {
  vor3737_config_page_t* p = (vor3737_config_page_t*)page;
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  vor3737_config_t* config = vor3737_config_get();
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  for (int32_t n = 1; n <= VOR3737_CHANNELS; n++) {
    vor3737_channel_block_t* c = &p->channels[n - 1];
    // Apply reads back the same widgets init showed, channel by channel. Any text two_choice_store
    // does not know keeps the old setting.
    enables[n] = widget_get_prop_bool(c->enable_switch, "value", false) ? 1 : 0;
    config->cold_end_num[n] = (int32_t)widget_get_value(c->cold_end_num);
    two_choice_store(c->cold_end_model, &COLD_END_MODEL, &config->cold_end_model[n]);
    two_choice_store(c->temp_range, &TEMP_RANGE, &config->test_temp[n]);
    two_choice_store(c->thermocouple_type, &THERMOCOUPLE, &config->thermocouple[n]);
  }
  // The config is saved first. Then the waiting notice shows and one awaited reply is registered,
  // all before the command is sent.
  vor3737_config_save();
  system_bar_bottom_show_waiting_info(u"正在配置");
  serial_communicator_add_wait_cmds(VOR3737_APPLY_REPLIES);
  vor3737_communicator_set_channel_config();
  return RET_OK;
}

ret_t vor3737_wave_page_init(wave_page_t* page, widget_t* main_window) {
  (void)main_window;
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  page->y_margin = 5.0f;
  s_real_data.image = widget_lookup(page->page_widget, "show_real_data_image", true);
  s_real_data.icon = widget_lookup(page->page_widget, "show_real_data_icon", true);
  s_real_data.view = widget_lookup(page->page_widget, "real_data_view", true);
  // The click handler is registered only when the image exists.
  if (s_real_data.image != NULL) {
    widget_on(s_real_data.image, EVT_CLICK, vor3737_real_data_on_click, page);
  }
  // Clearing before pushing means a repeated init still leaves exactly eight entries. The labels
  // are named ch0 to ch7, so position i belongs to channel i + 1.
  darray_clear(&page->real_data_list);
  for (int32_t i = 0; i < VOR3737_CHANNELS; i++) {
    char name[32];
    ve_snprintf(name, sizeof(name), "ch%d", i);
    // A label that is not found still takes its slot, so positions stay aligned with channels.
    darray_push(&page->real_data_list, widget_lookup(s_real_data.view, name, true));
  }
  return RET_OK;
}

ret_t vor3737_wave_page_start(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  // The enables come from the page's settings. Three reads go out in order: EMF, cold-end
  // temperature, then channel data.
  const uint8_t* enables = model_config_get_channel_enables(page->settings);
  vor3737_communicator_read_emf(enables);
  vor3737_communicator_read_cold_end_temp(enables);
  vor3737_communicator_read_channel_data(enables);
  return RET_OK;
}

// The icon style is chosen from the state before the toggle: a shown view gets "ch_unselect" and
// is hidden, while a hidden view gets "show_real_data" and is shown.
ret_t vor3737_real_data_on_click(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  widget_t* view = s_real_data.view;
  // Before the wave page is set up the view is NULL, and a click does nothing.
  if (view == NULL) return RET_OK;
  bool shown = widget_is_visible(view);
  widget_use_style(s_real_data.icon, shown ? "ch_unselect" : "show_real_data");
  widget_set_visible(view, !shown);
  return RET_OK;
}

static widget_t* real_data_label(wave_page_t* page, uint32_t i) {
  // Returns NULL for any position at or past the list size.
  return i < page->real_data_list.size ? (widget_t*)darray_get(&page->real_data_list, i) : NULL;
}

ret_t vor3737_real_data_view_reset(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  // A hidden view keeps its text. Only a shown view is reset.
  if (!widget_is_visible(s_real_data.view)) return RET_OK;
  for (uint32_t i = 0; i < VOR3737_CHANNELS; i++) {
    char text[32];
    // For i = 0 this gives "ch1:   ------------".
    ve_snprintf(text, sizeof(text), "ch%u:   ------------", i + 1);
    widget_set_text_utf8(real_data_label(page, i), text);
  }
  return RET_OK;
}

ret_t vor3737_real_data_view_update(wave_page_t* page, const float* values, uint32_t count,
                                    model_config_t* settings) {
  return_value_if_fail(page != NULL && values != NULL && settings != NULL, RET_BAD_PARAMS);
  // Nothing is written unless the view is shown and the page is live.
  if (!widget_is_visible(s_real_data.view) || !page->live) return RET_OK;
  const uint8_t* enables = model_config_get_channel_enables(settings);
  uint32_t n = model_config_get_channel_count(settings);
  // p is the 0-based position and its enable is enables[p + 1]. Both the channel count and count
  // bound the loop, so count 3 updates at most ch1 to ch3. A disabled channel keeps its previous
  // text. values[1] = 25.5 gives "ch2: 25.500000".
  for (uint32_t p = 0; p < n && p < count; p++) {
    if (enables[p + 1] == 0) continue;
    char text[64];
    ve_snprintf(text, sizeof(text), "ch%u: %f", p + 1, values[p]);
    widget_set_text_utf8(real_data_label(page, p), text);
  }
  return RET_OK;
}

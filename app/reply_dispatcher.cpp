// Routing of the module link's results to the pages and the status strip.
#include "app/reply_dispatcher.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "app/main_window.h"
#include "app/models/qel5ka_pages.h"
#include "app/models/vor1313_pages.h"
#include "app/models/vor3535_pages.h"
#include "app/models/vor3737_pages.h"
#include "app/models/vor3939_pages.h"
#include "app/status_strip.h"
#include "app/wave_page.h"
#include "io/resources/locale_info.h"
#include "module_link/alarm_module.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_communicator.h"
#include "module_link/qel7mb_config.h"
#include "module_link/serial_communicator.h"
#include "module_link/serial_ui_queue.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_communicator.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_communicator.h"
#include "module_link/vor3939_config.h"

namespace {

const uint32_t ERROR_CODE_INDEX = 3;  // the module's error code in an error reply's payload
const uint32_t MAX_IDS = 5;

struct id_text_t {
  int32_t ids[MAX_IDS];  // 0 ends a shorter list
  const char16_t* text;
  bool shown;
};

const char16_t* const UNKNOWN_ERROR = u"功能配置：未知错误";
// A configuration the port's close cut short: the module holds part of it.
const char* const CUT_SHORT_TEXT = "Configuration cut short by the port";

const id_text_t s_timeout_texts[] = {
    {{1, 7, 13}, u"功能配置：采样率配置超时", true},
    {{2, 8, 15}, u"功能配置：从机地址配置超时", true},
    {{3, 9, 16}, u"功能配置：报警模式配置超时", true},
    {{5, 11, 18}, u"功能配置：报警温度阀值配置超时", true},
    {{14, 20, 27, 32}, u"功能配置：通道使能配置超时", true},
    {{21}, u"功能配置：通道模式配置超时", true},
    {{28}, u"功能配置：热电偶型号配置超时", true},
    {{29}, u"功能配置：测温配置超时", true},
    {{35}, u"功能配置：工作模式配置超时", true},
    {{36}, u"功能配置：采样频率配置超时", true},
    {{42, 43, 44, 45, 46}, UNKNOWN_ERROR, true},
    {{54}, u"功能配置：设备正忙", true},
};
// Every other id from 1 to 54 times out silently.
const int32_t TIMEOUT_ID_MAX = 54;

const id_text_t s_err_texts[] = {
    {{1, 7, 13}, u"功能配置：采样率配置失败", true},
    {{2, 8, 15}, u"功能配置：从机地址配置失败", true},
    {{3, 9, 16}, u"功能配置：报警模式配置失败", true},
    {{4, 10, 17}, u"功能配置：报警标志读取错误", false},
    {{5, 11, 18}, u"功能配置：报警温度阀值配置失败", true},
    {{6, 12, 19, 25, 26}, u"功能配置：获取通道数据失败", false},
    {{37}, u"", false},
    {{14, 20, 27, 32, 38}, u"功能配置：通道使能配置失败", true},
    {{21, 39}, u"功能配置：通道模式配置失败", true},
    {{22}, u"功能配置：模块ID获取失败", true},
    {{23}, u"功能配置：模块状态获取失败", true},
    {{24}, u"功能配置：系统复位失败", true},
    {{28}, u"功能配置：热电偶型号配置失败", true},
    {{29}, u"功能配置：测温范围配置失败", true},
    {{35}, u"功能配置：工作模式配置失败", true},
    {{36}, u"功能配置：采样频率配置失败", true},
    {{42}, u"功能配置：配置信号增益校准失败", true},
    {{43}, u"功能配置：配置失调电压校准失败", true},
    {{44}, u"功能配置：配置温度使能失败", true},
    {{45}, u"功能配置：恢复配置失败", true},
    {{46}, u"功能配置：读取校准数据失败", true},
    {{47}, u"功能配置：配置电压增益失败", true},
    {{48}, u"功能配置：配置电流增益失败", true},
};

template <size_t N>
const id_text_t* find_row(const id_text_t (&rows)[N], int32_t id) {
  for (const id_text_t& row : rows) {
    for (int32_t row_id : row.ids) {
      if (row_id == 0) break;
      if (row_id == id) return &row;
    }
  }
  return NULL;
}

std::u16string decimal(int64_t v) {
  std::string digits = std::to_string(v);
  return std::u16string(digits.begin(), digits.end());
}

widget_t* s_loss_strip = NULL;  // the loss strip while it shows
int64_t s_lost_told = 0;        // the samples it tells of

std::u16string loss_text(int64_t lost) {
  return u"数据采集：处理不及，已丢失" + decimal(lost) + u"个采样点";
}

}  // namespace

const char16_t* cmd_timeout_text(int32_t cmd_id) {
  if (cmd_id < 1 || cmd_id > TIMEOUT_ID_MAX) return UNKNOWN_ERROR;
  const id_text_t* row = find_row(s_timeout_texts, cmd_id);
  return row != NULL ? row->text : u"";
}

std::u16string cmd_err_text(int32_t cmd_id, const uint8_t* payload, uint32_t size, bool* shown) {
  const id_text_t* row = find_row(s_err_texts, cmd_id);
  *shown = row == NULL || row->shown;
  std::u16string text = row != NULL ? row->text : u"";
  if (!*shown) return text;
  // A reply too short to carry the error code shows the message alone.
  if (payload != NULL && size > ERROR_CODE_INDEX) {
    text += u"，错误码" + decimal(payload[ERROR_CODE_INDEX]);
  }
  return text;
}

void on_cmd_timeout(int32_t cmd_id, void* data) {
  (void)data;
  const char16_t* text = cmd_timeout_text(cmd_id);
  if (text[0] == u'\0') return;
  system_bar_bottom_show_error(text);
  serial_communicator_drop_wait_cmds();
}

void on_cmd_err(int32_t cmd_id, void* data) {
  serial_communicator_drop_wait_cmds();
  bool shown = false;
  std::u16string text = cmd_err_text(cmd_id, (const uint8_t*)data,
                                     serial_communicator_delivered_size(), &shown);
  if (shown) system_bar_bottom_show_error(text.c_str());
}

void on_all_wait_cmd_recv(int32_t cmd_id, void* data) {
  (void)cmd_id;
  (void)data;
  system_bar_bottom_show_success(u"功能配置完成");
}

void on_wait_cmd_recv_timeout(int32_t cmd_id, void* data) {
  (void)cmd_id;
  (void)data;
  system_bar_bottom_show_error(u"功能配置：等待超时");
}

void on_wait_cmds_cut_short(int32_t cmd_id, void* data) {
  (void)cmd_id;
  (void)data;
  system_bar_bottom_show_request_utf8(locale_info_tr(locale_info(), CUT_SHORT_TEXT));
}

// It comes while the program is busiest, when the next strip follows soon: it is read in full.
// While the UI thread stays behind, a report comes at nearly every delivery: one strip tells
// them all, counting from when it appeared, rather than each waiting its turn for minutes.
void on_samples_lost(int32_t cmd_id, void* data) {
  (void)cmd_id;
  uint32_t lost = 0;
  if (data != NULL) memcpy(&lost, data, sizeof(lost));
  if (s_loss_strip != NULL &&
      system_bar_bottom_renew_request(s_loss_strip, loss_text(s_lost_told + lost).c_str())) {
    s_lost_told += lost;
    return;
  }
  s_lost_told = lost;
  system_bar_bottom_hold_request(&s_loss_strip, loss_text(lost).c_str(), SYSTEM_BAR_ERROR);
}

namespace {

// Values per sample handed to the wave page for the single-sample and batch replies of the
// models whose replies carry more values than channels are drawn (all of a sample's values
// are drawn and logged, as for every other model).
const uint32_t VOR2323_VALUES = 7;
const uint32_t VOR1313_VALUES = 9;

void push(const char* model, const float* values, uint32_t n, model_config_t* settings) {
  wave_page_t* page = wave_pages_find(model);
  if (page != NULL) wave_page_push_samples(page, values, n, settings);
}

void lights(ret_t (*update)(uint8_t, uint8_t, uint8_t), const void* data, uint8_t alert_mode) {
  const alarm_flag_record_t* r = (const alarm_flag_record_t*)data;
  update(1, r->flag[0], alert_mode);
  update(2, r->flag[1], alert_mode);
}

// Filled records come first and the parser zeroes the rest, so the batch ends after its last
// record with a time. A time of 0 alone does not end it: a module whose acquisition clock starts
// at 0 s 0 ms stamps the first record of its first batch 0.
template <typename Record>
uint32_t filled_records(const Record* records, uint32_t capacity) {
  uint32_t n = capacity;
  while (n > 0 && records[n - 1].time_ms == 0) n--;
  return n;
}

template <typename Record>
std::vector<float> gather(const Record* records, uint32_t count, uint32_t per_record) {
  std::vector<float> values;
  values.reserve((size_t)count * per_record);
  for (uint32_t i = 0; i < count; i++) {
    values.insert(values.end(), records[i].value, records[i].value + per_record);
  }
  return values;
}

}  // namespace

void on_cmd_reply(int32_t cmd_id, void* data) {
  // The restore's acknowledgement carries no record; every other id handled here reads one.
  if (cmd_id == 45) {
    vor1313_calibration_read();
    return;
  }
  if (data == NULL) return;
  switch (cmd_id) {
    case 4:
      lights(qel5ka_indicate_light_update, data, qel5ka_config_get()->alert_mode);
      break;
    case 6:
      push("qel5ka", ((two_channel_record_t*)data)->value, 2, &qel5ka_config_get()->head);
      break;
    case 10:
      lights(vor3535_indicate_light_update, data, vor3535_config_get()->alert_mode);
      break;
    case 12:
      push("vor3535", ((two_channel_record_t*)data)->value, 2, &vor3535_config_get()->head);
      break;
    case 17:
      lights(vor3939_indicate_light_update, data, vor3939_config_get()->alert_mode);
      break;
    case 19:
      push("vor3939", ((vor3939_sample_t*)data)->value, 8, &vor3939_config_get()->head);
      break;
    case 25:
      push("qel7mb", ((qel7mb_sample_t*)data)->value, 8, &qel7mb_config_get()->head);
      break;
    case 26: {
      const float* values = ((vor3737_sample_t*)data)->value;
      push("vor3737", values, 8, &vor3737_config_get()->head);
      wave_page_t* page = wave_pages_find("vor3737");
      if (page != NULL) vor3737_real_data_view_update(page, values, 8, &vor3737_config_get()->head);
      break;
    }
    case 33:
      push("vor2323", ((vor2323_sample_t*)data)->value, VOR2323_VALUES, &vor2323_config_get()->head);
      break;
    case 34: {
      const vor2323_sample_t* records = (const vor2323_sample_t*)data;
      uint32_t n = filled_records(records, SERIAL_BATCH_RECORDS);
      if (n == 0) break;
      std::vector<float> values = gather(records, n, VOR2323_VALUES);
      push("vor2323", values.data(), (uint32_t)values.size(), &vor2323_config_get()->head);
      break;
    }
    case 46:
      vor1313_calibration_fill(main_window_vor1313_config_page(),
                               (const vor1313_calibration_t*)data);
      break;
    case 49:
      push("vor1313", ((vor1313_sample_t*)data)->value, VOR1313_VALUES, &vor1313_config_get()->head);
      break;
    case 50: {
      const vor1313_sample_t* records = (const vor1313_sample_t*)data;
      uint32_t n = filled_records(records, SERIAL_BATCH_RECORDS);
      wave_page_t* page = wave_pages_find("vor1313");
      if (page == NULL) break;
      const float* values[SERIAL_BATCH_RECORDS];
      int64_t times[SERIAL_BATCH_RECORDS];
      for (uint32_t i = 0; i < n; i++) {
        values[i] = records[i].value;
        times[i] = records[i].time_ms;
      }
      wave_page_push_batch(page, values, times, n, &vor1313_config_get()->head);
      break;
    }
    default:
      break;
  }
}

ret_t on_global_pointer_down(void* ctx, event_t* e) {
  (void)ctx;
  static const char* const order[] = {"qel7mb",  "qel5ka",  "vor1313", "vor3737",
                                      "vor3535", "vor3939", "vor2323"};
  pointer_event_t* p = (pointer_event_t*)e;
  for (const char* model : order) {
    wave_page_t* page = wave_pages_find(model);
    if (page == NULL || page->tooltip == NULL || page->chart == NULL) continue;
    widget_set_visible(page->tooltip, widget_is_point_in(page->chart, p->x, p->y, false));
  }
  return RET_OK;
}

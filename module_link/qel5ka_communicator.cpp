/*
 * Gives the qel5ka model its command senders and reply parser by passing one shared alarm-module
 * descriptor to the alarm_module routines, which build, queue and parse the commands. The channel
 * read also reads the sample rate held in the qel5ka configuration record at the moment of each
 * call.
 */
#include "module_link/qel5ka_communicator.h"

#include "module_link/qel5ka_config.h"

// Module type 0 and the command ids under which the shared alarm routines queue each command and
// recognise its reply.
static const alarm_module_t s_module = {.type = 0,
                                        .sample_rate_id = QEL5KA_CMD_SET_SAMPLE_RATE,
                                        .slave_addr_id = QEL5KA_CMD_SET_SLAVE_ADDR,
                                        .alert_mode_id = QEL5KA_CMD_SET_ALERT_MODE,
                                        .alert_flags_id = QEL5KA_CMD_ALERT_FLAGS,
                                        .alert_temperature_id = QEL5KA_CMD_SET_ALERT_TEMPERATURE,
                                        .read_id = QEL5KA_CMD_READ_CHANNEL_DATA};

ret_t qel5ka_communicator_read_channel_data(void) {
  // The rate is read from the configuration on each call, so a rate saved afterwards counts from
  // the next read queued.
  return alarm_module_read_two_channels(&s_module, qel5ka_config_get()->sample_rate);
}

ret_t qel5ka_communicator_set_slave_addr(const char* addr) {
  return alarm_module_set_slave_addr(&s_module, addr);
}

ret_t qel5ka_communicator_set_sample_rate(const wchar16_t* rate) {
  return alarm_module_set_sample_rate_hz(&s_module, rate);
}

ret_t qel5ka_communicator_set_alert_mode(const wchar16_t* mode, const wchar16_t* polarity,
                                     int32_t trigger_times) {
  return alarm_module_set_alert_mode(&s_module, mode, polarity, trigger_times);
}

ret_t qel5ka_communicator_set_alert_temperature(int32_t channel, float up, float down) {
  return alarm_module_set_alert_temperature(&s_module, channel, up, down);
}

ret_t qel5ka_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length) {
  return alarm_module_parse_two_channel_reply(&s_module, id, data, length);
}

#pragma once
// Where the module link's results land on the UI thread: parsed replies go to the indicator
// lights, the wave pages and the calibration page by command id; errors and time-outs become
// the status strip's texts; the end of a configuration is reported. Also the window-wide
// pointer-down handler that shows a chart's tooltip only while the pointer is pressed in it.
#include <string>

#include "framework/widget/widget.h"

void on_cmd_reply(int32_t cmd_id, void* data);
void on_cmd_err(int32_t cmd_id, void* data);
void on_cmd_timeout(int32_t cmd_id, void* data);
void on_all_wait_cmd_recv(int32_t cmd_id, void* data);
void on_wait_cmd_recv_timeout(int32_t cmd_id, void* data);
// The port closed or went away before a configuration was answered in full: a red strip asks
// for the apply again once the port is open.
void on_wait_cmds_cut_short(int32_t cmd_id, void* data);
// The module link refused replies while the UI thread was too far behind: a red strip names the
// samples lost (data points to their u32 count).
void on_samples_lost(int32_t cmd_id, void* data);
ret_t on_global_pointer_down(void* ctx, event_t* e);

// The status text of a failed command: its message and, unless the command is one whose failure
// is silent, the module's error code (payload byte 3) when the payload is long enough to hold
// it. shown is false for the silent ones.
std::u16string cmd_err_text(int32_t cmd_id, const uint8_t* payload, uint32_t size, bool* shown);
// The status text of a timed-out command; empty for the commands whose time-out is ignored.
const char16_t* cmd_timeout_text(int32_t cmd_id);

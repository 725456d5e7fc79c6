#pragma once
// Records the commands that the model senders queue, instead of handing them to the serial
// communicator, and builds expected frames independently of the code under test.
#include <cstdint>
#include <vector>

#include "module_link/module_cmd.h"

struct RecordedCmd {
  serial_cmd_t cmd;
  std::vector<uint8_t> frame;
};

class CmdRecorder {
 public:
  CmdRecorder() {
    cmds().clear();
    module_cmd_set_send_func(Record);
  }
  ~CmdRecorder() {
    module_cmd_set_send_func(nullptr);
    cmds().clear();
  }

  static std::vector<RecordedCmd>& cmds() {
    static std::vector<RecordedCmd> list;
    return list;
  }
  // The one command recorded since the last Take (a failure leaves an empty record).
  RecordedCmd Take() {
    RecordedCmd last = {};
    if (cmds().size() == 1) last = cmds()[0];
    cmds().clear();
    return last;
  }

  // The command recorded last: the one a reply parsed now answers (NULL when none).
  static const serial_cmd_t* Last() { return cmds().empty() ? nullptr : &cmds().back().cmd; }

  static std::vector<uint8_t> Frame(uint8_t type, uint8_t code, std::vector<uint8_t> params) {
    std::vector<uint8_t> f = {0xAA, 0x55, 0, 0, 0x00, type, code};
    f.insert(f.end(), params.begin(), params.end());
    uint32_t len = (uint32_t)f.size() + 2;
    f[2] = (uint8_t)((len - 2) >> 8);
    f[3] = (uint8_t)(len - 2);
    uint32_t sum = 0;
    for (size_t i = 2; i < f.size(); i++) sum += f[i];
    f.push_back((uint8_t)(sum >> 8));
    f.push_back((uint8_t)sum);
    return f;
  }

 private:
  static void Record(const serial_cmd_t* cmd) {
    RecordedCmd r = {*cmd, std::vector<uint8_t>(cmd->frame, cmd->frame + cmd->frame_len)};
    r.cmd.frame = nullptr;
    cmds().push_back(r);
  }
};

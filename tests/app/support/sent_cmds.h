#pragma once
// The commands a CmdRecorder holds as (command id, frame parameters) pairs, for comparing what
// a page queued with values worked out by hand; the record is emptied.
#include <cstdint>
#include <utility>
#include <vector>

#include "module_link/support/cmd_recorder.h"

using sent_cmds_t = std::vector<std::pair<int32_t, std::vector<uint8_t>>>;

inline sent_cmds_t TakeSentCmds() {
  sent_cmds_t out;
  for (const RecordedCmd& r : CmdRecorder::cmds()) {
    // Frame: AA 55, length, 00, module type, code, parameters, two checksum bytes.
    out.push_back({r.cmd.id, std::vector<uint8_t>(r.frame.begin() + 7, r.frame.end() - 2)});
  }
  CmdRecorder::cmds().clear();
  return out;
}

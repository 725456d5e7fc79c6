#pragma once
// Command ids name every command the module link can send: in the command record, in the
// reply, error and time-out events and in the model parsers. A reply frame carries no id; it is
// derived from the frame's module type and command code.
#include "core/types_def.h"

// The command id of a reply with that module type and command code; -1 when none matches.
// Type 2 with code 0x10 is shared by two models and always routes to 33.
int32_t serial_cmd_route(uint16_t module_type, uint8_t command_code);

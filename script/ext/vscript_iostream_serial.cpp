// Opens serial ports as script streams with the line settings a script asks for. Any port a
// script names is opened: talking to instruments is what this function is for.
#include "script/ext/vscript_iostream_serial.h"

#include "io/stream_serial.h"

namespace {

const int32_t DEFAULT_BAUDRATE = 115200;
const int32_t DEFAULT_BYTESIZE = 8;
const int32_t DEFAULT_STOPBITS = 1;
const int32_t PARITY_NONE = 0;
const int32_t PARITY_ODD = 1;
const int32_t PARITY_EVEN = 2;
const int32_t FLOW_NONE = 0;
const int32_t FLOW_SOFTWARE = 1;
const int32_t FLOW_HARDWARE = 2;

int32_t int_arg(const vscript_args_t* args, uint32_t i, int32_t dflt) {
  return args->size > i ? value_int32(args->args + i) : dflt;
}

// Settings are named in text, matched anywhere in it ("even", "Parity: odd", "hardware").
bool arg_contains(const vscript_args_t* args, uint32_t i, const char* word) {
  const char* text = args->size > i ? value_str(args->args + i) : NULL;
  return text != NULL && strstr(text, word) != NULL;
}

int32_t parity_arg(const vscript_args_t* args) {
  if (arg_contains(args, 3, "odd")) return PARITY_ODD;
  if (arg_contains(args, 3, "even")) return PARITY_EVEN;
  return PARITY_NONE;
}

int32_t flow_arg(const vscript_args_t* args) {
  if (arg_contains(args, 5, "hard")) return FLOW_HARDWARE;
  if (arg_contains(args, 5, "soft")) return FLOW_SOFTWARE;
  return FLOW_NONE;
}

// Settings the port refuses are answered, not passed over: the script would otherwise talk
// at a speed or framing nobody chose.
ret_t func_iostream_serial_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_iostream_serial_create");
  const char* port = value_str(args->args);
  if (port == NULL) return RET_BAD_PARAMS;
  ve_object_t* stream = ve_iostream_serial_create(port);
  if (stream == NULL) return RET_BAD_PARAMS;
  value_set_object(result, stream);
  result->owns_payload = 1;
  return ve_iostream_serial_config(stream, int_arg(args, 1, DEFAULT_BAUDRATE),
                                   int_arg(args, 2, DEFAULT_BYTESIZE), parity_arg(args),
                                   int_arg(args, 4, DEFAULT_STOPBITS), flow_arg(args));
}

const vscript_func_table_item_t s_iostream_serial_funcs[] = {
    {"iostream_serial_create", func_iostream_serial_create},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_iostream_serial_register(void) {
  return vscript_register_funcs(s_iostream_serial_funcs);
}

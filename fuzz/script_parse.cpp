// Compiles arbitrary text into scripts and destroys them: the lexer and the parser must
// neither crash, loop nor read past the text, whatever it holds.
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/object_default.h"
#include "script/vscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  log_set_level(LOG_LEVEL_ERROR);
  std::string code((const char*)data, size);  // the text ends at its terminator
  ve_object_t* obj = object_default_create();
  vscript_t* script = vscript_create_ex(obj, code.c_str(), size % 2 == 1);
  if (script != NULL) vscript_destroy(script);
  vscript_parser_error_t error;
  vscript_syntax_check(obj, code.c_str(), &error);
  vscript_parser_error_deinit(&error);
  ve_object_unref(obj);
  return 0;
}

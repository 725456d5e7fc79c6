// Opens files as script streams. Any path a script names is opened: reading and writing files
// is what these functions are for.
#include "script/ext/vscript_iostream_file.h"

#include "io/stream_file.h"

namespace {

// A name or mode of another kind answers BAD_PARAMS; a file that can't be opened leaves the
// result empty.
ret_t open_file(vscript_t* vscript, vscript_args_t* args, value_t* result, const char* func_name,
                const char* default_mode, ve_object_t* (*create)(const char*, const char*)) {
  value_reset(result);
  VSCRIPT_FUNC_CHECK(args->size >= 1, func_name);
  const char* name = value_str(args->args);
  const char* mode = args->size > 1 ? value_str(args->args + 1) : default_mode;
  if (name == NULL || mode == NULL) return RET_BAD_PARAMS;
  ve_object_t* stream = create(name, mode);
  if (stream == NULL) return RET_OK;
  value_set_object(result, stream);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_istream_file_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return open_file(vscript, args, result, "func_istream_file_create", "rb",
                   ve_istream_file_create_ex);
}

ret_t func_ostream_file_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return open_file(vscript, args, result, "func_ostream_file_create", "wb+",
                   ve_ostream_file_create_ex);
}

const vscript_func_table_item_t s_iostream_file_funcs[] = {
    {"istream_file_create", func_istream_file_create},
    {"ostream_file_create", func_ostream_file_create},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_iostream_file_register(void) { return vscript_register_funcs(s_iostream_file_funcs); }

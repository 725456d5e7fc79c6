// JSON and UBJSON documents from scripts. A document is loaded into a configuration object
// through a memory URL over the script's bytes and saved through a write-buffer URL.
#include "script/ext/vscript_json.h"

#include "core/buffer.h"
#include "core/mem.h"
#include "core/url_block.h"
#include "io/conf_json.h"
#include "io/conf_ubjson.h"
#include "io/data_reader_mem.h"
#include "io/data_writer_wbuffer.h"
#include "script/ext/vscript_fargs.h"

namespace {

typedef ve_object_t* (*conf_load_t)(const char* url, bool create_if_missing);
typedef ret_t (*conf_save_as_t)(ve_object_t* obj, const char* url);

const uint32_t SAVE_START_CAPACITY = 256;

// The document's bytes: a string's text or a binary's bytes, or with two arguments an address
// and a byte count, read only inside the block the address belongs to.
ret_t json_load_source(vscript_t* vscript, vscript_args_t* args, const void** out_data,
                       uint32_t* out_size) {
  const value_t* v = args->args;
  if (args->size >= 2) {
    *out_size = value_uint32(args->args + 1);
    const uint8_t* block = NULL;
    VSCRIPT_FUNC_CHECK(fargs_get_pointer_block(v, *out_size, &block) == RET_OK,
                       "func_json_load_ex");
    *out_data = block;
    return RET_OK;
  }
  if (v->type == VALUE_TYPE_STRING) {
    const char* data = v->value.str;
    VSCRIPT_FUNC_CHECK(data != NULL, "func_json_load_ex");
    *out_data = data;
    *out_size = (uint32_t)strlen(data);
    return RET_OK;
  }
  if (v->type == VALUE_TYPE_BINARY) {
    const void* bin = v->value.binary_data.data;
    VSCRIPT_FUNC_CHECK(bin != NULL, "func_json_load_ex");
    *out_data = bin;
    *out_size = v->value.binary_data.size;
    return RET_OK;
  }
  return RET_FAIL;
}

ret_t json_load_ex(vscript_t* vscript, vscript_args_t* args, value_t* result, conf_load_t load) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_json_load_ex");
  const void* data = NULL;
  uint32_t size = 0;
  ret_t ret = json_load_source(vscript, args, &data, &size);
  if (ret != RET_OK) return ret;
  if (data == NULL || size == 0) return RET_FAIL;

  // The bytes may already have a URL of their own holder; only a registration made here is
  // dropped again.
  bool was_named = url_block_is_live(URL_BLOCK_MEM, data, size);
  char url[DATA_URL_SIZE];
  if (data_reader_mem_build_url(data, size, url) == NULL) return RET_FAIL;
  ve_object_t* obj = load(url, false);
  if (!was_named) url_block_forget(data);
  // A document that could not be loaded is the call's failure, not a success without a value.
  if (obj == NULL) return RET_FAIL;
  value_set_object(result, obj);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t json_save_ex(vscript_t* vscript, vscript_args_t* args, value_t* result,
                   conf_save_as_t save_as, bool as_text) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_json_save_ex");
  ve_object_t* obj = value_object(args->args);
  VSCRIPT_FUNC_CHECK(obj != NULL, "func_json_save_ex");

  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  if (wbuffer_extend_capacity(&wb, SAVE_START_CAPACITY) != RET_OK) {
    wbuffer_deinit(&wb);
    vscript_set_error(vscript, RET_OOM, "func_json_save_ex",
                      "wbuffer_extend_capacity(&wb, 256) == RET_OK not satisfied.");
    return RET_OOM;
  }
  char url[DATA_URL_SIZE];
  bool saved = data_writer_wbuffer_build_url(&wb, url) != NULL && save_as(obj, url) == RET_OK &&
               (!as_text || wbuffer_write_uint8(&wb, 0) == RET_OK);
  if (!saved) {
    wbuffer_deinit(&wb);
    return RET_FAIL;
  }
  // The result takes the written block over; deinit then only drops the buffer's URL.
  uint8_t* bytes = wb.data;
  uint32_t length = wb.cursor;
  wb.data = NULL;
  wbuffer_deinit(&wb);
  if (as_text) {
    value_set_str(result, (char*)bytes);
  } else {
    value_set_binary(result, bytes, length);
  }
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_json_load(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return json_load_ex(vscript, args, result, conf_json_load);
}

ret_t func_ubjson_load(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return json_load_ex(vscript, args, result, conf_ubjson_load);
}

ret_t func_json_save(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return json_save_ex(vscript, args, result, conf_json_save_as, false);
}

ret_t func_json_save_to_string(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return json_save_ex(vscript, args, result, conf_json_save_as, true);
}

ret_t func_ubjson_save(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return json_save_ex(vscript, args, result, conf_ubjson_save_as, false);
}

const vscript_func_table_item_t s_json_funcs[] = {
    {"json_load", func_json_load},
    {"json_save", func_json_save},
    {"json_save_to_string", func_json_save_to_string},
    {"ubjson_load", func_ubjson_load},
    {"ubjson_save", func_ubjson_save},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_json_register(void) { return vscript_register_funcs(s_json_funcs); }

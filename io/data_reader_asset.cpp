/*
 * Serves an asset of the global assets manager as a data reader. Create splits its args into a
 * type name and an asset name, then takes one reference from the manager. The reader copies
 * straight from the asset's bytes, and destroy gives the reference back. The URL builder writes
 * the same form that create parses.
 */
#include "io/data_reader_asset.h"

#include "core/mem.h"
#include "core/utils.h"

namespace {

// The base struct comes first, so the data_reader_t pointer handed to the table functions can be
// cast back to this struct.
typedef struct _data_reader_asset_t {
  data_reader_t data_reader;
  assets_manager_t* am;  // the manager that holds the asset's reference
  asset_info_t* info;
} data_reader_asset_t;

// Copies from the asset's bytes, clipped to the asset's end: with a 10-byte asset, offset 4 and
// size 100 copy 6 bytes, and offset 10 or more answers 0.
int32_t asset_read(data_reader_t* reader, uint64_t offset, void* data, uint32_t size) {
  asset_info_t* info = ((data_reader_asset_t*)reader)->info;
  if (offset >= info->size) return 0;
  uint64_t count = info->size - offset;
  if (count > size) count = size;
  memcpy(data, info->data + offset, (size_t)count);
  return (int32_t)count;
}

uint64_t asset_get_size(data_reader_t* reader) {
  return ((data_reader_asset_t*)reader)->info->size;
}

// Gives back the reference taken at creation before freeing the reader, so the asset must not be
// touched through this reader afterwards.
ret_t asset_destroy(data_reader_t* reader) {
  data_reader_asset_t* r = (data_reader_asset_t*)reader;
  assets_manager_unref(r->am, r->info);
  ve_mem_free(r);
  return RET_OK;
}

const data_reader_vtable_t s_asset_vtable = {
    .read = asset_read,
    .get_size = asset_get_size,
    .destroy = asset_destroy,
};

}  // namespace

data_reader_t* data_reader_asset_create(const char* args) {
  assets_manager_t* am = assets_manager();
  return_value_if_fail(args != NULL && am != NULL, NULL);
  // Without a slash the whole args is the name and the type stays "data"; "image/logo" gives type
  // "image" and name "logo".
  char type_name[DATA_SCHEME_SIZE] = "data";
  const char* name = args;
  const char* slash = strchr(args, '/');
  if (slash != NULL) {
    // A longer type name is cut to the 31 characters a type name can have.
    uint32_t len = (uint32_t)(slash - args);
    ve_strncpy(type_name, args, len < sizeof(type_name) - 1 ? len : sizeof(type_name) - 1);
    name = slash + 1;
  }
  asset_type_t type = asset_type_from_name(type_name);
  if (type == ASSET_TYPE_NONE) return NULL;
  asset_info_t* info = assets_manager_ref(am, type, name);
  if (info == NULL) return NULL;
  data_reader_asset_t* r = VE_ZALLOC(data_reader_asset_t);
  // When the reader can't be allocated the reference is given back, so a failed create holds
  // nothing.
  if (r == NULL) {
    assets_manager_unref(am, info);
    return NULL;
  }
  r->data_reader.vt = &s_asset_vtable;
  r->am = am;
  r->info = info;
  return &r->data_reader;
}

const char* data_reader_asset_build_url(const char* name, asset_type_t type, char* url) {
  const char* type_name = asset_type_to_name(type);
  return_value_if_fail(name != NULL && type_name != NULL && url != NULL, NULL);
  ve_snprintf(url, DATA_URL_SIZE, "asset://%s/%s", type_name, name);
  return url;
}

/*
 * Creates, names, reference-counts and frees asset records whose data lies in the same allocation,
 * behind the header. A record starts with one reference, and the unref that drops it to zero frees
 * it. Records flagged as in ROM are never counted or freed.
 */
#include "core/asset_info.h"

#include "core/log.h"
#include "core/mem.h"

// Room for the terminating zero of text assets, and a little slack behind binary ones.
#define ASSET_SPARE_BYTES 4

// A name too long for the field keeps its last ASSET_NAME_SIZE - 1 characters, which leaves room
// for the terminator; shorter names are returned as they are.
const char* asset_info_shorten_name(const char* name) {
  return_value_if_fail(name != NULL, NULL);
  size_t len = strlen(name);
  return len < ASSET_NAME_SIZE ? name : name + len - (ASSET_NAME_SIZE - 1);
}

asset_info_t* asset_info_create(uint16_t type, uint8_t subtype, const char* name, uint32_t size) {
  return_value_if_fail(name != NULL, NULL);
  // Summed in 64 bits so that a size near UINT32_MAX cannot wrap to a small allocation; a total
  // that does not fit in 32 bits answers NULL.
  uint64_t bytes = (uint64_t)sizeof(asset_info_t) + size + ASSET_SPARE_BYTES;
  return_value_if_fail(bytes <= UINT32_MAX, NULL);
  asset_info_t* info = (asset_info_t*)ve_mem_calloc(1, (uint32_t)bytes, __func__, __LINE__);
  return_value_if_fail(info != NULL, NULL);
  info->type = type;
  info->subtype = subtype;
  info->is_in_rom = 0;
  info->size = size;
  info->refcount = 1;
  const char* short_name = asset_info_shorten_name(name);
  if (short_name != name) {
    log_warn("[warn] asset name max length is %d , so old name : \"%s\" format to new name : \"%s\" ! \r\n",
             ASSET_NAME_SIZE, name, short_name);
  }
  memcpy(info->name, short_name, strlen(short_name) + 1);
  return info;
}

ret_t asset_info_ref(asset_info_t* info) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  if (!info->is_in_rom) info->refcount++;
  return RET_OK;
}

ret_t asset_info_unref(asset_info_t* info) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  // A record already at zero is left alone, so an extra unref does not free it a second time.
  if (info->is_in_rom || info->refcount == 0) return RET_OK;
  if (--info->refcount == 0) return asset_info_destroy(info);
  return RET_OK;
}

ret_t asset_info_destroy(asset_info_t* info) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  if (info->is_in_rom) return RET_OK;
  memset(info, 0, sizeof(*info));
  ve_mem_free(info);
  return RET_OK;
}

uint16_t asset_info_get_type(const asset_info_t* info) {
  return info != NULL ? info->type : 0;
}

const char* asset_info_get_name(const asset_info_t* info) {
  return info != NULL ? info->name : NULL;
}

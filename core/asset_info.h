#pragma once
// The record in which every resource travels from the assets manager to its users: a small
// header followed by the resource's bytes in the same allocation, reference counted. Records
// in read-only memory are never counted or freed.
#include "core/types_def.h"

#define ASSET_NAME_SIZE 32

typedef enum _asset_type_t {
  ASSET_TYPE_NONE = 0,
  ASSET_TYPE_FONT,
  ASSET_TYPE_IMAGE,
  ASSET_TYPE_STYLE,
  ASSET_TYPE_UI,
  ASSET_TYPE_XML,
  ASSET_TYPE_STRINGS,
  ASSET_TYPE_SCRIPT,
  ASSET_TYPE_FLOW,
  ASSET_TYPE_DATA,
} asset_type_t;

typedef struct _asset_info_t {
  uint16_t type;
  uint8_t subtype;
  uint8_t is_in_rom;
  uint32_t size;
  uint32_t refcount;
  char name[ASSET_NAME_SIZE];
  uint8_t data[];  // size bytes, then at least one zero byte
} asset_info_t;

// The name itself, or its last 31 characters when it is longer.
const char* asset_info_shorten_name(const char* name);
// Zero-filled data of size bytes for the caller to fill; refcount 1.
asset_info_t* asset_info_create(uint16_t type, uint8_t subtype, const char* name, uint32_t size);
ret_t asset_info_ref(asset_info_t* info);
// Frees the record when the last reference goes.
ret_t asset_info_unref(asset_info_t* info);
ret_t asset_info_destroy(asset_info_t* info);
uint16_t asset_info_get_type(const asset_info_t* info);
const char* asset_info_get_name(const asset_info_t* info);

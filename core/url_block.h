#pragma once
// The blocks that this process has named by a "mem://" or "wbuffer://" URL. A URL names a
// block only while the block is registered here, so text from resources or scripts that
// spells an address cannot make a reader or writer touch arbitrary memory. The owner of a
// block forgets it before the block dies (write buffers do so themselves on init and deinit).
#include "core/types_def.h"

typedef enum _url_block_kind_t {
  URL_BLOCK_MEM = 1,  // bytes read through a "mem" URL
  URL_BLOCK_WBUFFER,  // a wbuffer_t written through a "wbuffer" URL
} url_block_kind_t;

// Registers the block (again: one entry per kind, address and size).
ret_t url_block_register(url_block_kind_t kind, const void* block, uint32_t size);
// True when that exact block was registered and not forgotten since.
bool url_block_is_live(url_block_kind_t kind, const void* block, uint32_t size);
// Drops every registration of the address, whatever its kind and size.
ret_t url_block_forget(const void* block);

// The asset loader front ends and the default loader, which reads whole files through SDL's
// file streams.
#include <SDL.h>

#include "core/log.h"
#include "core/mem.h"
#include "io/resources/assets_manager.h"

namespace {

// Loads the whole file into a new `asset_info_t` whose data block is sized from the stream.
// `subtype` is narrowed to 8 bits when the asset is created.
asset_info_t* asset_loader_default_load(asset_loader_t* loader, uint16_t type, uint16_t subtype,
                                        const char* path, const char* name) {
  (void)loader;
  SDL_RWops* rw = SDL_RWFromFile(path, "rb");
  if (rw == NULL) return NULL;
  Sint64 size = SDL_RWsize(rw);
  asset_info_t* info = NULL;
  // A negative size means the stream could not report one. Sizes beyond 32 bits cannot be stored,
  // so both cases return NULL without a warning.
  if (size >= 0 && size <= (Sint64)UINT32_MAX) {
    info = asset_info_create(type, (uint8_t)subtype, name, (uint32_t)size);
  }
  // A short read discards the half-filled asset, so a caller never receives truncated data.
  if (info != NULL && SDL_RWread(rw, info->data, 1, (size_t)size) != (size_t)size) {
    asset_info_destroy(info);
    info = NULL;
    log_warn("!!! rwops->read [path=%s size=%d] failed!!!\n", path, (int)size);
  }
  SDL_RWclose(rw);
  return info;
}

// Existence means only that the file can be opened; the stream is closed again at once.
bool asset_loader_default_exist(asset_loader_t* loader, const char* path) {
  (void)loader;
  SDL_RWops* rw = SDL_RWFromFile(path, "r");
  if (rw == NULL) return false;
  SDL_RWclose(rw);
  return true;
}

ret_t asset_loader_default_destroy(asset_loader_t* loader) {
  ve_mem_free(loader);
  return RET_OK;
}

// The default loader keeps no state of its own, so `destroy` only frees the struct.
const asset_loader_vtable_t s_asset_loader_default_vtable = {
    .load = asset_loader_default_load,
    .exist = asset_loader_default_exist,
    .destroy = asset_loader_default_destroy,
};

}  // namespace

asset_loader_t* asset_loader_default_create(void) {
  asset_loader_t* loader = VE_ZALLOC(asset_loader_t);
  return_value_if_fail(loader != NULL, NULL);
  loader->vt = &s_asset_loader_default_vtable;
  return loader;
}

// The front ends check the table and the entry before dispatching. A custom loader may therefore
// leave an operation NULL and gets NULL, false or `RET_BAD_PARAMS` back instead of a crash.
asset_info_t* asset_loader_load(asset_loader_t* loader, uint16_t type, uint16_t subtype,
                                const char* path, const char* name) {
  return_value_if_fail(loader != NULL && loader->vt != NULL && loader->vt->load != NULL, NULL);
  return_value_if_fail(path != NULL && name != NULL, NULL);
  return loader->vt->load(loader, type, subtype, path, name);
}

bool asset_loader_exist(asset_loader_t* loader, const char* path) {
  return_value_if_fail(loader != NULL && loader->vt != NULL && loader->vt->exist != NULL, false);
  return_value_if_fail(path != NULL, false);
  return loader->vt->exist(loader, path);
}

ret_t asset_loader_destroy(asset_loader_t* loader) {
  return_value_if_fail(loader != NULL && loader->vt != NULL && loader->vt->destroy != NULL,
                       RET_BAD_PARAMS);
  return loader->vt->destroy(loader);
}

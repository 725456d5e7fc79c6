/*
 * Keeps up to IMAGE_LOADER_MAX_NR loaders in fixed slots and decodes an image asset with them.
 * Registration fills the lowest empty slot. Loading tries the slots from the highest down, so a
 * loader in a later slot is asked first, and the first RET_OK ends the search.
 */
#include "graphics/image/image_loader.h"

namespace {

image_loader_t* s_loaders[IMAGE_LOADER_MAX_NR];

}  // namespace

ret_t image_loader_register(image_loader_t* loader) {
  return_value_if_fail(loader != nullptr, RET_BAD_PARAMS);
  // There is no duplicate check, so registering one loader twice takes two slots; a full table
  // gives RET_FAIL.
  for (image_loader_t*& slot : s_loaders) {
    if (slot == nullptr) {
      slot = loader;
      return RET_OK;
    }
  }
  return RET_FAIL;
}

ret_t image_loader_unregister(image_loader_t* loader) {
  return_value_if_fail(loader != nullptr, RET_BAD_PARAMS);
  for (image_loader_t*& slot : s_loaders) {
    if (slot == loader) {
      slot = nullptr;
      return RET_OK;
    }
  }
  return RET_NOT_FOUND;
}

ret_t image_loader_load(image_loader_t* loader, const asset_info_t* asset, bitmap_t* image) {
  return_value_if_fail(loader != nullptr && loader->load != nullptr && asset != nullptr &&
                           image != nullptr,
                       RET_BAD_PARAMS);
  return loader->load(loader, asset, image);
}

ret_t image_loader_load_image(const asset_info_t* asset, bitmap_t* image) {
  return_value_if_fail(asset != nullptr && image != nullptr, RET_BAD_PARAMS);
  // Empty slots and loaders that fail are passed over.
  for (int32_t i = IMAGE_LOADER_MAX_NR - 1; i >= 0; i--) {
    image_loader_t* loader = s_loaders[i];
    if (loader != nullptr && image_loader_load(loader, asset, image) == RET_OK) return RET_OK;
  }
  return RET_FAIL;
}

#pragma once
// Image loaders turn an image asset into a bitmap. A small registry holds them; the most
// recently registered loader is tried first.
#include "core/asset_info.h"
#include "pixels/bitmap.h"

#define IMAGE_LOADER_MAX_NR 5

typedef struct _image_loader_t image_loader_t;
typedef ret_t (*image_loader_load_t)(image_loader_t* loader, const asset_info_t* asset,
                                     bitmap_t* image);

struct _image_loader_t {
  image_loader_load_t load;
};

ret_t image_loader_register(image_loader_t* loader);
ret_t image_loader_unregister(image_loader_t* loader);
ret_t image_loader_load(image_loader_t* loader, const asset_info_t* asset, bitmap_t* image);
// RET_FAIL when no registered loader accepts the asset.
ret_t image_loader_load_image(const asset_info_t* asset, bitmap_t* image);

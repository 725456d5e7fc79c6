// Feeds arbitrary bytes to the image decoders and to the image manager as an image asset of
// every subtype, raw bitmaps included. The first byte picks the subtype; the rest is the data.
#include <cstdlib>
#include <vector>

#include "core/log.h"
#include "core/system_info.h"
#include "graphics/image/image_loader_stb.h"
#include "graphics/image/image_manager.h"
#include "io/resources/assets_manager.h"

// The harness's own copy of the decoder, only to read the claimed size before decoding: a tiny
// file may claim a canvas of billions of pixels, which decodes correctly but slowly.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

// Decoded images beyond this many pixels are skipped.
static const int64_t MAX_PIXELS = 1 << 16;

static volatile uint32_t s_sink;

static void touch(bitmap_t* image) {
  uint8_t* pixels = bitmap_lock_buffer_for_read(image);
  if (pixels != NULL) {
    uint32_t bytes = bitmap_get_physical_line_length(image) * bitmap_get_physical_height(image);
    s_sink = s_sink + (bytes > 0 ? pixels[0] + pixels[bytes - 1] : 0);
    bitmap_unlock_buffer(image);
  }
}

static const uint8_t SUBTYPES[] = {ASSET_TYPE_IMAGE_RAW, ASSET_TYPE_IMAGE_BMP, ASSET_TYPE_IMAGE_PNG,
                                   ASSET_TYPE_IMAGE_JPG, ASSET_TYPE_IMAGE_BSVG, ASSET_TYPE_IMAGE_GIF};

// The decoder's own header reader trips over the table fault the loader guards against, so
// the size of a JPEG is read here: the first start-of-frame marker's height and width.
static bool claimed_size(const uint8_t* d, uint32_t len, int* w, int* h) {
  if (len >= 2 && d[0] == 0xFF && (d[1] == 0xD8 || d[1] == 0xFF)) {
    // Segment by segment, so that bytes inside a table are never taken for a frame marker.
    uint32_t i = 2;
    while (i + 8 < len) {
      if (d[i] != 0xFF || d[i + 1] == 0xFF || d[i + 1] == 0xD8 || d[i + 1] == 0x00) {
        i++;
        continue;
      }
      if (d[i + 1] >= 0xC0 && d[i + 1] <= 0xC2) {
        *h = d[i + 5] << 8 | d[i + 6];
        *w = d[i + 7] << 8 | d[i + 8];
        return true;
      }
      i += 2 + (uint32_t)(d[i + 2] << 8 | d[i + 3]);
    }
    return false;
  }
  int comp = 0;
  return stbi_info_from_memory(d, (int)len, w, h, &comp) != 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    log_set_level(LOG_LEVEL_ERROR);
    system_info_init(2, "fuzz", NULL);
    image_loader_register(image_loader_stb());
    ready = true;
  }
  if (size < 1) return 0;
  uint8_t subtype = SUBTYPES[data[0] % sizeof(SUBTYPES)];
  const uint8_t* body = data + 1;
  uint32_t len = (uint32_t)(size - 1);
  int w = 0, h = 0;
  // A top-down BMP reports its height negative.
  if (claimed_size(body, len, &w, &h) && std::llabs((int64_t)w * h) > MAX_PIXELS) {
    return 0;
  }

  bitmap_t image;
  if (stb_load_image(subtype, body, len, &image, BITMAP_FMT_BGRA8888, BITMAP_FMT_RGBA8888, 0) ==
      RET_OK) {
    touch(&image);
    bitmap_destroy(&image);
  }

  assets_manager_t* am = assets_manager_create(4);
  image_manager_t* im = image_manager_create();
  image_manager_set_assets_manager(im, am);
  assets_manager_add_data(am, "x", ASSET_TYPE_IMAGE, subtype, body, len);
  if (image_manager_get_bitmap(im, "x", &image) == RET_OK) {
    touch(&image);
    bitmap_destroy(&image);
  }
  image_manager_destroy(im);
  assets_manager_destroy(am);
  return 0;
}

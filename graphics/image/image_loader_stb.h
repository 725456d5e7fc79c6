#pragma once
// The built-in image loader: PNG, JPEG, BMP and GIF (every frame, stacked) through stb_image.
#include "graphics/image/image_loader.h"

image_loader_t* image_loader_stb(void);
// Decodes data of an image asset subtype into image. Images with transparency become
// transparent_format (BGRA8888, else RGBA8888); opaque ones may become opaque_format.
ret_t stb_load_image(int32_t subtype, const uint8_t* data, uint32_t size, bitmap_t* image,
                     bitmap_format_t transparent_format, bitmap_format_t opaque_format,
                     uint32_t orientation);
// Grey + alpha pixels widened to RGBA with r = g = b = grey; NULL on failure.
uint8_t* convert_2_to_4(const uint8_t* data, uint32_t w, uint32_t h);

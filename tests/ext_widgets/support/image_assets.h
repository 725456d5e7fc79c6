#pragma once
// Image assets for the image-like widget tests: a binary SVG of one unfilled rectangle, an
// animated GIF of solid frames, and a fixture whose assets manager and image manager decode
// them.
#include <cstdint>
#include <vector>

#include "core/asset_info.h"
#include "ext_widgets/support/clocked_paint_test.h"
#include "io/resources/assets_manager.h"

// A drawing w × h (header size and viewport) holding one rectangle (x, y, rw, rh) that carries
// no colour of its own, in a file whose header sets none either.
std::vector<uint8_t> bsvg_one_rect(uint32_t w, uint32_t h, float x, float y, float rw, float rh);

// Colours of the GIF palette.
enum gif_colour_t { GIF_RED = 0, GIF_GREEN = 1, GIF_BLUE = 2, GIF_WHITE = 3 };
struct gif_frame_t {
  gif_colour_t colour;
  uint16_t delay_cs;  // hundredths of a second
};
// A 4 × 4 GIF, one solid frame per entry.
std::vector<uint8_t> gif_solid_frames(const std::vector<gif_frame_t>& frames);

// Adds a copy of data as an image asset of the subtype.
ret_t add_image_asset(assets_manager_t* am, const char* name, uint16_t subtype,
                      const std::vector<uint8_t>& data);

// Image assets added to am are decoded by the built-in loader when widgets load them.
class AssetPaintTest : public ClockedPaintTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  assets_manager_t* am = NULL;
  bool made_system_info = false;
};

/*
 * Tests the image manager and the stb image loader behind it: cached bitmaps shared between
 * lookups, eviction by a memory limit, name expansion for locales and comma lists, raw bitmap
 * assets, and decoding of PNG, GIF and JPEG data, including damaged files. The fixture builds an
 * assets manager whose load hook records each name it is handed, attaches it to a fresh image
 * manager and registers the stb loader. Assets are added from bytes built by make_png, make_gif,
 * raw_asset and the JPEG builders. Some tests call stb_load_image directly to check decoder
 * results, and LargestRequest swaps the allocator table to watch the biggest request.
 */
#include "graphics/image/image_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "core/mem.h"
#include "core/system_info.h"
#include "graphics/image/image_loader_stb.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"
#include "pixels/graphic_buffer.h"
#include "tests/graphics/support/test_images.h"

namespace {

using Names = std::vector<std::string>;

std::vector<uint8_t> rgba_png(int w, int h, uint8_t alpha) {
  // Every channel starts at 0x40 and only alpha is then overwritten, so a decoded pixel reads 0x40
  // for r, g and b.
  std::vector<uint8_t> px((size_t)(w * h * 4), 0x40);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = alpha;
  return make_png(w, h, 4, px);
}

// Counts decodes and hands them on to the stb loader.
int s_decodes;
ret_t counting_load(image_loader_t*, const asset_info_t* asset, bitmap_t* image) {
  // The count rises before decoding, so a lookup served from the cache leaves it unchanged.
  s_decodes++;
  return image_loader_load(image_loader_stb(), asset, image);
}
image_loader_t s_counting_loader = {counting_load};

class ImageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global system info is created once and reused by later tests.
    if (system_info_get_global() == nullptr) system_info_init(2, "test", nullptr);
    am = assets_manager_create(10);
    // record_name appends each name it is handed and returns no asset, so requested lists the
    // names that reached the hook.
    assets_manager_set_load_hook(am, record_name, &requested);
    im = image_manager_create();
    image_manager_set_assets_manager(im, am);
    image_loader_register(image_loader_stb());
    s_decodes = 0;
  }
  void TearDown() override {
    // Only some tests register the counting loader. Unregistering it when absent just answers
    // RET_NOT_FOUND, which is ignored here.
    image_loader_unregister(&s_counting_loader);
    image_loader_unregister(image_loader_stb());
    // The image manager is destroyed before the assets manager it was given.
    image_manager_destroy(im);
    assets_manager_destroy(am);
  }
  static asset_info_t* record_name(void* ctx, uint16_t, uint16_t, const char* name) {
    ((Names*)ctx)->push_back(name);
    return nullptr;
  }
  void add(const char* name, uint16_t subtype, const std::vector<uint8_t>& data) {
    // Every asset is filed as an image with the given subtype, and a failed add stops the test.
    ASSERT_EQ(assets_manager_add_data(am, name, ASSET_TYPE_IMAGE, subtype, data.data(),
                                      (uint32_t)data.size()),
              RET_OK);
  }
  color_t pixel(bitmap_t* b, uint32_t x, uint32_t y) {
    // c is zeroed first, so a read that writes nothing returns all zeros.
    color_t c = {};
    bitmap_get_pixel(b, x, y, &c);
    return c;
  }
  Names requested;
  assets_manager_t* am;
  image_manager_t* im;
};

TEST_F(ImageManagerTest, ASecondLookupSharesThePixelsAndDecodesNothing) {
  image_loader_register(&s_counting_loader);
  add("a", ASSET_TYPE_IMAGE_PNG, rgba_png(4, 3, 0x80));
  bitmap_t first, second;
  ASSERT_EQ(image_manager_get_bitmap(im, "a", &first), RET_OK);
  ASSERT_EQ(image_manager_get_bitmap(im, "a", &second), RET_OK);
  // The second lookup is served from the cache: one decode and one shared buffer.
  EXPECT_EQ(s_decodes, 1);
  EXPECT_EQ(first.buffer, second.buffer);
  EXPECT_EQ(first.format, BITMAP_FMT_BGRA8888);
  EXPECT_EQ(first.image_manager, im);
  EXPECT_TRUE(image_manager_has_bitmap(im, &second));
  // 4 × 3 pixels of 4 bytes each is 48 bytes.
  EXPECT_EQ(im->mem_size_of_cached_images, 4u * 3u * 4u);
  bitmap_destroy(&first);
  bitmap_destroy(&second);
}

TEST_F(ImageManagerTest, UnloadingNeverFreesPixelsACopyStillShows) {
  add("a", ASSET_TYPE_IMAGE_PNG, rgba_png(2, 2, 0xff));
  bitmap_t copy;
  ASSERT_EQ(image_manager_get_bitmap(im, "a", &copy), RET_OK);
  // A plain struct copy taken before the cache is emptied.
  bitmap_t kept = copy;
  ASSERT_EQ(image_manager_unload_all(im), RET_OK);
  EXPECT_EQ(im->images.size, 0u);
  EXPECT_EQ(im->mem_size_of_cached_images, 0u);
  // Reading the copy's pixels after the cache let go of them is what ASan watches here.
  EXPECT_EQ(pixel(&copy, 1, 1).rgba.a, 0xff);
  EXPECT_EQ(pixel(&copy, 1, 1).rgba.r, 0x40);
  bitmap_t again;
  ASSERT_EQ(image_manager_get_bitmap(im, "a", &again), RET_OK);
  // Even after stale images and then the whole manager are dropped, the pixels of again and kept
  // must stay readable.
  image_manager_unload_stale(im, 0);
  image_manager_destroy(im);
  // A new manager is made so TearDown has one to destroy.
  im = image_manager_create();
  EXPECT_EQ(pixel(&again, 0, 0).rgba.g, 0x40);
  EXPECT_EQ(pixel(&kept, 0, 0).rgba.b, 0x40);
  bitmap_destroy(&copy);
  bitmap_destroy(&again);
}

TEST_F(ImageManagerTest, LocaleFormsAreTriedLongestFirst) {
  locale_info_t* zh = locale_info_create("zh", "CN");
  assets_manager_set_locale_info(am, zh);
  bitmap_t image;
  EXPECT_EQ(image_manager_get_bitmap(im, "icon_$locale$", &image), RET_FAIL);
  // $locale$ is replaced by language_country, then by the language alone, then by nothing,
  // stopping at the first name found.
  EXPECT_EQ(requested, Names({"icon_zh_CN", "icon_zh", "icon_"}));
  add("icon_zh", ASSET_TYPE_IMAGE_PNG, rgba_png(1, 1, 0xff));
  EXPECT_EQ(image_manager_get_bitmap(im, "icon_$locale$", &image), RET_OK);
  EXPECT_STREQ(image.name, "icon_zh");
  bitmap_destroy(&image);
  assets_manager_set_locale_info(am, nullptr);
  locale_info_destroy(zh);
}

TEST_F(ImageManagerTest, AlternativesAreTriedInOrder) {
  add("second", ASSET_TYPE_IMAGE_PNG, rgba_png(1, 1, 0xff));
  bitmap_t image;
  // Comma-separated names are tried left to right. Only first reached the hook, because second was
  // found among the added data.
  ASSERT_EQ(image_manager_get_bitmap(im, "first,second", &image), RET_OK);
  EXPECT_STREQ(image.name, "second");
  EXPECT_EQ(requested, Names({"first"}));
  bitmap_destroy(&image);
  // When no alternative exists, the result is RET_NOT_FOUND.
  EXPECT_EQ(image_manager_get_bitmap(im, "x,y", &image), RET_NOT_FOUND);
}

TEST_F(ImageManagerTest, TheLeastRecentlyUsedImageIsEvictedBeyondTheLimit) {
  add("a", ASSET_TYPE_IMAGE_PNG, rgba_png(4, 4, 0x80));
  add("b", ASSET_TYPE_IMAGE_PNG, rgba_png(4, 4, 0x80));
  image_manager_preload(im, "a");
  image_manager_preload(im, "b");
  EXPECT_EQ(im->images.size, 2u);
  // The limit is set to the two cached 64-byte images, 128 bytes, so a third image goes over it.
  image_manager_set_max_mem_size_of_cached_images(im, im->mem_size_of_cached_images);
  add("c", ASSET_TYPE_IMAGE_PNG, rgba_png(4, 4, 0x80));
  image_manager_preload(im, "c");
  EXPECT_LT(im->images.size, 3u);
  EXPECT_LE(im->mem_size_of_cached_images, 2u * 64u);
  bitmap_t c;
  // c, the most recently loaded image, is still cached after eviction.
  ASSERT_EQ(image_manager_lookup(im, "c", &c), RET_OK);
  bitmap_destroy(&c);
  // An age of 0 treats every cached image as stale.
  EXPECT_EQ(image_manager_unload_stale(im, 0), RET_OK);
  EXPECT_EQ(im->images.size, 0u);
}

TEST_F(ImageManagerTest, WithoutALimitNothingIsEvicted) {
  for (const char* name : {"a", "b", "c", "d"}) {
    add(name, ASSET_TYPE_IMAGE_PNG, rgba_png(8, 8, 0x80));
    image_manager_preload(im, name);
  }
  // No limit was set on this manager, so all four 8 × 8 × 4 = 256-byte images stay cached.
  EXPECT_EQ(im->images.size, 4u);
}

// A raw bitmap asset: 12 bytes of header, then the pixels.
std::vector<uint8_t> raw_asset(uint16_t w, uint16_t h, uint16_t flags, uint16_t format,
                               uint32_t orientation, uint32_t pixel_bytes) {
  // Width, height, flags and format are 16-bit little-endian. Only the low two bytes of
  // orientation are written, and two zero bytes pad the header to 12.
  std::vector<uint8_t> d = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8),
                            (uint8_t)flags, (uint8_t)(flags >> 8), (uint8_t)format,
                            (uint8_t)(format >> 8), (uint8_t)orientation,
                            (uint8_t)(orientation >> 8), 0, 0};
  d.resize(d.size() + pixel_bytes, 0x11);
  return d;
}

TEST_F(ImageManagerTest, RawAssetsAreMappedTurnedAndChecked) {
  // 20 × 10 pixels of 4 bytes make 800 bytes. Orientation 90 keeps the logical 20 × 10 size while
  // the buffer is laid out 10 wide and 20 tall.
  add("turned", ASSET_TYPE_IMAGE_RAW, raw_asset(20, 10, 0x20, BITMAP_FMT_BGRA8888, 90, 800));
  bitmap_t image;
  ASSERT_EQ(image_manager_get_bitmap(im, "turned", &image), RET_OK);
  EXPECT_EQ(image.w, 20);
  EXPECT_EQ(image.h, 10);
  EXPECT_EQ(image.orientation, 90u);
  EXPECT_EQ(graphic_buffer_get_physical_width(image.buffer), 10u);
  EXPECT_EQ(graphic_buffer_get_physical_height(image.buffer), 20u);
  bitmap_destroy(&image);

  struct Bad {
    const char* name;
    std::vector<uint8_t> data;
  } bad[] = {
      {"short_pixels", raw_asset(20, 10, 0, BITMAP_FMT_BGRA8888, 0, 799)},
      {"short_header", std::vector<uint8_t>(11, 1)},
      {"no_format", raw_asset(2, 2, 0, BITMAP_FMT_NONE, 0, 64)},
      {"unknown_format", raw_asset(2, 2, 0, 77, 0, 64)},
      {"huge", raw_asset(65535, 65535, 0, BITMAP_FMT_RGBA8888, 0, 16)},
  };
  // 799 bytes is one short of 20 × 10 × 4, 11 bytes is one short of the header, and 65535 × 65535
  // pixels far exceed the 16 bytes given. Each of these, like the missing and unknown formats, is
  // refused as not found.
  for (const Bad& b : bad) {
    add(b.name, ASSET_TYPE_IMAGE_RAW, b.data);
    EXPECT_EQ(image_manager_get_bitmap(im, b.name, &image), RET_NOT_FOUND) << b.name;
  }
  // Only the turned image was cached; refused assets leave no entry.
  EXPECT_EQ(im->images.size, 1u);
}

TEST_F(ImageManagerTest, GreyAlphaPngsWidenAndPlainGreyFails) {
  // Two channels per pixel, grey then alpha. The second pixel is grey 0x90 and fully opaque.
  add("ga", ASSET_TYPE_IMAGE_PNG, make_png(2, 1, 2, {0x30, 0x80, 0x90, 0xff}));
  add("g", ASSET_TYPE_IMAGE_PNG, make_png(2, 1, 1, {0x30, 0x90}));
  bitmap_t image;
  ASSERT_EQ(image_manager_get_bitmap(im, "ga", &image), RET_OK);
  EXPECT_EQ(image.format, BITMAP_FMT_BGRA8888);
  color_t c = pixel(&image, 1, 0);
  EXPECT_EQ(std::vector<int>({c.rgba.r, c.rgba.g, c.rgba.b, c.rgba.a}),
            std::vector<int>({0x90, 0x90, 0x90, 0xff}));
  bitmap_destroy(&image);
  // A one-channel grey PNG is not accepted.
  EXPECT_EQ(image_manager_get_bitmap(im, "g", &image), RET_NOT_FOUND);
}

// Found by fuzzing: an empty image-data chunk before the real one made the decoder copy into a
// NULL buffer. The file must load or be refused, quietly, under the sanitizers.
TEST_F(ImageManagerTest, AnEmptyImageDataChunkFirstIsHarmless) {
  const std::vector<uint8_t> png = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
        0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
        0x08, 0x04, 0x00, 0x00, 0x00, 0x4a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x30, 0x68, 0x98, 0xf0,
        0x1f, 0x00, 0x04, 0x64, 0x02, 0x40, 0x63, 0x66, 0x8d, 0x59, 0x00, 0x00,
        0x00, 0x00, 0x49, 0x45, 0x4e, 0x00, 0x00, 0x00, 0x44, 0xae, 0x42, 0x60,
        0x82
  };
  add("empty_idat", ASSET_TYPE_IMAGE_PNG, png);
  bitmap_t image;
  // The result is not checked: the test passes whenever loading returns, and a bitmap is destroyed
  // only if one was made.
  if (image_manager_get_bitmap(im, "empty_idat", &image) == RET_OK) bitmap_destroy(&image);
}

TEST_F(ImageManagerTest, AnimatedGifsStackTheirFrames) {
  // Three 16 × 16 frames in red, green and blue, with delays of 10, 20 and 30.
  add("anim", ASSET_TYPE_IMAGE_GIF,
      make_gif(16, 16, {0xff0000, 0x00ff00, 0x0000ff}, {10, 20, 30}));
  bitmap_t image;
  ASSERT_EQ(image_manager_get_bitmap(im, "anim", &image), RET_OK);
  EXPECT_EQ(image.format, BITMAP_FMT_RGBA8888);
  EXPECT_EQ(image.w, 16);
  // Frames are stacked top to bottom in one bitmap, so three 16-pixel frames make it 48 tall.
  EXPECT_EQ(image.h, 48);
  EXPECT_EQ(image.frame_count, 3u);
  EXPECT_EQ(image.frame_height, 16);
  EXPECT_TRUE(image.is_multi_frame);
  // GIF delays, counted in hundredths of a second, come back in milliseconds: 10 becomes 100.
  EXPECT_EQ(std::vector<int>(image.frame_delays, image.frame_delays + 3),
            std::vector<int>({100, 200, 300}));
  // Row 20 lies in the second frame (rows 16 to 31), and row 40 lies in the third.
  EXPECT_EQ(pixel(&image, 5, 20).rgba.g, 0xff);
  EXPECT_EQ(pixel(&image, 5, 40).rgba.b, 0xff);
  bitmap_destroy(&image);
}

// A frame that disposes to the previous picture from the third frame on: the decoder alone
// would read it from outside its buffer. Each frame is a string of pixels, row by row.
TEST_F(ImageManagerTest, GifsThatRestoreThePreviousPictureDecodeEveryFrame) {
  // Values of the GIF disposal method: 1 leaves the frame in place, 3 restores what was there
  // before it.
  const uint8_t NONE = 0, KEEP = 1, PREVIOUS = 3;
  const std::vector<uint32_t> RGBW = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
  // A dark blue frame over a red one, then only the disposal of the last (the graphic control
  // block of the second frame has a length the decoder skips).
  const std::vector<uint8_t> past_its_buffer = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xf1, 0x00, 0x00, 0xff, 0x00,
      0x00, 0x00, 0x00, 0x0f, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0xae, 0x05,
      0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03,
      0x04, 0x08, 0x14, 0x00, 0x21, 0xf9, 0x05, 0x00, 0x04, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x4c, 0x98, 0x14, 0x00, 0x3b};
  // Each case gives the expected frames as strings of letters mapped through rgb, one letter per
  // pixel, for square frames w wide. In the four-frame case each PREVIOUS frame is undone before
  // the next is drawn, so the green square is gone by the third picture and the blue one by the
  // fourth.
  struct {
    const char* name;
    std::vector<uint8_t> gif;
    int w;
    std::vector<const char*> frames;
    std::vector<int> delays;
  } cases[] = {
      {"four frames",
       make_gif_frames(4, 4, RGBW,
                       {{0, 0, 4, 4, 0, KEEP, 10},
                        {0, 0, 2, 2, 1, PREVIOUS, 20},
                        {2, 2, 2, 2, 2, PREVIOUS, 30},
                        {3, 0, 1, 1, 3, NONE, 40}}),
       4,
       {"RRRR" "RRRR" "RRRR" "RRRR",
        "GGRR" "GGRR" "RRRR" "RRRR",
        "RRRR" "RRRR" "RRBB" "RRBB",
        "RRRW" "RRRR" "RRRR" "RRRR"},
       {100, 200, 300, 400}},
      {"past its buffer", past_its_buffer, 2, {"RRRR", "dddd"}, {50, 50}},
  };
  // 'd' stands for 0x00000f, the only colour here that is not in RGBW.
  const std::map<char, uint32_t> rgb = {
      {'R', 0xff0000}, {'G', 0x00ff00}, {'B', 0x0000ff}, {'W', 0xffffff}, {'d', 0x00000f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    bitmap_t image;
    // The decoder is called directly, bypassing the manager and its cache, so each case decodes
    // afresh.
    ASSERT_EQ(stb_load_image(ASSET_TYPE_IMAGE_GIF, k.gif.data(), (uint32_t)k.gif.size(), &image,
                             BITMAP_FMT_BGRA8888, BITMAP_FMT_RGBA8888, 0),
              RET_OK);
    ASSERT_EQ(image.frame_count, k.frames.size());
    EXPECT_EQ(std::vector<int>(image.frame_delays, image.frame_delays + image.frame_count),
              k.delays);
    for (uint32_t f = 0; f < image.frame_count; f++) {
      for (int i = 0; i < k.w * k.w; i++) {
        // Frame f starts at row f × w, since frames are square and stacked. Pixel i sits at column
        // i % w and row i / w within its frame.
        color_t c = pixel(&image, (uint32_t)(i % k.w), f * (uint32_t)k.w + (uint32_t)(i / k.w));
        uint32_t got = (uint32_t)c.rgba.r << 16 | (uint32_t)c.rgba.g << 8 | c.rgba.b;
        EXPECT_EQ(got, rgb.at(k.frames[f][i])) << "frame " << f << " pixel " << i;
        // Every pixel must come out opaque, including those restored from an earlier picture.
        EXPECT_EQ(c.rgba.a, 0xff) << "frame " << f << " pixel " << i;
      }
    }
    bitmap_destroy(&image);
  }
}

// Forwards the toolkit allocator's requests and keeps the largest one asked for.
struct LargestRequest {
  // The largest size passed to alloc or realloc since the watcher was built.
  static uint32_t largest;
  // The table installed before the watcher, used both to forward requests and to restore it.
  static const mem_allocator_vtable_t* inner;
  static void* alloc(mem_allocator_t* a, uint32_t size, const char* func, uint32_t line) {
    largest = std::max(largest, size);
    return inner->alloc(a, size, func, line);
  }
  static void* realloc(mem_allocator_t* a, void* p, uint32_t size, const char* func,
                       uint32_t line) {
    largest = std::max(largest, size);
    return inner->realloc(a, p, size, func, line);
  }
  LargestRequest() {
    largest = 0;
    inner = ve_mem_get_allocator()->vt;
    // The copy keeps every other entry of the old table, so only alloc and realloc are observed.
    table = *inner;
    table.alloc = alloc;
    table.realloc = realloc;
    // Installed last, once table is filled, so no request ever reaches a half-built table.
    ve_mem_get_allocator()->vt = &table;
  }
  // Restores the saved table. Watchers must not overlap, since inner and largest are shared
  // statics.
  ~LargestRequest() { ve_mem_get_allocator()->vt = inner; }
  mem_allocator_vtable_t table;
};
uint32_t LargestRequest::largest;
const mem_allocator_vtable_t* LargestRequest::inner;

// A PNG whose image-data chunk claims more bytes than the file holds fails without the
// decoder growing a buffer to the claimed size first (up to 2 GB from a hundred bytes).
TEST_F(ImageManagerTest, PngsClaimingImageDataPastTheirEndFailWithoutReservingIt) {
  // A damaged file whose second image-data chunk claims 1178075157 bytes.
  const std::vector<uint8_t> claims_a_gigabyte = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
      0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00, 0x00, 0x5e,
      0x2b, 0xb7, 0x01, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x35,
      0x68, 0x98, 0xf0, 0x1f, 0x00, 0x04, 0x64, 0x02, 0x40, 0x63, 0x66, 0x47, 0x49, 0x46, 0x38,
      0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10, 0x50, 0x30, 0x70, 0x00, 0x61,
      0x86, 0x85, 0x73, 0x7d, 0xf9, 0x6f, 0xf9, 0xff, 0xe1, 0x52, 0x04, 0x81, 0xe1, 0xfb, 0xda,
      0x3f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0xc3, 0x8d, 0x59, 0x00,
      0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // A valid 2 × 2 PNG whose only image-data chunk claims 1 GB: 0x40000000.
  std::vector<uint8_t> grown = rgba_png(2, 2, 0xff);
  const uint8_t IDAT[] = {'I', 'D', 'A', 'T'};
  // at points to the four length bytes just before the chunk type. They are big-endian, so 0x40 in
  // the first byte gives 0x40000000.
  auto at = std::search(grown.begin(), grown.end(), IDAT, IDAT + 4) - 4;
  // The chunk found must lie past the 8-byte signature.
  ASSERT_GT(at - grown.begin(), 8);
  at[0] = 0x40, at[1] = 0, at[2] = 0, at[3] = 0;
  for (const auto& data : {claims_a_gigabyte, grown}) {
    // Each file is also handed over under the JPEG subtype, and both loads must fail.
    for (uint16_t subtype : {ASSET_TYPE_IMAGE_PNG, ASSET_TYPE_IMAGE_JPG}) {
      // A new watcher for each load, so largest covers only that call.
      LargestRequest watch;
      bitmap_t image;
      EXPECT_EQ(stb_load_image(subtype, data.data(), (uint32_t)data.size(), &image,
                               BITMAP_FMT_BGRA8888, BITMAP_FMT_RGBA8888, 0),
                RET_FAIL);
      // No single request may reach 1 MiB (1 << 20).
      EXPECT_LT(LargestRequest::largest, 1u << 20);
    }
  }
}

std::vector<uint8_t> huffman_overflow() {
  std::vector<uint8_t> d = {0xFF, 0xFF, 0xD8, 0xFF, 0xC4, 0x10, 0x13, 0x00};
  // Sixteen code counts of 255 each, 4080 codes in all, followed by 4080 symbol bytes.
  d.insert(d.end(), 16, 0xFF);
  d.insert(d.end(), 16 * 255, 0x01);
  d.insert(d.end(), {0xFF, 0xD9});
  return d;
}

// An 8 × 8 baseline colour JPEG, every coefficient zero: each component uses quantisation
// table `quant`, defined (all ones) before the frame, between frame and scan, or only after
// the scan, and Huffman tables `selectors` (DC, AC: only 0, 0 are defined). One block per
// component, each coded "DC diff 0, end of block" (two 1-bit codes).
enum class QuantAt { BEFORE_FRAME, BEFORE_SCAN, AFTER_SCAN };
std::vector<uint8_t> tiny_jpeg(uint8_t quant, QuantAt at, uint8_t selectors = 0x00) {
  // One quantisation table, id 0 and 8-bit, of 64 ones: length 0x43 = 67 is 2 + 1 + 64.
  std::vector<uint8_t> dqt = {0xFF, 0xDB, 0x00, 0x43, 0x00};
  dqt.insert(dqt.end(), 64, 0x01);
  // A baseline frame, 8 × 8, with three components, ids 1 to 3, each sampled 1 × 1 and using table
  // quant.
  std::vector<uint8_t> frame = {0xFF, 0xC0, 0x00, 0x11, 8, 0, 8, 0, 8, 3,
                                1,    0x11, quant, 2,   0x11, quant, 3, 0x11, quant};
  std::vector<uint8_t> huffman = {0xFF, 0xC4, 0x00, 0x14, 0x00, 1};  // DC: one code, "0"
  huffman.insert(huffman.end(), 15, 0);
  huffman.push_back(0x00);  // diff size 0
  huffman.insert(huffman.end(), {0xFF, 0xC4, 0x00, 0x14, 0x10, 1});  // AC: one code, "0"
  huffman.insert(huffman.end(), 15, 0);
  huffman.push_back(0x00);  // end of block
  // The scan covers all three components. Each selectors byte gives the DC table in its high
  // nibble and the AC table in the low one.
  std::vector<uint8_t> scan = {0xFF, 0xDA, 0x00, 0x0C, 3, 1, selectors, 2, selectors, 3, selectors,
                               0, 63, 0, 0x03};  // six 0 bits, padded with ones
  std::vector<uint8_t> d = {0xFF, 0xD8};
  auto put = [&d](const std::vector<uint8_t>& part) { d.insert(d.end(), part.begin(), part.end()); };
  if (at == QuantAt::BEFORE_FRAME) put(dqt);
  put(frame);
  put(huffman);
  if (at == QuantAt::BEFORE_SCAN) put(dqt);
  put(scan);
  if (at == QuantAt::AFTER_SCAN) put(dqt);
  put({0xFF, 0xD9});
  return d;
}

// Zero coefficients decode to mid grey (level shift 128; Cb = Cr = 128 add no colour).
TEST_F(ImageManagerTest, JpegsDecodeOnlyWithTablesDefinedBeforeTheirScan) {
  // quant 1 names a table that is never defined, and AFTER_SCAN defines table 0 too late.
  // Selectors 0x10 and 0x01 point the DC or the AC decoder at table 1, which no segment defines.
  struct Case {
    uint8_t quant;
    QuantAt at;
    uint8_t huffman;
    ret_t expected;
  } cases[] = {
      {0, QuantAt::BEFORE_FRAME, 0x00, RET_OK},
      {0, QuantAt::BEFORE_SCAN, 0x00, RET_OK},
      // The decoder would decode or dequantise with a table it never filled.
      {1, QuantAt::BEFORE_FRAME, 0x00, RET_FAIL},
      {0, QuantAt::AFTER_SCAN, 0x00, RET_FAIL},
      {0, QuantAt::BEFORE_FRAME, 0x10, RET_FAIL},
      {0, QuantAt::BEFORE_FRAME, 0x01, RET_FAIL},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> d = tiny_jpeg(k.quant, k.at, k.huffman);
    bitmap_t image;
    ASSERT_EQ(stb_load_image(ASSET_TYPE_IMAGE_JPG, d.data(), (uint32_t)d.size(), &image,
                             BITMAP_FMT_BGRA8888, BITMAP_FMT_RGBA8888, 0),
              k.expected)
        << (int)k.quant << " " << (int)k.at << " " << (int)k.huffman;
    // Failing cases have no bitmap to check or free.
    if (k.expected != RET_OK) continue;
    EXPECT_EQ(image.w, 8);
    // The block's last pixel must be mid grey and opaque.
    color_t c = pixel(&image, 7, 7);
    EXPECT_EQ(std::vector<int>({c.rgba.r, c.rgba.g, c.rgba.b, c.rgba.a}),
              std::vector<int>({128, 128, 128, 255}));
    bitmap_destroy(&image);
  }
}

// A 16 × 8 colour JPEG whose 16-bit quantisation values are all 0xFFFF and whose luma DC
// differences are both +32767 (size 15, fifteen 1 bits): the second block's DC is 65534, and
// 65534 × 65535 is past a signed int. Chroma blocks have DC -32767 (fifteen 0 bits). Only
// clang's sanitizer sees that product (gcc narrows it first); the fuzz seed replays it there.
std::vector<uint8_t> dc_overflow_jpeg() {
  // Table 0 with 16-bit entries: length 0x83 = 131 is 2 + 1 + 128 bytes, all 0xFF.
  std::vector<uint8_t> d = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x83, 0x10};
  d.insert(d.end(), 128, 0xFF);
  // The frame is 8 high and 16 wide, so with 1 × 1 sampling each component has two blocks side by
  // side.
  d.insert(d.end(), {0xFF, 0xC0, 0x00, 0x11, 8, 0, 8, 0, 16, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
  d.insert(d.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 1});  // DC: one code, "0"
  d.insert(d.end(), 15, 0);
  d.push_back(15);  // diff size 15
  d.insert(d.end(), {0xFF, 0xC4, 0x00, 0x14, 0x10, 1});  // AC: one code, "0"
  d.insert(d.end(), 15, 0);
  d.push_back(0x00);  // end of block
  d.insert(d.end(), {0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0});
  // Per block "0", fifteen diff bits, "0" (end of block), for Y Cb Cr twice (102 bits), then
  // 1 bits to the byte; each 0xFF data byte is followed by a stuffed 0x00.
  d.insert(d.end(), {0x7F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0x00, 0xE0, 0x00,
                     0x00, 0x00, 0x03, 0xFF, 0xD9});
  return d;
}

TEST_F(ImageManagerTest, JpegsWhoseDcDequantisesPastAnIntStillDecode) {
  std::vector<uint8_t> d = dc_overflow_jpeg();
  bitmap_t image;
  ASSERT_EQ(stb_load_image(ASSET_TYPE_IMAGE_JPG, d.data(), (uint32_t)d.size(), &image,
                           BITMAP_FMT_BGRA8888, BITMAP_FMT_RGBA8888, 0),
            RET_OK);
  // Only the size is checked, not the decoded values.
  EXPECT_EQ(image.w, 16);
  EXPECT_EQ(image.h, 8);
  bitmap_destroy(&image);
}

TEST_F(ImageManagerTest, CorruptOrMissingImagesGiveAResultCode) {
  std::vector<uint8_t> png = rgba_png(8, 8, 0xff);
  // The first half of a valid PNG.
  std::vector<uint8_t> cut(png.begin(), png.begin() + (long)png.size() / 2);
  std::vector<uint8_t> gif = make_gif(4, 4, {0xffffff}, {1});
  // The GIF cut to its first 20 bytes.
  gif.resize(20);
  struct Case {
    uint16_t subtype;
    std::vector<uint8_t> data;
  } cases[] = {
      {ASSET_TYPE_IMAGE_PNG, cut},
      {ASSET_TYPE_IMAGE_JPG, {0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 'J', 'F'}},
      {ASSET_TYPE_IMAGE_GIF, gif},
      {ASSET_TYPE_IMAGE_BMP, {'B', 'M', 1, 2, 3}},
      // A Huffman table of 16 × 255 codes, which the decoder would write past its table.
      {ASSET_TYPE_IMAGE_JPG, huffman_overflow()},
  };
  // Each damaged input must fail inside the decoder itself.
  for (const Case& k : cases) {
    bitmap_t image;
    EXPECT_EQ(stb_load_image(k.subtype, k.data.data(), (uint32_t)k.data.size(), &image,
                             BITMAP_FMT_BGRA8888, BITMAP_FMT_RGBA8888, 0),
              RET_FAIL)
        << k.subtype;
  }
  add("broken", ASSET_TYPE_IMAGE_PNG, cut);
  // PNG bytes filed under the BSVG subtype are expected not to come back as a bitmap.
  add("vector", ASSET_TYPE_IMAGE_BSVG, png);
  bitmap_t image;
  EXPECT_EQ(image_manager_get_bitmap(im, "broken", &image), RET_NOT_FOUND);
  EXPECT_EQ(image_manager_get_bitmap(im, "vector", &image), RET_NOT_FOUND);
  EXPECT_EQ(image_manager_get_bitmap(im, "missing", &image), RET_NOT_FOUND);
  // None of the failed lookups leaves an entry in the cache.
  EXPECT_EQ(im->images.size, 0u);
}

TEST(ImageLoaderTest, TheLatestRegisteredLoaderIsTriedFirst) {
  // order is static so the captureless lambdas below can use it and still convert to the loader's
  // plain function pointer.
  static std::vector<int> order;
  static image_loader_t first = {[](image_loader_t*, const asset_info_t*, bitmap_t*) {
    order.push_back(1);
    return RET_FAIL;
  }};
  static image_loader_t second = {[](image_loader_t*, const asset_info_t*, bitmap_t*) {
    order.push_back(2);
    return RET_FAIL;
  }};
  // A one-byte asset; the loaders here never read it.
  asset_info_t* asset = asset_info_create(ASSET_TYPE_IMAGE, ASSET_TYPE_IMAGE_PNG, "x", 1);
  bitmap_t image;
  ASSERT_EQ(image_loader_register(&first), RET_OK);
  ASSERT_EQ(image_loader_register(&second), RET_OK);
  // Both loaders fail, so each is tried, and the recorded order is newest first.
  EXPECT_EQ(image_loader_load_image(asset, &image), RET_FAIL);
  EXPECT_EQ(order, std::vector<int>({2, 1}));
  image_loader_unregister(&first);
  image_loader_unregister(&second);
  // A loader that was already removed gives RET_NOT_FOUND.
  EXPECT_EQ(image_loader_unregister(&second), RET_NOT_FOUND);
  image_loader_t extra[6];
  // The extra loaders are never asked to load; only registration is tested. With these five in
  // place, a sixth is refused.
  for (int i = 0; i < 5; i++) EXPECT_EQ(image_loader_register(&extra[i]), RET_OK);
  EXPECT_EQ(image_loader_register(&extra[5]), RET_FAIL);
  for (int i = 0; i < 5; i++) image_loader_unregister(&extra[i]);
  asset_info_unref(asset);
}

TEST(ImageManagersTest, AppletManagersAreSharedByNameAndFallBackToTheGlobalOne) {
  // Makes sure the global system info exists before the first applet manager is made.
  if (system_info_get_global() == nullptr) system_info_init(2, "test", nullptr);
  image_manager_t* a = image_managers_ref("applet");
  ASSERT_NE(a, nullptr);
  // The same name returns the same manager and raises its count to 2.
  EXPECT_EQ(image_managers_ref("applet"), a);
  EXPECT_EQ(a->refcount, 2);
  // An applet manager comes with its fallback hook already set.
  EXPECT_NE(a->fallback_get_bitmap, nullptr);
  EXPECT_EQ(image_managers_unref(a), RET_OK);
  // Two refs were taken and two are released, and a NULL manager is refused.
  EXPECT_EQ(image_managers_unref(a), RET_OK);
  EXPECT_EQ(image_managers_unref(nullptr), RET_BAD_PARAMS);
}

}  // namespace

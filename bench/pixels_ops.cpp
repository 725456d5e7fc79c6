// Fill, blend, copy and rotate over a full 1400 × 730 frame, beside memset/memcpy and pixman.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "pixels/g2d.h"

namespace {

// Frame size shared by every benchmark here; a 90° rotation swaps the two, giving a 730 × 1400
// destination.
const int32_t kW = 1400, kH = 730;

// Owns one bitmap for its lifetime: it is created in the constructor and destroyed in the
// destructor.
struct frame {
  bitmap_t* b;
  frame(int32_t w, int32_t h, bitmap_format_t format) : b(bitmap_create_ex(w, h, 0, format)) {}
  ~frame() { bitmap_destroy(b); }
  // Gets the pixel buffer's start by locking it for write and unlocking at once; callers then read
  // and write through the returned pointer.
  uint8_t* data() const {
    uint8_t* p = bitmap_lock_buffer_for_write(b);
    bitmap_unlock_buffer(b);
    return p;
  }
  int32_t stride() const { return (int32_t)bitmap_get_physical_line_length(b); }
  // Counts padding, because the physical line length and physical height are used. For BGR565
  // lines without padding this is 2800 bytes × 730 = 2,044,000 bytes.
  size_t size() const { return (size_t)stride() * bitmap_get_physical_height(b); }
};

// An image whose alpha runs through every value, so that every mixing path is taken.
void fill_rgba_gradient(const frame& f) {
  uint8_t* p = f.data();
  for (int32_t y = 0; y < kH; y++) {
    for (int32_t x = 0; x < kW; x++) {
      // Addresses 4 bytes per pixel, so the frame must have a 32-bit format.
      uint8_t* q = p + (size_t)y * f.stride() + (size_t)x * 4;
      // Alpha is (x + y) mod 256. For example, x = 200 and y = 100 give 44. Since x spans 1400
      // values, each row passes through all 256 alphas.
      q[0] = (uint8_t)x, q[1] = (uint8_t)y, q[2] = (uint8_t)(x ^ y), q[3] = (uint8_t)(x + y);
    }
  }
}

pixman_image_t* pixman_over(const frame& f, pixman_format_code_t format) {
  // The pixman image is built over the frame's own buffer, so compositing into it writes the
  // frame's pixels. Its row stride is the frame's stride in bytes.
  return pixman_image_create_bits(format, kW, kH, (uint32_t*)f.data(), f.stride());
}

// Times op; each run counts bytes as processed.
template <class Op>
void run_frames(benchmark::State& state, size_t bytes, Op op) {
  for (auto _ : state) {
    op();
    // Makes pending writes count as observable, so the compiler cannot drop an op whose result is
    // never read.
    benchmark::ClobberMemory();
  }
  // Reports throughput as bytes per run times runs. The g2d and pixman pairs pass the same
  // destination size, which keeps their rates comparable.
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

void BM_memset_frame(benchmark::State& state, bitmap_format_t format) {
  frame f(kW, kH, format);
  run_frames(state, f.size(), [&] { memset(f.data(), 0x5A, f.size()); });
}

void BM_fill_solid(benchmark::State& state, bitmap_format_t format) {
  frame f(kW, kH, format);
  rect_t r = rect_init(0, 0, kW, kH);
  run_frames(state, f.size(), [&] { g2d_fill_rect(f.b, &r, color_init(0x12, 0x34, 0x56, 0xFF)); });
}

void BM_fill_bgr565_alpha128(benchmark::State& state) {
  frame f(kW, kH, BITMAP_FMT_BGR565);
  // Fills the destination with a known pattern before timing, because a half-transparent fill
  // reads the old pixels.
  memset(f.data(), 0x5A, f.size());
  rect_t r = rect_init(0, 0, kW, kH);
  // Alpha 128 forces the fill to mix with the destination instead of overwriting it.
  run_frames(state, f.size(), [&] { g2d_fill_rect(f.b, &r, color_init(0x12, 0x34, 0x56, 128)); });
}

void BM_pixman_over_solid_r5g6b5(benchmark::State& state) {
  frame f(kW, kH, BITMAP_FMT_BGR565);
  memset(f.data(), 0x5A, f.size());
  pixman_image_t* dst = pixman_over(f, PIXMAN_r5g6b5);
  // Pixman takes 16-bit premultiplied channels. 0x12 * 128 is 0x12 widened by 256 and halved by
  // the 0x8000 alpha.
  pixman_color_t c = {0x12 * 128, 0x34 * 128, 0x56 * 128, 0x8000};  // premultiplied
  pixman_image_t* solid = pixman_image_create_solid_fill(&c);
  run_frames(state, f.size(), [&] {
    pixman_image_composite32(PIXMAN_OP_OVER, solid, NULL, dst, 0, 0, 0, 0, 0, 0, kW, kH);
  });
  pixman_image_unref(solid);
  pixman_image_unref(dst);
}

void BM_blend_rgba8888_onto_bgr565(benchmark::State& state) {
  frame dst(kW, kH, BITMAP_FMT_BGR565), src(kW, kH, BITMAP_FMT_RGBA8888);
  memset(dst.data(), 0x5A, dst.size());
  fill_rgba_gradient(src);
  rectf_t r = rectf_init(0, 0, kW, kH);
  // The same rectangle serves as both source and destination area, with global alpha 255.
  run_frames(state, dst.size(), [&] { g2d_blend_image(dst.b, src.b, &r, &r, 255); });
}

void BM_pixman_over_a8b8g8r8_r5g6b5(benchmark::State& state) {
  frame dst(kW, kH, BITMAP_FMT_BGR565), src(kW, kH, BITMAP_FMT_RGBA8888);
  memset(dst.data(), 0x5A, dst.size());
  fill_rgba_gradient(src);
  pixman_image_t* d = pixman_over(dst, PIXMAN_r5g6b5);
  pixman_image_t* s = pixman_over(src, PIXMAN_a8b8g8r8);
  run_frames(state, dst.size(), [&] {
    pixman_image_composite32(PIXMAN_OP_OVER, s, NULL, d, 0, 0, 0, 0, 0, 0, kW, kH);
  });
  pixman_image_unref(s);
  pixman_image_unref(d);
}

void BM_memcpy_bgr565_frame(benchmark::State& state) {
  frame dst(kW, kH, BITMAP_FMT_BGR565), src(kW, kH, BITMAP_FMT_BGR565);
  run_frames(state, dst.size(), [&] { memcpy(dst.data(), src.data(), dst.size()); });
}

void BM_copy_bgr565(benchmark::State& state) {
  frame dst(kW, kH, BITMAP_FMT_BGR565), src(kW, kH, BITMAP_FMT_BGR565);
  rect_t r = rect_init(0, 0, kW, kH);
  run_frames(state, dst.size(), [&] { g2d_copy_image(dst.b, src.b, &r, 0, 0); });
}

void BM_rotate90_bgr565(benchmark::State& state) {
  // The destination is 730 wide and 1400 high, because the rotation swaps width and height.
  frame dst(kH, kW, BITMAP_FMT_BGR565), src(kW, kH, BITMAP_FMT_BGR565);
  rect_t r = rect_init(0, 0, kW, kH);
  run_frames(state, dst.size(), [&] { g2d_rotate_image(dst.b, src.b, &r, 90); });
}

}  // namespace

// Each memset run sits next to the solid fill of the same format, so the two can be compared
// directly.
BENCHMARK_CAPTURE(BM_memset_frame, bgr565, BITMAP_FMT_BGR565);
BENCHMARK_CAPTURE(BM_fill_solid, bgr565, BITMAP_FMT_BGR565);
BENCHMARK_CAPTURE(BM_memset_frame, bgra8888, BITMAP_FMT_BGRA8888);
BENCHMARK_CAPTURE(BM_fill_solid, bgra8888, BITMAP_FMT_BGRA8888);
BENCHMARK(BM_fill_bgr565_alpha128);
BENCHMARK(BM_pixman_over_solid_r5g6b5);
BENCHMARK(BM_blend_rgba8888_onto_bgr565);
BENCHMARK(BM_pixman_over_a8b8g8r8_r5g6b5);
BENCHMARK(BM_memcpy_bgr565_frame);
BENCHMARK(BM_copy_bgr565);
BENCHMARK(BM_rotate90_bgr565);

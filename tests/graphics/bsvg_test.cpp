/*
 * Tests the bsvg binary reader. bsvg_init accepts a buffer only when it starts with the magic and
 * is longer than a 40-byte header plus a 16-byte shape. Each record's size comes from its type
 * field, and bsvg_visit walks the records in file order, calling one callback per shape and one
 * per path command. Expected bytes are built either by hand with packer_t or with bsvg_writer_t,
 * whose records start after the 40-byte header. A walk ends with RET_FAIL at a record whose size
 * is 0, and with RET_OK once the next record would not fit in the data.
 */
#include "graphics/svg/bsvg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/support/bsvg_writer.h"

namespace {

using Log = std::vector<std::string>;

// Bytes packed by hand from the format tables, independent of the record structs.
struct packer_t {
  // Values are written low byte first, so u16 and u32 build on u8 and every field lands in
  // little-endian order.
  std::vector<uint8_t> bytes;
  packer_t& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  packer_t& u16(uint16_t v) { return u8((uint8_t)v).u8((uint8_t)(v >> 8)); }
  packer_t& u32(uint32_t v) { return u16((uint16_t)v).u16((uint16_t)(v >> 16)); }
  // The float's bit pattern is copied into an integer, so it is stored exactly, without any
  // numeric conversion.
  packer_t& f32(float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    return u32(bits);
  }
};

// Both callbacks append the record type to the Log passed as ctx, so a test can compare the order
// of visited records.
ret_t note_shape(void* ctx, const bsvg_shape_t* s) {
  ((Log*)ctx)->push_back("shape " + std::to_string(s->type));
  return RET_OK;
}
ret_t note_cmd(void* ctx, const bsvg_cmd_t* c) {
  ((Log*)ctx)->push_back("cmd " + std::to_string(c->type));
  return RET_OK;
}

// Runs a whole walk over data and returns the callback log; the walk's return code goes out
// through ret.
Log visit(const std::vector<uint8_t>& data, ret_t* ret) {
  Log log;
  bsvg_t bsvg;
  EXPECT_NE(bsvg_init(&bsvg, data.data(), (uint32_t)data.size()), nullptr);
  *ret = bsvg_visit(&bsvg, &log, note_shape, note_cmd);
  return log;
}

TEST(BsvgTest, OnlyDataLargerThanAHeaderAndAShapeWithTheMagicIsTaken) {
  std::vector<uint8_t> data = bsvg_writer_t(24, 24, 24, 24).data;
  // 57 bytes is one more than the 40-byte header plus the smallest, 16-byte shape record, so the
  // 56 tried below is rejected.
  data.resize(57);
  bsvg_t bsvg;
  EXPECT_EQ(bsvg_init(&bsvg, data.data(), 57), &bsvg);
  EXPECT_EQ(bsvg.size, 57u);
  EXPECT_EQ((const void*)bsvg.header, (const void*)data.data());
  EXPECT_EQ(bsvg_init(&bsvg, data.data(), 56), nullptr);
  EXPECT_EQ(bsvg_init(&bsvg, nullptr, 57), nullptr);
  EXPECT_EQ(bsvg_init(nullptr, data.data(), 57), nullptr);
  // Overwriting a byte inside the leading magic word makes the same 57 bytes unacceptable.
  data[3] = 0x21;
  EXPECT_EQ(bsvg_init(&bsvg, data.data(), 57), nullptr);
}

TEST(BsvgTest, RecordSizesFollowTheirTypes) {
  // Types 8 and 9 have size 0, which is how the reader recognises an unknown shape; command type
  // 20 plays the same role below.
  const uint32_t shape_sizes[] = {16, 36, 28, 32, 32, 20, 20, 20, 0, 0};
  for (uint8_t type = 0; type < 10; type++) {
    bsvg_shape_polyline_t s = {};
    s.shape.type = type;
    EXPECT_EQ(bsvg_shape_size(&s.shape), shape_sizes[type]) << (int)type;
  }
  const uint32_t cmd_sizes[] = {4, 12, 12, 12, 12, 8, 8, 8, 8, 28, 28,
                                20, 20, 20, 20, 12, 12, 28, 28, 4, 0};
  for (uint32_t type = 0; type <= 20; type++) {
    bsvg_cmd_t c = {type};
    EXPECT_EQ(bsvg_cmd_size(&c), cmd_sizes[type]) << type;
  }
  bsvg_shape_polyline_t s;
  // A polygon record is 20 bytes plus 4 per counted float, so a count of 6 gives 44.
  bsvg_shape_polygon_init(&s)->size = 6;
  EXPECT_EQ(bsvg_shape_size(&s.shape), 44u);
  // 20 + 4n does not wrap around to a small size.
  s.size = 0x40000001u;
  EXPECT_EQ(bsvg_shape_size(&s.shape), UINT32_MAX);
}

TEST(BsvgTest, InitialisersWriteTheFileLayout) {
  bsvg_writer_t w;
  bsvg_shape_rect_t rect;
  bsvg_cmd_arc_t arc;
  w.add(*bsvg_shape_rect_init(&rect, 1, 2, 3, 4, 5));
  w.add(*bsvg_cmd_arc_rel_init(&arc, 6, 7, 30, true, false, 8, 9));
  packer_t p;
  // The rect shape is the type byte, 5 zero bytes, a u16 and two u32 (the 16-byte common part),
  // then 5 floats: 36 bytes. The arc command is a u32 type 18, three floats, the two flags as u16
  // values 1 and 0, and two floats: 28 bytes.
  p.u8(1).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0).u32(0).u32(0);
  p.f32(1).f32(2).f32(3).f32(4).f32(5);
  p.u32(18).f32(6).f32(7).f32(30).u16(1).u16(0).f32(8).f32(9);
  EXPECT_EQ(std::vector<uint8_t>(w.data.begin() + 40, w.data.end()), p.bytes);
  EXPECT_EQ(bsvg_shape_rect_init(nullptr, 1, 2, 3, 4, 5), nullptr);
  EXPECT_EQ(bsvg_cmd_move_init(nullptr, 1, 2), nullptr);
}

TEST(BsvgTest, AVisitSeesEveryShapeAndEveryPathCommandInOrder) {
  packer_t p;
  p.u32(BSVG_MAGIC).u8(0).u8('r').u8('b').u8(2).u32(0).u32(0).u32(0).u32(0);
  p.u32(24).u32(24).u32(48).u32(48);
  p.u8(2).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0).u32(0).u32(0).f32(5).f32(5).f32(4);  // circle
  p.u8(7).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0).u32(0).u32(0).u32(0);                // path
  p.u32(1).f32(0).f32(0).u32(5).f32(3).u32(19).u32(0);                              // M H Z end
  // The polyline count of 2 covers the two floats that follow, so the record is 20 + 4 × 2 = 28
  // bytes and ends exactly at the end of the data.
  p.u8(5).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0).u32(0).u32(0).u32(2).f32(1).f32(2);  // polyline
  ret_t ret;
  // Commands are reported right after their path shape, including the closing command 0, before
  // the walk moves on to the next shape.
  EXPECT_EQ(visit(p.bytes, &ret),
            Log({"shape 2", "shape 7", "cmd 1", "cmd 5", "cmd 19", "cmd 0", "shape 5"}));
  EXPECT_EQ(ret, RET_OK);
}

TEST(BsvgTest, AVisitEndsAtAnUnknownRecordWithAnErrorAndAtTheEndOfTheData) {
  bsvg_shape_circle_t circle;
  bsvg_cmd_move_t move;
  bsvg_writer_t unknown_cmd;
  unknown_cmd.add(*bsvg_shape_circle_init(&circle, 1, 1, 1)).path();
  // Command type 20 has size 0, so the walk stops after the move with RET_FAIL and never reaches
  // the end of the path.
  unknown_cmd.add(*bsvg_cmd_move_init(&move, 1, 1)).u32(20).end_path();
  ret_t ret;
  EXPECT_EQ(visit(unknown_cmd.data, &ret), Log({"shape 2", "shape 7", "cmd 1"}));
  EXPECT_EQ(ret, RET_FAIL);

  bsvg_writer_t unknown_shape;
  unknown_shape.add(circle).add(circle);
  // The second circle starts at 40 + 28, after the header and the first 28-byte circle; setting
  // its type byte to 8 gives it size 0.
  unknown_shape.data[40 + 28] = 8;
  EXPECT_EQ(visit(unknown_shape.data, &ret), Log({"shape 2"}));
  EXPECT_EQ(ret, RET_FAIL);

  bsvg_writer_t cut;
  cut.add(circle).add(circle);
  // Removing one byte leaves the second circle incomplete; it is skipped without a callback and
  // the walk still returns RET_OK.
  cut.data.pop_back();
  EXPECT_EQ(visit(cut.data, &ret), Log({"shape 2"}));
  EXPECT_EQ(ret, RET_OK);

  bsvg_writer_t open_path;  // the data ends inside a path
  open_path.add(circle).path().add(move);
  EXPECT_EQ(visit(open_path.data, &ret), Log({"shape 2", "shape 7", "cmd 1"}));
  EXPECT_EQ(ret, RET_OK);

  bsvg_t bsvg;
  bsvg_init(&bsvg, cut.data.data(), (uint32_t)cut.data.size());
  // A missing shape callback or a missing bsvg_t is rejected before any record is read.
  EXPECT_EQ(bsvg_visit(&bsvg, nullptr, nullptr, note_cmd), RET_BAD_PARAMS);
  EXPECT_EQ(bsvg_visit(nullptr, nullptr, note_shape, note_cmd), RET_BAD_PARAMS);
  EXPECT_EQ((const void*)bsvg_get_first_shape(&bsvg), (const void*)(cut.data.data() + 40));
  EXPECT_EQ(bsvg_get_first_shape(nullptr), nullptr);
}

TEST(BsvgTest, APolylineCountBeyondTheDataEndsTheWalk) {
  // 20 + 4 * 0x40000001 wraps to 24 in 32 bits: the two floats would seem to be the record.
  bsvg_shape_polyline_t s;
  bsvg_shape_polyline_init(&s)->size = 0x40000001u;
  bsvg_shape_circle_t circle;
  bsvg_writer_t w;
  w.add(s).floats({1, 2}).add(*bsvg_shape_circle_init(&circle, 1, 1, 1));
  ret_t ret;
  // Because the oversized count saturates instead of wrapping, the polyline seems longer than the
  // data, so the walk stops at once and neither it nor the circle is reported.
  EXPECT_EQ(visit(w.data, &ret), Log());
  EXPECT_EQ(ret, RET_OK);
}

}  // namespace

/*
 * Tests a parser that scans a byte buffer for frames opening with 0xAA 0x55 and returns each
 * frame's start and length while moving a cursor through the buffer. The helpers build reply
 * frames with valid checksums, run one parse from a given cursor, and act as a reader: it appends
 * each chunk, parses until RET_FAIL and drops the bytes before the cursor. The tests cover garbage
 * before frames, incomplete frames left in place, false markers skipped with RET_SKIP, every way
 * of splitting a stream into chunks, and null or out-of-range arguments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/mem.h"
#include "module_link/frame.h"
#include "module_link/reply_data_parser.h"

namespace {

using bytes_t = std::vector<uint8_t>;

// A reply frame with a valid checksum.
bytes_t reply_frame(uint8_t type, uint8_t code, uint8_t status, const bytes_t& payload) {
  // The length field counts every byte after the two marker bytes: the length itself, the zero
  // byte, type, code, status, payload and the two checksum bytes. A 4-byte payload gives 12 and a
  // 14-byte frame.
  uint16_t n = (uint16_t)(payload.size() + 8);
  bytes_t f = {0xAA, 0x55, (uint8_t)(n >> 8), (uint8_t)n, 0x00, type, code, status};
  f.insert(f.end(), payload.begin(), payload.end());
  // The sum is taken before the checksum is appended, so f.back() is the last status or payload
  // byte, and the sum starts at the length field.
  uint16_t sum = frame_check_sum(&f[2], &f.back());
  f.push_back((uint8_t)(sum >> 8));
  f.push_back((uint8_t)sum);
  return f;
}

bytes_t cat(std::initializer_list<bytes_t> parts) {
  bytes_t all;
  for (const bytes_t& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct ScanStep {
  ret_t ret;
  uint32_t cursor;
};

// One parse call over the whole buffer.
ScanStep scan_once(const bytes_t& buf, uint32_t cursor = 0, uint32_t* start = nullptr,
                   uint32_t* len = nullptr) {
  reply_data_parser_t p;
  reply_data_parser_init(&p, buf.data(), (uint32_t)buf.size());
  reply_data_parser_set_cursor(&p, cursor);
  // parse rejects null output pointers (see the last test), so these locals take the outputs when
  // the caller wants none.
  uint32_t s = 0, l = 0;
  ret_t ret = reply_data_parser_parse(&p, start ? start : &s, len ? len : &l);
  return {ret, reply_data_parser_get_cursor(&p)};
}

// Feeds chunks the way the reader thread does: append, scan until the end or RET_FAIL,
// discard the first cursor bytes, keep the rest for the next read.
struct Reader {
  bytes_t pending;
  std::vector<bytes_t> frames;

  void feed(const uint8_t* data, size_t n) {
    pending.insert(pending.end(), data, data + n);
    reply_data_parser_t p;
    // The parser is initialised again on every feed because it is given pending.data(), and the
    // insert above may move pending's storage.
    reply_data_parser_init(&p, pending.data(), (uint32_t)pending.size());
    while (!reply_data_parser_is_end(&p)) {
      uint32_t start = 0, len = 0;
      ret_t ret = reply_data_parser_parse(&p, &start, &len);
      if (ret == RET_OK) {
        // start and len index into pending, so the frame is copied out before the erase below
        // shifts the bytes.
        frames.emplace_back(pending.begin() + start, pending.begin() + start + len);
      } else if (ret != RET_SKIP) {
        // RET_SKIP means a false marker was stepped over and scanning goes on. Any other failure
        // means nothing more can be taken from what is buffered.
        break;
      }
    }
    // Bytes before the cursor are finished. From the cursor on they may be the head of a frame
    // still arriving, so they are kept for the next feed.
    pending.erase(pending.begin(), pending.begin() + reply_data_parser_get_cursor(&p));
  }
};

const bytes_t kChannelData = {0xAA, 0x55, 0x00, 0x09, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00, 0x1A};

}  // namespace

TEST(ReplyDataParser, FindsFrameAfterGarbageAndBackToBack) {
  bytes_t second = reply_frame(1, 0x31, 0, {1, 2, 3, 4});
  // The garbage holds 0xAA and 0x55 but never next to each other, so the first frame starts at 4.
  // It is 11 bytes long, which leaves the cursor at 15, where the second frame begins.
  bytes_t buf = cat({{0x01, 0xAA, 0x00, 0x55}, kChannelData, second});

  reply_data_parser_t* p = reply_data_parser_create();
  ASSERT_NE(p, nullptr);
  // Before init, a created parser has nothing to scan and reports that it is at its end.
  EXPECT_TRUE(reply_data_parser_is_end(p));
  ASSERT_EQ(reply_data_parser_init(p, buf.data(), (uint32_t)buf.size()), RET_OK);
  uint32_t start = 0, len = 0;
  ASSERT_EQ(reply_data_parser_parse(p, &start, &len), RET_OK);
  EXPECT_EQ(start, 4u);
  EXPECT_EQ(len, 11u);
  EXPECT_EQ(reply_data_parser_get_cursor(p), 15u);
  ASSERT_EQ(reply_data_parser_parse(p, &start, &len), RET_OK);
  EXPECT_EQ(start, 15u);
  EXPECT_EQ(len, second.size());
  EXPECT_TRUE(reply_data_parser_is_end(p));
  EXPECT_EQ(reply_data_parser_parse(p, &start, &len), RET_FAIL);
  EXPECT_EQ(reply_data_parser_get_cursor(p), buf.size());

  EXPECT_EQ(reply_data_parser_reset(p), RET_OK);
  EXPECT_EQ(p->data, nullptr);
  EXPECT_EQ(p->length, 0u);
  EXPECT_EQ(p->cursor, 0u);
  VE_FREE(p);
}

TEST(ReplyDataParser, StopsAndKeepsWhatMayStillBecomeAFrame) {
  struct Case {
    const char* what;
    bytes_t buf;
    ret_t ret;
    uint32_t cursor;
  } cases[] = {
      {"empty", {}, RET_FAIL, 0},
      {"no marker", {0x00, 0x55, 0xAB, 0x55, 0x10, 0x11, 0x12}, RET_FAIL, 7},
      {"lone 0xAA in the last five bytes", {0x01, 0x02, 0x03, 0xAA, 0x00}, RET_FAIL, 3},
      {"marker in the last five bytes", {0x00, 0x00, 0xAA, 0x55, 0x00, 0x0A}, RET_FAIL, 2},
      {"length beyond the buffer", cat({{0x07}, bytes_t(kChannelData.begin(), kChannelData.end() - 1)}),
       RET_FAIL, 1},
      {"largest length field", {0xAA, 0x55, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, RET_FAIL, 0},
      {"bad checksum", cat({{0x07}, {0xAA, 0x55, 0x00, 0x09, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00, 0x1B}}),
       RET_SKIP, 3},
  };
  // Each case runs one parse from cursor 0. A marker, or a 0xAA that may still become one, with
  // too few bytes after it to check, stops the scan with RET_FAIL and the cursor on it (cursor 3,
  // 2, 1 or 0), so a reader keeps those bytes. Bytes with no marker are all consumed (cursor 7). A
  // bad checksum gives RET_SKIP with the cursor just past the marker: 1 + 2 = 3.
  for (const Case& c : cases) {
    ScanStep step = scan_once(c.buf);
    EXPECT_EQ(step.ret, c.ret) << c.what;
    EXPECT_EQ(step.cursor, c.cursor) << c.what;
  }
}

// A length field below 8 cannot start a frame: the marker is false and the frames after it
// are kept, as after a checksum mismatch.
TEST(ReplyDataParser, ShortLengthFieldIsAFalseMarker) {
  // Each head is self-consistent: its checksum matches what its length field covers.
  const bytes_t heads[] = {
      {0xAA, 0x55, 0x00, 0x00, 0x00, 0x00},
      {0xAA, 0x55, 0x00, 0x01, 0x00, 0x01},
      {0xAA, 0x55, 0x00, 0x02, 0x00, 0x02},
      {0xAA, 0x55, 0x00, 0x04, 0x00, 0x04},
      {0xAA, 0x55, 0x00, 0x07, 0x00, 0x00, 0x10, 0x00, 0x17},  // command frame, no status
  };
  for (const bytes_t& head : heads) {
    bytes_t buf = cat({head, kChannelData});
    ScanStep step = scan_once(buf);
    EXPECT_EQ(step.ret, RET_SKIP) << int(head[3]);
    // The cursor moves only past the two marker bytes, so a second parse from there finds the
    // frame that follows each short head.
    EXPECT_EQ(step.cursor, 2u) << int(head[3]);
    uint32_t start = 0, len = 0;
    EXPECT_EQ(scan_once(buf, step.cursor, &start, &len).ret, RET_OK) << int(head[3]);
    EXPECT_EQ(start, head.size());
    EXPECT_EQ(len, 11u);
  }
  // Length 8 is a reply with a status byte and no payload.
  uint32_t start = 0, len = 0;
  EXPECT_EQ(scan_once(reply_frame(2, 0x40, 0, {}), 0, &start, &len).ret, RET_OK);
  // The frame is 10 bytes: the length field's 8 plus the two marker bytes.
  EXPECT_EQ(len, 10u);
}

TEST(ReplyDataParser, FalseMarkerInsideFrameCostsTwoBytes) {
  // A corrupted frame whose declared length covers a good frame: the good one is still found.
  bytes_t good = reply_frame(4, 0x43, 0, {0xAA, 0x55, 0x01});
  // The fake head's length spans the good frame. The six zero bytes after it make the buffer long
  // enough for that declared length, so the scan checks the fake's checksum instead of waiting for
  // more bytes.
  bytes_t buf = cat({{0xAA, 0x55, 0x00, (uint8_t)(good.size() + 8), 0x00, 0x00}, good,
                     bytes_t(6, 0x00)});
  Reader reader;
  reader.feed(buf.data(), buf.size());
  ASSERT_EQ(reader.frames.size(), 1u);
  EXPECT_EQ(reader.frames[0], good);
}

TEST(ReplyDataParser, StreamCutAtEveryPositionYieldsTheSameFrames) {
  std::vector<bytes_t> expected = {kChannelData, reply_frame(2, 0x35, 2, bytes_t(40, 0xAA)),
                                   reply_frame(1, 0xE5, 1, {0x55, 0xAA, 0x55}),
                                   reply_frame(5, 0x22, 0, {})};
  // The stream mixes every case: a lone 0xAA in garbage, a head whose length of 3 is too short, a
  // frame with a wrong checksum, and payloads full of 0xAA and 0x55.
  bytes_t stream = cat({{0x13, 0xAA, 0x37}, expected[0],
                        {0xAA, 0x55, 0x00, 0x03},  // short length field
                        expected[1],
                        {0xAA, 0x55, 0x00, 0x09, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00, 0x00},  // bad sum
                        expected[2], {0x00, 0x42}, expected[3]});

  // Every split point, from 0 to the full length, gives two feeds. pending must end empty because
  // the stream ends on a complete frame.
  for (size_t cut = 0; cut <= stream.size(); cut++) {
    Reader reader;
    reader.feed(stream.data(), cut);
    reader.feed(stream.data() + cut, stream.size() - cut);
    EXPECT_EQ(reader.frames, expected) << "cut at " << cut;
    EXPECT_TRUE(reader.pending.empty()) << "cut at " << cut;
  }

  Reader bytewise;
  // With one byte per feed, every frame is assembled across many partial scans.
  for (uint8_t b : stream) bytewise.feed(&b, 1);
  EXPECT_EQ(bytewise.frames, expected);
}

TEST(ReplyDataParser, FrameCutInsideKeepsCursorOnItsMarker) {
  bytes_t buf = cat({{0x01, 0x02}, kChannelData});
  // cut starts at 3, the first prefix that holds the 0xAA. Up to one byte short of the whole
  // frame, the scan waits with the cursor on that 0xAA at index 2.
  for (size_t cut = 3; cut < buf.size(); cut++) {
    bytes_t part(buf.begin(), buf.begin() + cut);
    ScanStep step = scan_once(part);
    EXPECT_EQ(step.ret, RET_FAIL) << cut;
    EXPECT_EQ(step.cursor, 2u) << cut;
  }
}

TEST(ReplyDataParser, RejectsBadArgumentsAndStaysInBounds) {
  uint32_t start = 0, len = 0;
  EXPECT_EQ(reply_data_parser_parse(nullptr, &start, &len), RET_BAD_PARAMS);
  EXPECT_EQ(reply_data_parser_reset(nullptr), RET_FAIL);
  EXPECT_EQ(reply_data_parser_set_cursor(nullptr, 1), RET_FAIL);
  EXPECT_EQ(reply_data_parser_get_cursor(nullptr), 0xFFFFFFFFu);
  EXPECT_TRUE(reply_data_parser_is_end(nullptr));

  reply_data_parser_t p;
  EXPECT_EQ(reply_data_parser_init(&p, nullptr, 4), RET_BAD_PARAMS);
  EXPECT_EQ(reply_data_parser_init(nullptr, kChannelData.data(), 4), RET_BAD_PARAMS);
  ASSERT_EQ(reply_data_parser_init(&p, kChannelData.data(), (uint32_t)kChannelData.size()), RET_OK);
  EXPECT_EQ(reply_data_parser_parse(&p, nullptr, &len), RET_BAD_PARAMS);

  // A cursor set past the end must not be read from, and comes back clamped to the length.
  ScanStep step = scan_once(kChannelData, 100);
  EXPECT_EQ(step.ret, RET_FAIL);
  EXPECT_EQ(step.cursor, kChannelData.size());
}

/*
 * Tests the generic dispatchers of io/stream.h against fake streams driven by a shared Script. The
 * fixture creates a fake input and a fake output object from local vtables whose only hook is
 * get_prop, points both at the fixture's Script sc_, and fills the read, wait_for_data and write
 * slots. Seekable adds eos, tell and seek for the tests that need them. Each test sets Script
 * fields to choose chunk sizes, wait answers, failing reads or write errors, then checks the
 * results together with counters such as read_calls and pos.
 */
#include "io/stream.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// A scripted stream over strings: reads hand out at most `chunk` bytes of `in`, writes take at
// most `out_chunk` bytes into `out`. Waiting, breakage and seeking are switched per test.
struct Script {
  std::string in;
  // Read position in `in`: fake_read advances it, fake_seek sets it, and pos at or past in.size()
  // means the end.
  size_t pos = 0;
  // Caps each read. With chunk 3, reading 8 bytes takes three reads of 3, 3 and 2.
  uint32_t chunk = 1000;
  // Reported as the is_ok property.
  bool ok = true;
  ret_t wait_ret = RET_OK;   // answer of wait_for_data while data is left
  int32_t read_ret = 1;      // > 0: read normally; else answered as is, without data
  // Counts every call to fake_read, including those that return no data.
  int read_calls = 0;
  std::string out;
  // Caps each write. With out_chunk 3, ten bytes take writes of 3, 3, 3 and 1.
  uint32_t out_chunk = 1000;
  int write_errno = 0;       // when set, writes fail with it
};

struct fake_istream_t {
  // The stream is the first member, so the casts in sc_of and the VE_ISTREAM casts can treat the
  // object and its stream as one address.
  ve_istream_t istream;
  Script* sc;
};

struct fake_ostream_t {
  ve_ostream_t ostream;
  Script* sc;
};

Script* sc_of(ve_istream_t* s) {
  return ((fake_istream_t*)s)->sc;
}

Script* sc_of(ve_ostream_t* s) {
  return ((fake_ostream_t*)s)->sc;
}

// is_eos is worked out from pos in the same way as fake_eos. Any other name gives RET_NOT_FOUND.
ret_t script_prop(Script* sc, const char* name, value_t* v) {
  if (strcmp(name, "is_ok") == 0) {
    value_set_bool(v, sc->ok);
  } else if (strcmp(name, "is_eos") == 0) {
    value_set_bool(v, sc->pos >= sc->in.size());
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t fake_istream_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  return script_prop(sc_of(VE_ISTREAM(obj)), name, v);
}

ret_t fake_ostream_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  return script_prop(sc_of(VE_OSTREAM(obj)), name, v);
}

// size covers the whole fake struct, so the sc field after the stream is part of the object. There
// is no on_destroy, because the fixture owns the Script.
const object_vtable_t s_fake_istream_vtable = {
    .type = "fake_istream", .desc = "fake_istream", .size = sizeof(fake_istream_t),
    .on_destroy = NULL, .compare = NULL, .get_prop = fake_istream_get_prop, .set_prop = NULL,
    .remove_prop = NULL, .foreach_prop = NULL, .can_exec = NULL, .exec = NULL, .clone = NULL,
};

const object_vtable_t s_fake_ostream_vtable = {
    .type = "fake_ostream", .desc = "fake_ostream", .size = sizeof(fake_ostream_t),
    .on_destroy = NULL, .compare = NULL, .get_prop = fake_ostream_get_prop, .set_prop = NULL,
    .remove_prop = NULL, .foreach_prop = NULL, .can_exec = NULL, .exec = NULL, .clone = NULL,
};

int32_t fake_read(ve_istream_t* s, void* buf, uint32_t size) {
  Script* sc = sc_of(s);
  sc->read_calls++;
  // A read_ret of 0 or less is returned without moving pos, standing in for a failed read or a
  // closed peer.
  if (sc->read_ret <= 0) return sc->read_ret;
  // n is the smallest of the request, the chunk and what is left. For example, a request of 5 with
  // chunk 3 and 2 bytes left reads 2.
  size_t n = std::min<size_t>({size, sc->chunk, sc->in.size() - sc->pos});
  memcpy(buf, sc->in.data() + sc->pos, n);
  sc->pos += n;
  return (int32_t)n;
}

ret_t fake_wait(ve_istream_t* s, uint32_t) {
  Script* sc = sc_of(s);
  // Once everything is read the answer is RET_TIMEOUT whatever wait_ret says, so an exhausted
  // Script looks like a stream where nothing arrives.
  return sc->pos < sc->in.size() ? sc->wait_ret : RET_TIMEOUT;
}

bool fake_eos(ve_istream_t* s) {
  Script* sc = sc_of(s);
  return sc->pos >= sc->in.size();
}

int64_t fake_tell(ve_istream_t* s) {
  return (int64_t)sc_of(s)->pos;
}

ret_t fake_seek(ve_istream_t* s, uint32_t offset) {
  // Any offset is accepted, even one past the end.
  sc_of(s)->pos = offset;
  return RET_OK;
}

int32_t fake_write(ve_ostream_t* s, const void* buf, uint32_t size) {
  Script* sc = sc_of(s);
  if (sc->write_errno != 0) {
    // errno is set, so the caller can tell a hard failure such as EPIPE from EAGAIN.
    errno = sc->write_errno;
    return -1;
  }
  uint32_t n = std::min(size, sc->out_chunk);
  sc->out.append((const char*)buf, n);
  return (int32_t)n;
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = (fake_istream_t*)ve_object_create(&s_fake_istream_vtable);
    out_ = (fake_ostream_t*)ve_object_create(&s_fake_ostream_vtable);
    in_->sc = &sc_;
    // Both fakes share sc_, so one Script drives reads and writes in the same test.
    out_->sc = &sc_;
    in_->istream.read = fake_read;
    in_->istream.wait_for_data = fake_wait;
    out_->ostream.write = fake_write;
  }
  void TearDown() override {
    ve_object_unref(VE_OBJECT(in_));
    ve_object_unref(VE_OBJECT(out_));
  }
  void Seekable() {
    in_->istream.eos = fake_eos;
    in_->istream.tell = fake_tell;
    in_->istream.seek = fake_seek;
  }
  ve_istream_t* in() { return &in_->istream; }
  ve_ostream_t* out() { return &out_->ostream; }
  Script sc_;
  fake_istream_t* in_ = NULL;
  fake_ostream_t* out_ = NULL;
};

TEST_F(StreamTest, DispatchersAnswerFallbacksForNullStreamsAndEmptySlots) {
  char buf[4];
  // An input stream with only read and wait, an output stream with only write.
  EXPECT_EQ(ve_istream_read(NULL, buf, 4), -1);
  // A NULL stream reads -1 and a NULL buffer reads 0. Without the eos slot a real stream is not at
  // its end, while a NULL one is.
  EXPECT_EQ(ve_istream_read(in(), NULL, 4), 0);
  EXPECT_EQ(ve_istream_seek(NULL, 0), RET_BAD_PARAMS);
  EXPECT_EQ(ve_istream_seek(in(), 0), RET_NOT_IMPL);
  EXPECT_EQ(ve_istream_tell(NULL), -1);
  EXPECT_EQ(ve_istream_tell(in()), -1);
  EXPECT_TRUE(ve_istream_eos(NULL));
  EXPECT_FALSE(ve_istream_eos(in()));
  EXPECT_EQ(ve_istream_wait_for_data(NULL, 0), RET_BAD_PARAMS);
  EXPECT_EQ(ve_istream_flush(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(ve_istream_flush(in()), RET_OK);

  EXPECT_EQ(ve_ostream_write(NULL, "x", 1), -1);
  EXPECT_EQ(ve_ostream_write(out(), NULL, 1), 0);
  EXPECT_EQ(ve_ostream_seek(NULL, 0), RET_BAD_PARAMS);
  EXPECT_EQ(ve_ostream_seek(out(), 0), RET_NOT_IMPL);
  EXPECT_EQ(ve_ostream_tell(out()), -1);
  EXPECT_EQ(ve_ostream_flush(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(ve_ostream_flush(out()), RET_OK);

  EXPECT_EQ(ve_iostream_get_istream(NULL), nullptr);
  EXPECT_EQ(ve_iostream_get_ostream(NULL), nullptr);
  EXPECT_EQ(ve_iostream_read(NULL, buf, 4), -1);
  EXPECT_EQ(ve_iostream_write_len(NULL, "x", 1, 0), -1);

  // With the read and write slots emptied, every read and write dispatcher returns -1.
  in_->istream.read = NULL;
  out_->ostream.write = NULL;
  EXPECT_EQ(ve_istream_read(in(), buf, 4), -1);
  EXPECT_EQ(ve_istream_read_len(in(), buf, 4, 0), -1);
  EXPECT_EQ(ve_istream_read_line(in(), buf, 4, 0), -1);
  EXPECT_EQ(ve_ostream_write(out(), "x", 1), -1);
  EXPECT_EQ(ve_ostream_write_len(out(), "x", 1, 0), -1);
}

TEST_F(StreamTest, ReadLenGathersPiecesUntilFullAndStopsEarlyForEveryReason) {
  char buf[16] = {};
  sc_.in = "0123456789";
  sc_.chunk = 3;
  EXPECT_EQ(ve_istream_read_len(in(), buf, 8, 1000), 8);
  EXPECT_EQ(std::string(buf, 8), "01234567");
  // A size of 0 or a NULL buffer reads nothing and returns 0.
  EXPECT_EQ(ve_istream_read_len(in(), buf, 0, 1000), 0);
  EXPECT_EQ(ve_istream_read_len(in(), NULL, 4, 1000), 0);

  // The end of the stream: the two bytes left, then nothing.
  EXPECT_EQ(ve_istream_read_len(in(), buf, 8, 1000), 2);

  // Nothing comes: the deadline ends it.
  sc_.in = "abc";
  sc_.pos = 0;
  sc_.wait_ret = RET_TIMEOUT;
  // Data is left but the wait reports a time-out, so after 30 ms read_len returns 0.
  EXPECT_EQ(ve_istream_read_len(in(), buf, 3, 30), 0);

  // A stream that can't wait answers at once.
  sc_.wait_ret = RET_OK;
  in_->istream.wait_for_data = NULL;
  EXPECT_EQ(ve_istream_read_len(in(), buf, 3, 60000), 0);
  // 4 is the three reads of the first call plus one for the last two bytes. Neither the timed-out
  // call nor the call without a wait slot read anything.
  EXPECT_EQ(sc_.read_calls, 4);

  // A stream that broke while data seemed ready stops after one read.
  in_->istream.wait_for_data = fake_wait;
  sc_.read_ret = 0;
  sc_.ok = false;
  sc_.read_calls = 0;
  // The wait says data is ready, but the read gets nothing and is_ok is false, so read_len stops
  // after one read instead of retrying until the deadline.
  EXPECT_EQ(ve_istream_read_len(in(), buf, 3, 60000), 0);
  EXPECT_EQ(sc_.read_calls, 1);
}

TEST_F(StreamTest, ReadLineTakesNothingBeyondTheLine) {
  char buf[8];
  sc_.in = "ab\r\ncdefghijk\nz";
  // The count includes the terminator, and buf is NUL-terminated.
  EXPECT_EQ(ve_istream_read_line(in(), buf, sizeof(buf), 1000), 4);
  EXPECT_STREQ(buf, "ab\r\n");
  // Longer than size - 1: cut, the rest stays in the stream.
  EXPECT_EQ(ve_istream_read_line(in(), buf, sizeof(buf), 1000), 7);
  EXPECT_STREQ(buf, "cdefghi");
  // A size of 2 leaves room for one character and the NUL.
  EXPECT_EQ(ve_istream_read_line(in(), buf, 2, 1000), 1);
  EXPECT_STREQ(buf, "j");
  EXPECT_EQ(ve_istream_read_line(in(), buf, sizeof(buf), 1000), 2);
  EXPECT_STREQ(buf, "k\n");
  // pos 14 is 4 + 7 + 1 + 2, so the final "z" has not been read.
  EXPECT_EQ(sc_.pos, 14u);
  // A size of 1 holds only the NUL, and a NULL buffer reads nothing. Both give 0.
  EXPECT_EQ(ve_istream_read_line(in(), buf, 1, 1000), 0);
  EXPECT_EQ(ve_istream_read_line(in(), NULL, 8, 1000), 0);
}

TEST_F(StreamTest, ReadLineOnABrokenStreamStopsAtOnce) {
  // A closed peer stays readable and reads nothing; the line read must not spin on it.
  char buf[8];
  sc_.in = "x";
  sc_.read_ret = 0;
  sc_.ok = false;
  // The 60 s deadline is not used up. The call returns after one read with buf emptied.
  EXPECT_EQ(ve_istream_read_line(in(), buf, sizeof(buf), 60000), 0);
  EXPECT_EQ(sc_.read_calls, 1);
  EXPECT_STREQ(buf, "");
}

TEST_F(StreamTest, ReadLineStrSplitsOnEveryTerminatorAndGivesBackTheRest) {
  str_t line;
  str_init(&line, 0);
  EXPECT_EQ(ve_istream_read_line_str(in(), &line), RET_BAD_PARAMS);  // no seek
  Seekable();
  EXPECT_EQ(ve_istream_read_line_str(NULL, &line), RET_BAD_PARAMS);
  EXPECT_EQ(ve_istream_read_line_str(in(), NULL), RET_BAD_PARAMS);

  std::string longline(150, 'x');
  // "\r\n", a lone "\r" and "\n" each end a line, and "\n\n" gives an empty line. The last line
  // needs no terminator.
  sc_.in = "ab\r\ncd\ref\n\n" + longline + "\nlast";
  const char* expected[] = {"ab", "cd", "ef", "", longline.c_str(), "last"};
  for (const char* text : expected) {
    ASSERT_EQ(ve_istream_read_line_str(in(), &line), RET_OK);
    EXPECT_STREQ(line.str, text);
  }
  // At the end the answer is RET_DONE with an empty line.
  EXPECT_EQ(ve_istream_read_line_str(in(), &line), RET_DONE);
  EXPECT_STREQ(line.str, "");

  // A read that gets nothing before the end (an error) ends the line instead of looping.
  sc_.pos = 0;
  sc_.read_ret = 0;
  sc_.read_calls = 0;
  EXPECT_EQ(ve_istream_read_line_str(in(), &line), RET_OK);
  // One read that returns 0 ends the line with RET_OK.
  EXPECT_EQ(sc_.read_calls, 1);
  str_reset(&line);
}

TEST_F(StreamTest, WriteLenPushesEverythingOrGivesUpAtTheDeadline) {
  sc_.out_chunk = 3;
  EXPECT_EQ(ve_ostream_write_len(out(), "0123456789", 10, 1000), 10);
  EXPECT_EQ(sc_.out, "0123456789");
  // A NULL buffer writes nothing and returns 0. write_uint8 appends exactly one byte.
  EXPECT_EQ(ve_ostream_write_len(out(), NULL, 10, 1000), 0);
  EXPECT_EQ(ve_ostream_write_uint8(out(), 0xA5), RET_OK);
  EXPECT_EQ((uint8_t)sc_.out.back(), 0xA5);

  // A hard error stops at once; a peer that never drains is given up at the deadline.
  sc_.write_errno = EPIPE;
  // EPIPE ends the write at once despite the 60 s deadline, while EAGAIN is retried until the 50
  // ms deadline. Both give 0.
  EXPECT_EQ(ve_ostream_write_len(out(), "abc", 3, 60000), 0);
  sc_.write_errno = EAGAIN;
  EXPECT_EQ(ve_ostream_write_len(out(), "abc", 3, 50), 0);
  // A failing write, or a NULL stream, makes write_uint8 answer RET_FAIL.
  EXPECT_EQ(ve_ostream_write_uint8(out(), 1), RET_FAIL);
  EXPECT_EQ(ve_ostream_write_uint8(NULL, 1), RET_FAIL);
}

}  // namespace

/*
 * Dispatches stream calls to the function pointers of ve_istream_t, ve_ostream_t and
 * ve_iostream_t, with a fixed answer when a pointer is NULL, and builds deadline-bound reads and
 * writes on top of them. Reads wait in short slices through wait_for_data, then read, and consult
 * the stream object's "is_ok" and "is_eos" properties to stop early. Writes retry on EAGAIN with a
 * pause between tries. ve_istream_read_line_str needs tell, seek and eos to give back bytes read
 * past the line. The iostream shorthands forward to the component stream, so a missing component
 * gets the dispatcher's error value.
 */
#include "io/stream.h"

#include <errno.h>

#include "core/log.h"
#include "core/platform.h"
#include "core/time_now.h"

// Length-bound operations wait in slices of this length, so a deadline is noticed soon after
// it passes.
#define STREAM_WAIT_SLICE_MS 20
// Pause after a write that answered EAGAIN.
#define STREAM_WRITE_RETRY_MS 20
#define STREAM_WRITE_UINT8_TIMEOUT_MS 1000
// read_line_str reads this many bytes at a time and gives back what lies past the line.
#define STREAM_LINE_CHUNK 63

namespace {

// Strictly greater, so a deadline of now plus 0 still allows one full pass.
bool past(uint64_t deadline) {
  return time_now_ms() > deadline;
}

// A missing property counts as healthy, so a stream without "is_ok" is never stopped as broken.
bool stream_is_ok(void* s) {
  return ve_object_get_prop_bool(VE_OBJECT(s), "is_ok", true);
}

bool stream_is_eos(void* s) {
  return ve_object_get_prop_bool(VE_OBJECT(s), "is_eos", false);
}

// Waits one slice for data: true to read, false to stop; *again asks for another slice.
bool wait_slice(ve_istream_t* s, uint64_t deadline, bool* again) {
  // A stream without wait_for_data answers RET_NOT_IMPL, which is neither OK nor a time-out, so
  // the length-bound reads return at once with nothing read.
  ret_t ret = ve_istream_wait_for_data(s, STREAM_WAIT_SLICE_MS);
  *again = ret == RET_TIMEOUT && !past(deadline);
  return ret == RET_OK;
}

}  // namespace

/* Dispatchers */

int32_t ve_istream_read(ve_istream_t* s, void* buf, uint32_t size) {
  // A NULL stream or missing read gives -1, and a NULL buffer gives 0, so the two cases can be
  // told apart.
  return_value_if_fail(s != NULL && s->read != NULL, -1);
  return_value_if_fail(buf != NULL, 0);
  return s->read(s, buf, size);
}

ret_t ve_istream_seek(ve_istream_t* s, uint32_t offset) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  return s->seek != NULL ? s->seek(s, offset) : RET_NOT_IMPL;
}

int64_t ve_istream_tell(ve_istream_t* s) {
  // -1 means no position is known.
  return s != NULL && s->tell != NULL ? s->tell(s) : -1;
}

bool ve_istream_eos(ve_istream_t* s) {
  return_value_if_fail(s != NULL, true);
  // A NULL stream counts as ended; a stream without eos never ends.
  return s->eos != NULL && s->eos(s);
}

ret_t ve_istream_wait_for_data(ve_istream_t* s, uint32_t timeout_ms) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  return s->wait_for_data != NULL ? s->wait_for_data(s, timeout_ms) : RET_NOT_IMPL;
}

ret_t ve_istream_flush(ve_istream_t* s) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // With no flush there is nothing buffered, so this succeeds.
  return s->flush != NULL ? s->flush(s) : RET_OK;
}

int32_t ve_ostream_write(ve_ostream_t* s, const void* buf, uint32_t size) {
  return_value_if_fail(s != NULL && s->write != NULL, -1);
  return_value_if_fail(buf != NULL, 0);
  return s->write(s, buf, size);
}

ret_t ve_ostream_seek(ve_ostream_t* s, uint32_t offset) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  return s->seek != NULL ? s->seek(s, offset) : RET_NOT_IMPL;
}

int64_t ve_ostream_tell(ve_ostream_t* s) {
  return s != NULL && s->tell != NULL ? s->tell(s) : -1;
}

ret_t ve_ostream_flush(ve_ostream_t* s) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  return s->flush != NULL ? s->flush(s) : RET_OK;
}

ve_istream_t* ve_iostream_get_istream(ve_iostream_t* s) {
  return s != NULL && s->get_istream != NULL ? s->get_istream(s) : NULL;
}

ve_ostream_t* ve_iostream_get_ostream(ve_iostream_t* s) {
  return s != NULL && s->get_ostream != NULL ? s->get_ostream(s) : NULL;
}

/* Length-bound operations */

int32_t ve_istream_read_len(ve_istream_t* s, char* buf, uint32_t len, uint32_t timeout_ms) {
  return_value_if_fail(s != NULL && s->read != NULL, -1);
  return_value_if_fail(buf != NULL, 0);
  // For example, a 100 ms time-out at clock 5000 gives deadline 5100.
  uint64_t deadline = time_now_ms() + timeout_ms;
  uint32_t got = 0;
  while (got < len) {
    // Cleared on each pass so that errno afterwards reflects only the last attempt.
    errno = 0;
    bool again = false;
    if (!wait_slice(s, deadline, &again)) {
      // A time-out before the deadline tries another slice; an error, or a passed deadline, stops
      // the loop.
      if (again) continue;
      break;
    }
    int32_t n = ve_istream_read(s, buf + got, len - got);
    // An empty read stops only for a broken stream or a passed deadline; otherwise it waits again.
    if (n <= 0) {
      if (!stream_is_ok(s)) {
        log_debug("stream is broken\n");
        break;
      }
      if (past(deadline)) {
        log_debug("timeout\n");
        break;
      }
      log_debug("not get data\n");
      continue;
    }
    got += (uint32_t)n;
    if (got == len) break;
    // End of stream is checked only after data arrives; a stream that ends before len returns the
    // shorter count.
    if (stream_is_eos(s)) {
      log_debug("stream is end\n");
      break;
    }
    if (past(deadline)) break;
    log_debug("read: %d/%u\n", (int32_t)got, len);
  }
  return (int32_t)got;
}

int32_t ve_istream_read_line(ve_istream_t* s, char* buf, uint32_t size, uint32_t timeout_ms) {
  return_value_if_fail(s != NULL && s->read != NULL, -1);
  // At least one byte of text plus the terminator must fit.
  return_value_if_fail(buf != NULL && size >= 2, 0);
  uint64_t deadline = time_now_ms() + timeout_ms;
  uint32_t got = 0;
  while (got < size - 1) {
    bool again = false;
    if (!wait_slice(s, deadline, &again)) {
      if (again) continue;
      break;
    }
    // One byte at a time, so that nothing beyond the line is taken from the stream.
    int32_t n = ve_istream_read(s, buf + got, 1);
    if (n <= 0) {
      // A broken stream stays readable (a closed peer), so it would spin until the deadline.
      if (!stream_is_ok(s)) {
        log_debug("stream is broken\n");
        break;
      }
      // A read of 0 that is not at the end adds nothing and goes on waiting.
      if (n < 0 || ve_istream_eos(s)) break;
    }
    got += (uint32_t)n;
    // The newline stays in buf: "ab\n" returns 3. Checking the deadline after each byte means a
    // slow stream returns a partial line.
    if (past(deadline) || (got > 0 && buf[got - 1] == '\n')) break;
  }
  // buf is terminated on every path past the argument checks, even when nothing was read.
  buf[got] = '\0';
  return (int32_t)got;
}

ret_t ve_istream_read_line_str(ve_istream_t* s, str_t* line) {
  return_value_if_fail(s != NULL && line != NULL, RET_BAD_PARAMS);
  return_value_if_fail(s->tell != NULL && s->seek != NULL && s->eos != NULL, RET_BAD_PARAMS);
  // Cleared first, so RET_DONE leaves line empty.
  str_set(line, "");
  // RET_DONE only when already at the end; a last line with no terminator still returns RET_OK.
  if (ve_istream_eos(s)) return RET_DONE;

  char chunk[STREAM_LINE_CHUNK];
  bool found = false;
  while (!found && !ve_istream_eos(s)) {
    int32_t n = ve_istream_read(s, chunk, sizeof(chunk));
    // Nothing read while not at the end (a read error) would never make progress.
    if (n <= 0) break;
    int32_t i = 0;
    while (i < n && chunk[i] != '\r' && chunk[i] != '\n') i++;
    str_append_with_len(line, chunk, (uint32_t)i);
    // No terminator in this chunk: keep it and read more.
    if (i == n) continue;
    found = true;
    // CRLF counts as one terminator: for chunk "ab\r\ncd", i is 2 and next is 4, so "cd" is given
    // back. A CR as the last byte of a chunk leaves its LF in the stream, and the next call
    // returns an empty line.
    int32_t next = i + ((chunk[i] == '\r' && i + 1 < n && chunk[i + 1] == '\n') ? 2 : 1);
    if (next < n) {
      // Relies on tell reporting the position after this chunk; in the example, tell minus 2.
      int64_t pos = ve_istream_tell(s) - (n - next);
      // On failure, line keeps the text read so far.
      return_value_if_fail(pos >= 0 && pos <= UINT32_MAX, RET_FAIL);
      ve_istream_seek(s, (uint32_t)pos);
    }
  }
  // A read error also ends here with RET_OK and a partial line.
  return RET_OK;
}

int32_t ve_ostream_write_len(ve_ostream_t* s, const char* buf, uint32_t len,
                             uint32_t timeout_ms) {
  return_value_if_fail(s != NULL && s->write != NULL, -1);
  return_value_if_fail(buf != NULL, 0);
  uint64_t deadline = time_now_ms() + timeout_ms;
  uint32_t written = 0;
  while (written < len) {
    // Cleared so that the EAGAIN test below sees only this write's error.
    errno = 0;
    int32_t n = ve_ostream_write(s, buf + written, len - written);
    if (n <= 0) {
      // Any other failure ends the loop, including a return of 0 that leaves errno unset.
      if (errno != EAGAIN) break;
      // The sleep comes before the deadline check, so the call can run up to 20 ms past the
      // time-out.
      sleep_ms(STREAM_WRITE_RETRY_MS);
      log_debug("write: %d/%d\n", (int32_t)written, (int32_t)len);
      log_debug("write:again, sleep 20ms\n");
      // A peer that never drains would otherwise keep the writer here for ever.
      if (past(deadline)) {
        log_debug("write timeout\n");
        break;
      }
      continue;
    }
    written += (uint32_t)n;
    if (written == len) break;
    if (past(deadline)) {
      log_debug("write timeout\n");
      break;
    }
    log_debug("write: %d/%d\n", (int32_t)written, (int32_t)len);
  }
  return (int32_t)written;
}

ret_t ve_ostream_write_uint8(ve_ostream_t* s, uint8_t value) {
  char byte = (char)value;
  // RET_FAIL when the byte was not written within one second.
  int32_t n = ve_ostream_write_len(s, &byte, 1, STREAM_WRITE_UINT8_TIMEOUT_MS);
  return n == 1 ? RET_OK : RET_FAIL;
}

/* Input/output stream shorthands */

int32_t ve_iostream_read(ve_iostream_t* s, void* buf, uint32_t size) {
  // A NULL iostream gives a NULL istream, so the result is -1.
  return ve_istream_read(ve_iostream_get_istream(s), buf, size);
}

int32_t ve_iostream_read_len(ve_iostream_t* s, char* buf, uint32_t len, uint32_t timeout_ms) {
  return ve_istream_read_len(ve_iostream_get_istream(s), buf, len, timeout_ms);
}

int32_t ve_iostream_write(ve_iostream_t* s, const void* buf, uint32_t size) {
  return ve_ostream_write(ve_iostream_get_ostream(s), buf, size);
}

int32_t ve_iostream_write_len(ve_iostream_t* s, const char* buf, uint32_t len,
                              uint32_t timeout_ms) {
  return ve_ostream_write_len(ve_iostream_get_ostream(s), buf, len, timeout_ms);
}

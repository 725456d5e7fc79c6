/*
 * Tests the reader and writer factories that map a URL to a creator by its scheme, and the file,
 * memory-block and write-buffer readers and writers they build. Creator functions that only record
 * their argument show which creator ran and what text it got once the scheme was stripped. The
 * memory and write-buffer tests check that only URLs produced by the matching build_url call, for
 * a block or buffer still registered, open anything. The file tests cover offset reads, truncation
 * on open and the whole-source helpers.
 */
#include <string>

#include "core/url_block.h"
#include "support/data_url_fixture.h"

namespace {

// Creators that record the text they were handed and make nothing.
std::string g_args;
// Each creator returns NULL, so the factory call also gives NULL and only g_args shows which
// creator was reached.
data_reader_t* record_reader(const char* args) {
  g_args = args;
  return NULL;
}
// The "2:" prefix tells this creator apart after it replaces record_reader for "file".
data_reader_t* record_reader2(const char* args) {
  g_args = std::string("2:") + args;
  return NULL;
}
data_writer_t* record_writer(const char* args) {
  g_args = args;
  return NULL;
}

struct UrlCase {
  const char* url;
  const char* args;  // NULL: no creator is called
};

TEST(DataFactory, ReaderUrlResolution) {
  data_reader_factory_t* f = data_reader_factory_create();
  // "file" also serves URLs with no scheme, as the cases below show.
  data_reader_factory_register(f, "file", record_reader);
  data_reader_factory_register(f, "mem", record_reader);
  std::string s30(30, 's'), s31(31, 's');
  data_reader_factory_register(f, s30.c_str(), record_reader);
  const UrlCase cases[] = {
      {"file://a/b.json", "a/b.json"},
      {"settings.json", "settings.json"},
      {"C:\\cfg\\a.json", "C:\\cfg\\a.json"},  // a drive letter is no scheme
      {"mem://0x10:3", "0x10:3"},
      {"file:relative", "file:relative"},
      {"asset://x", NULL},
      {"FILE://x", NULL},
  };
  for (const UrlCase& c : cases) {
    // g_args is reset before each case so a value left by the previous case cannot pass.
    g_args = "<none>";
    EXPECT_EQ(data_reader_factory_create_reader(f, c.url), nullptr);
    EXPECT_EQ(g_args, c.args != NULL ? c.args : "<none>") << c.url;
  }
  g_args = "<none>";
  // A 30-character scheme can be registered and matched; the 31-character one below reaches no
  // creator, not even the file fallback.
  data_reader_factory_create_reader(f, (s30 + "://x").c_str());
  EXPECT_EQ(g_args, "x");
  g_args = "<none>";
  data_reader_factory_create_reader(f, (s31 + "://x").c_str());
  EXPECT_EQ(g_args, "<none>");

  data_reader_factory_register(f, "file", record_reader2);  // replaces, no second entry
  // Three entries remain: "file", "mem" and the long name.
  EXPECT_EQ(f->creators.size, 3u);
  data_reader_factory_create_reader(f, "x.json");
  EXPECT_EQ(g_args, "2:x.json");

  // NULL names, NULL creators and NULL URLs are all rejected.
  EXPECT_EQ(data_reader_factory_register(f, NULL, record_reader), RET_BAD_PARAMS);
  EXPECT_EQ(data_reader_factory_register(f, "x", NULL), RET_BAD_PARAMS);
  EXPECT_EQ(data_reader_factory_create_reader(f, NULL), nullptr);
  EXPECT_EQ(data_reader_factory_destroy(f), RET_OK);
  EXPECT_EQ(data_reader_factory_destroy(NULL), RET_BAD_PARAMS);
}

TEST(DataFactory, WriterUrlKeepsShortSchemes) {
  data_writer_factory_t* f = data_writer_factory_create();
  data_writer_factory_register(f, "file", record_writer);
  // Unlike the reader factory, the writer factory takes "C:" as a scheme, so the drive-letter path
  // reaches no creator.
  const UrlCase cases[] = {
      {"file://out.json", "out.json"},
      {"out.json", "out.json"},
      {"C:\\cfg\\a.json", NULL},
  };
  for (const UrlCase& c : cases) {
    g_args = "<none>";
    EXPECT_EQ(data_writer_factory_create_writer(f, c.url), nullptr);
    EXPECT_EQ(g_args, c.args != NULL ? c.args : "<none>") << c.url;
  }
  data_writer_factory_destroy(f);
}

TEST(DataFactory, ProcessWideInstances) {
  // This test expects no process-wide reader factory on entry, so any test that sets one must
  // reset it before ending.
  EXPECT_EQ(data_reader_factory(), nullptr);
  data_reader_factory_t* f = data_reader_factory_create();
  EXPECT_EQ(data_reader_factory_set(f), RET_OK);
  EXPECT_EQ(data_reader_factory(), f);
  // The global is reset before the factory is destroyed so it never points at freed memory.
  data_reader_factory_set(NULL);
  data_reader_factory_destroy(f);
  EXPECT_EQ(data_reader_read_all("x", NULL), nullptr);  // no factory: nothing is read
  // Without factories the writer helpers fail too: write_all returns -1 and clear returns
  // RET_BAD_PARAMS.
  EXPECT_EQ(data_writer_write_all("x", "a", 1), -1);
  EXPECT_EQ(data_writer_clear("x"), RET_BAD_PARAMS);
}

using DataReaderFile = DataUrlFixture;

TEST_F(DataReaderFile, ReadsAtOffsets) {
  Write("a.txt", "hello world");
  data_reader_t* r = data_reader_factory_create_reader(data_reader_factory(), P("a.txt").c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(data_reader_get_size(r), 11u);
  char buf[16] = {};
  // Offset 6 of 11 bytes leaves 5, "world"; buf was zeroed, so the text stays terminated.
  EXPECT_EQ(data_reader_read(r, 6, buf, sizeof(buf)), 5);
  EXPECT_STREQ(buf, "world");
  // A zero-size or NULL buffer is an error (-1), while an offset far past the end reads 0 bytes.
  EXPECT_EQ(data_reader_read(r, 0, buf, 0), -1);
  EXPECT_EQ(data_reader_read(r, 0, NULL, 3), -1);
  EXPECT_EQ(data_reader_read(r, (uint64_t)1 << 40, buf, 3), 0);
  EXPECT_EQ(data_reader_destroy(r), RET_OK);
  EXPECT_EQ(data_reader_file_create(P("missing").c_str()), nullptr);
  EXPECT_EQ(data_reader_file_create(NULL), nullptr);
}

TEST_F(DataReaderFile, ReadAll) {
  Write("a.txt", "abc");
  uint32_t n = 99;
  // read_all returns a buffer with a terminator after the data and stores the byte count in n; the
  // caller frees it with ve_mem_free.
  char* text = (char*)data_reader_read_all(("file://" + P("a.txt")).c_str(), &n);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(n, 3u);
  EXPECT_STREQ(text, "abc");
  ve_mem_free(text);

  // An empty source gives a lone terminator and a count of 0, never a negative count.
  Write("empty.txt", "");
  n = 99;
  text = (char*)data_reader_read_all(P("empty.txt").c_str(), &n);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(text[0], '\0');
  ve_mem_free(text);

  n = 99;
  EXPECT_EQ(data_reader_read_all(P("missing").c_str(), &n), nullptr);
  // On failure n is left untouched, so it still holds 99.
  EXPECT_EQ(n, 99u);
}

using DataWriterFile = DataUrlFixture;

TEST_F(DataWriterFile, WritesTruncatesFlushes) {
  Write("out.txt", "old content");
  data_writer_t* w = data_writer_factory_create_writer(data_writer_factory(), P("out.txt").c_str());
  ASSERT_NE(w, nullptr);  // the file is emptied on opening
  // Writes go to absolute offsets: "XY" at offset 2 overwrites "cd", giving "abXYef".
  EXPECT_EQ(data_writer_write(w, 0, "abcdef", 6), 6);
  EXPECT_EQ(data_writer_write(w, 2, "XY", 2), 2);
  EXPECT_EQ(data_writer_flush(w), RET_OK);
  EXPECT_EQ(Read("out.txt"), "abXYef");
  // Truncating to 3 leaves "abX", and a zero-length write returns -1.
  EXPECT_EQ(data_writer_truncate(w, 3), RET_OK);
  EXPECT_EQ(data_writer_write(w, 0, "", 0), -1);
  data_writer_destroy(w);
  EXPECT_EQ(Read("out.txt"), "abX");

  // write_all replaces the whole content and returns the byte count.
  EXPECT_EQ(data_writer_write_all(P("out.txt").c_str(), "12345", 5), 5);
  EXPECT_EQ(Read("out.txt"), "12345");
  EXPECT_EQ(data_writer_clear(P("out.txt").c_str()), RET_OK);
  EXPECT_EQ(Read("out.txt"), "<null>");  // empty
  // Opening for writing fails when the parent directory is missing.
  EXPECT_EQ(data_writer_file_create(P("no/such/dir/x").c_str()), nullptr);
}

using DataReaderMem = DataUrlFixture;

TEST_F(DataReaderMem, ReadsABlockByItsBuiltUrl) {
  static const char block[] = "0123456789";
  char url[DATA_URL_SIZE];
  // The URL opens only while the block stays registered; forgetting it below makes the same URL
  // fail.
  ASSERT_NE(data_reader_mem_build_url(block, 10, url), nullptr);
  data_reader_t* r = data_reader_factory_create_reader(data_reader_factory(), url);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(data_reader_get_size(r), 10u);
  char buf[8] = {};
  EXPECT_EQ(data_reader_read(r, 7, buf, 8), 3);  // spans the end
  EXPECT_STREQ(buf, "789");
  // Reading at exactly the end gives 0, not an error.
  EXPECT_EQ(data_reader_read(r, 10, buf, 1), 0);
  data_reader_destroy(r);

  uint32_t n = 0;
  // read_all copies the 10 bytes and adds a terminator, so STREQ can match the block.
  char* all = (char*)data_reader_read_all(url, &n);
  EXPECT_EQ(n, 10u);
  EXPECT_STREQ(all, block);
  ve_mem_free(all);

  char empty_url[DATA_URL_SIZE];
  data_reader_mem_build_url(block, 0, empty_url);  // a size of 0 is a block too
  r = data_reader_factory_create_reader(data_reader_factory(), empty_url);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(data_reader_get_size(r), 0u);
  data_reader_destroy(r);

  url_block_forget(block);
  EXPECT_EQ(data_reader_factory_create_reader(data_reader_factory(), url), nullptr);
  EXPECT_EQ(data_reader_mem_build_url(NULL, 3, url), nullptr);
}

TEST_F(DataReaderMem, RefusesAddressesItDidNotHandOut) {
  static const char block[] = "secret";
  char url[DATA_URL_SIZE];
  data_reader_mem_build_url(block, 6, url);
  char text[DATA_URL_SIZE];
  // Addresses never registered, a null pointer and zero are all refused.
  const char* refused[] = {"mem://0x1234:4", "mem://(nil):4", "mem://0:4"};
  for (const char* u : refused) {
    EXPECT_EQ(data_reader_factory_create_reader(data_reader_factory(), u), nullptr) << u;
  }
  snprintf(text, sizeof(text), "%p", (const void*)block);  // the pointer alone, no size
  EXPECT_EQ(data_reader_mem_create(text), nullptr);
  snprintf(text, sizeof(text), "%p:7", (const void*)block);  // a larger size than handed out
  EXPECT_EQ(data_reader_mem_create(text), nullptr);
  // A pointer inside the block is a different address, so it is refused even with the right size.
  snprintf(text, sizeof(text), "%p:6", (const void*)(block + 1));
  EXPECT_EQ(data_reader_mem_create(text), nullptr);
  snprintf(text, sizeof(text), "%p:6junk", (const void*)block);
  EXPECT_EQ(data_reader_mem_create(text), nullptr);
  EXPECT_EQ(data_reader_mem_create(NULL), nullptr);
  url_block_forget(block);
}

using DataWriterWbuffer = DataUrlFixture;

TEST_F(DataWriterWbuffer, GrowsAndLeavesTheCursorBehindTheData) {
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  char url[DATA_URL_SIZE];
  ASSERT_NE(data_writer_wbuffer_build_url(&wb, url), nullptr);
  data_writer_t* w = data_writer_factory_create_writer(data_writer_factory(), url);
  ASSERT_NE(w, nullptr);
  // Writes at increasing offsets extend the buffer, and cursor ends after the last byte written, 7
  // here.
  EXPECT_EQ(data_writer_write(w, 0, "{\"a\":", 5), 5);
  EXPECT_EQ(data_writer_write(w, 5, "1}", 2), 2);
  EXPECT_EQ(wb.cursor, 7u);
  EXPECT_EQ(std::string((const char*)wb.data, wb.cursor), "{\"a\":1}");
  // This writer cannot truncate or flush and reports RET_BAD_PARAMS for both.
  EXPECT_EQ(data_writer_truncate(w, 0), RET_BAD_PARAMS);
  EXPECT_EQ(data_writer_flush(w), RET_BAD_PARAMS);
  data_writer_destroy(w);

  // write_all leaves cursor at 2, the length of the new content alone.
  EXPECT_EQ(data_writer_write_all(url, "xy", 2), 2);
  EXPECT_EQ(wb.cursor, 2u);

  wbuffer_deinit(&wb);  // the buffer's URL dies with it
  EXPECT_EQ(data_writer_factory_create_writer(data_writer_factory(), url), nullptr);
}

TEST_F(DataWriterWbuffer, FixedBufferNeedsRoomForTheSpareByte) {
  uint8_t mem[8] = {};
  wbuffer_t wb;
  wbuffer_init(&wb, mem, sizeof(mem));
  char url[DATA_URL_SIZE];
  data_writer_wbuffer_build_url(&wb, url);
  data_writer_t* w = data_writer_wbuffer_create(url + strlen("wbuffer://"));
  ASSERT_NE(w, nullptr);
  // Seven bytes plus the spare byte exactly fill the 8-byte array.
  EXPECT_EQ(data_writer_write(w, 0, "1234567", 7), 7);
  EXPECT_EQ(data_writer_write(w, 4, "abcd", 4), 0);  // 4 + 4 + 1 > 8
  EXPECT_EQ(wb.cursor, 7u);                          // a failed write moves nothing
  // An offset past the written data also fails with 0.
  EXPECT_EQ(data_writer_write(w, 10, "a", 1), 0);
  data_writer_destroy(w);
  wbuffer_deinit(&wb);
}

TEST_F(DataWriterWbuffer, RefusesAddressesItDidNotHandOut) {
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  char text[64];
  // Only buffers whose URL was built are known, so the bare address is refused.
  snprintf(text, sizeof(text), "%p", (void*)&wb);  // never built into a URL
  EXPECT_EQ(data_writer_wbuffer_create(text), nullptr);
  const char* refused[] = {"wbuffer://0x1000", "wbuffer://(nil)", "wbuffer://xyz", "wbuffer://"};
  for (const char* u : refused) {
    EXPECT_EQ(data_writer_factory_create_writer(data_writer_factory(), u), nullptr) << u;
  }
  char url[DATA_URL_SIZE];
  data_writer_wbuffer_build_url(&wb, url);
  // Initializing again at the same address still makes the earlier URL fail.
  wbuffer_init_extendable(&wb);  // a new buffer at the same address is not the old one
  EXPECT_EQ(data_writer_factory_create_writer(data_writer_factory(), url), nullptr);
  wbuffer_deinit(&wb);
  EXPECT_EQ(data_writer_wbuffer_build_url(NULL, url), nullptr);
}

}  // namespace

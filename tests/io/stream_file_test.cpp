/*
 * Tests the file-backed input and output streams from io/stream_file.h. Each test gets a fresh
 * folder from mkdtemp and a path f.txt inside it, which exists only once Write creates it with
 * file_write. TearDown removes the file and then the folder. Read reopens the file with
 * std::ifstream to see what actually reached the disk, apart from any stream. Open creates an
 * input stream and returns it as a ve_istream_t, which tests release with ve_object_unref.
 */
#include "io/stream_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

class StreamFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/stream_file_test_XXXXXX";
    // mkdtemp rewrites the XXXXXX in tmpl in place, so tmpl holds the created folder's path
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/f.txt";
  }
  void TearDown() override {
    // The file goes before the folder because rmdir removes only an empty folder. When no test
    // wrote the file, unlink fails and its result is ignored.
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  void Write(const std::string& text) {
    // An ASSERT inside a helper ends only the helper, not the calling test.
    ASSERT_EQ(file_write(path_.c_str(), text.data(), (uint32_t)text.size()), RET_OK);
  }
  std::string Read() {
    std::ifstream f(path_, std::ios::binary);
    // The default-constructed iterator {} marks the end, so the whole file is read as raw bytes.
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  ve_istream_t* Open() {
    ve_object_t* obj = ve_istream_file_create(path_.c_str());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_NE(obj, nullptr);
    return VE_ISTREAM(obj);
  }
  std::string dir_;
  std::string path_;
};

TEST_F(StreamFileTest, CreationFailsWithoutAFileAndOutputEmptiesAnOldOne) {
  // The path is not written yet, so the input stream cannot be created. A NULL path, a NULL second
  // argument to create_ex, and an output stream on a folder also give nullptr.
  EXPECT_EQ(ve_istream_file_create(path_.c_str()), nullptr);
  EXPECT_EQ(ve_istream_file_create(NULL), nullptr);
  EXPECT_EQ(ve_istream_file_create_ex(path_.c_str(), NULL), nullptr);
  EXPECT_EQ(ve_ostream_file_create(dir_.c_str()), nullptr);

  Write("old contents");
  ve_object_t* out = ve_ostream_file_create(path_.c_str());
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(ve_object_get_type(out), "ve_ostream_file");
  // Creating the output stream empties the file that was already there.
  EXPECT_EQ(Read(), "");
  EXPECT_EQ(ve_ostream_write_len(VE_OSTREAM(out), "new", 3, 100), 3);
  EXPECT_EQ(ve_ostream_tell(VE_OSTREAM(out)), 3);
  // After writing "new" the position is 3. Seeking to 1 and writing 'E' overwrites the second
  // byte, which gives "nEw".
  EXPECT_EQ(ve_ostream_seek(VE_OSTREAM(out), 1), RET_OK);
  EXPECT_EQ(ve_ostream_write_uint8(VE_OSTREAM(out), 'E'), RET_OK);
  // The flush comes before Read, so the bytes are on disk for the separate ifstream.
  EXPECT_EQ(ve_ostream_flush(VE_OSTREAM(out)), RET_OK);
  EXPECT_EQ(Read(), "nEw");
  value_t v;
  // The output file stream has no is_eos property and takes no unknown property.
  EXPECT_EQ(ve_object_get_prop(out, "is_eos", &v), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_set_prop_int(out, "x", 1), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_unref(out), RET_OK);
}

TEST_F(StreamFileTest, ReadLenStopsAtTheEndWithWhatTheFileHeld) {
  Write("0123456789");
  ve_istream_t* in = Open();
  char buf[16];
  // Each default is the opposite of the expected answer, so a missing property would fail the
  // check.
  EXPECT_FALSE(ve_object_get_prop_bool(VE_OBJECT(in), "is_eos", true));
  // 16 bytes are asked of a 10-byte file. The call returns the 10 it holds, after which is_eos is
  // set, wait_for_data answers RET_EOS and a further read gives 0.
  EXPECT_EQ(ve_istream_read_len(in, buf, 16, 1000), 10);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_TRUE(ve_object_get_prop_bool(VE_OBJECT(in), "is_eos", false));
  EXPECT_EQ(ve_istream_wait_for_data(in, 0), RET_EOS);
  EXPECT_EQ(ve_istream_read_len(in, buf, 16, 1000), 0);

  // Seeking back clears the end.
  EXPECT_EQ(ve_istream_seek(in, 4), RET_OK);
  EXPECT_FALSE(ve_object_get_prop_bool(VE_OBJECT(in), "is_eos", true));
  EXPECT_EQ(ve_istream_tell(in), 4);
  EXPECT_EQ(ve_istream_read_len(in, buf, 3, 1000), 3);
  EXPECT_EQ(std::string(buf, 3), "456");
  // 0x80000000 is one past the largest int32_t, and seek refuses it with RET_BAD_PARAMS.
  EXPECT_EQ(ve_istream_seek(in, 0x80000000u), RET_BAD_PARAMS);
  ve_object_unref(VE_OBJECT(in));
}

TEST_F(StreamFileTest, EmptyFileReachesItsEndOnlyAfterARead) {
  Write("");
  ve_istream_t* in = Open();
  char buf[4];
  EXPECT_FALSE(ve_istream_eos(in));
  EXPECT_EQ(ve_istream_read_len(in, buf, 4, 1000), 0);
  EXPECT_TRUE(ve_istream_eos(in));
  ve_object_unref(VE_OBJECT(in));
}

TEST_F(StreamFileTest, ReadsLinesWithEitherReadOperation) {
  Write("ab\r\ncd");
  ve_istream_t* in = Open();
  str_t line;
  str_init(&line, 0);
  // read_line_str drops the "\r\n" and returns the last line without any terminator. The next call
  // answers RET_DONE.
  EXPECT_EQ(ve_istream_read_line_str(in, &line), RET_OK);
  EXPECT_STREQ(line.str, "ab");
  EXPECT_EQ(ve_istream_read_line_str(in, &line), RET_OK);
  EXPECT_STREQ(line.str, "cd");
  EXPECT_EQ(ve_istream_read_line_str(in, &line), RET_DONE);

  char buf[8];
  // read_line_str has used up the file, so seek back first. read_line keeps the terminator, so the
  // first line counts 4 bytes.
  EXPECT_EQ(ve_istream_seek(in, 0), RET_OK);
  EXPECT_EQ(ve_istream_read_line(in, buf, sizeof(buf), 1000), 4);
  EXPECT_STREQ(buf, "ab\r\n");
  EXPECT_EQ(ve_istream_read_line(in, buf, sizeof(buf), 1000), 2);
  EXPECT_STREQ(buf, "cd");
  str_reset(&line);
  ve_object_unref(VE_OBJECT(in));
}

TEST_F(StreamFileTest, ReadingAFolderEndsInsteadOfLooping) {
  // A folder opens for reading but every read fails without reaching an end.
  ve_istream_t* in = VE_ISTREAM(ve_istream_file_create(dir_.c_str()));
  // On systems where a folder cannot be opened as a file, the test is skipped.
  if (in == NULL) GTEST_SKIP() << "folders do not open as files here";
  str_t line;
  str_init(&line, 0);
  // The failing read yields an empty line with RET_OK rather than RET_DONE or an endless retry.
  EXPECT_EQ(ve_istream_read_line_str(in, &line), RET_OK);
  EXPECT_STREQ(line.str, "");
  str_reset(&line);
  ve_object_unref(VE_OBJECT(in));
}

}  // namespace

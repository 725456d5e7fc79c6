/*
 * Exercises the file system layer through the os_fs() dispatch object and the whole-file helpers,
 * each test working in its own scratch folder that ScratchDir prepares and TearDown deletes.
 * Contents are set up and checked with the fixture's Write and Read, which sit outside the calls
 * being tested. The tests cover recursive create, remove and copy, line reading, calls on an open
 * handle, failures reported by a close, rename, listing, stat on links, disk info, the tree walk
 * and system paths. The last test hands NULL and zero-filled objects to the dispatch calls and
 * checks the fallback each one answers.
 */
#include "io/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>

#include "core/mem.h"
#include "tests/io/support/refused_close.h"
#include "tests/io/support/scratch_dir.h"

namespace {

// Each test gets a new scratch root under root_ and the one os_fs() object in fs_, so tests share
// no files.
class FsTest : public ::testing::Test, protected ScratchDir {
 protected:
  // The prefix names the scratch folder, so leftovers from this suite can be told apart.
  void SetUp() override { MakeScratch("fs_test_"); }
  void TearDown() override {
    std::string cmd = "rm -rf '" + root_ + "'";
    // A failed removal fails the test, so a scratch tree that cannot be deleted is reported.
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  fs_t* fs_ = os_fs();
};

TEST_F(FsTest, CreateDirRecursiveMakesEveryMissingLevel) {
  // A trailing slash is accepted and every missing level from a down to c is made.
  EXPECT_EQ(fs_create_dir_r(fs_, P("a/b/c/").c_str()), RET_OK);
  EXPECT_TRUE(dir_exist(P("a/b/c").c_str()));
  // Backslashes work as separators too: this makes a/b/d next to the c made above.
  EXPECT_EQ(fs_create_dir_r(fs_, P("a\\b\\d").c_str()), RET_OK);
  EXPECT_TRUE(dir_exist(P("a/b/d").c_str()));

  // A file where a folder should be: that level fails and no deeper one is tried.
  Write("a/f", "x");
  // a/f is a regular file, so making a/f/g fails and the walk stops before h.
  EXPECT_EQ(fs_create_dir_r(fs_, P("a/f/g/h").c_str()), RET_FAIL);
  EXPECT_FALSE(dir_exist(P("a/f/g").c_str()));
  // A NULL path is refused as a bad parameter, not reported as a failed create.
  EXPECT_EQ(fs_create_dir_r(fs_, NULL), RET_BAD_PARAMS);
}

TEST_F(FsTest, RemoveDirRecursiveNeverFollowsALinkOutOfTheTree) {
  ASSERT_EQ(fs_create_dir_r(fs_, P("t/sub").c_str()), RET_OK);
  ASSERT_EQ(fs_create_dir_r(fs_, P("outside").c_str()), RET_OK);
  Write("t/sub/f.txt", "1");
  Write("t/g.txt", "2");
  Write("outside/keep.txt", "3");
  // t/link points at a folder outside t that holds keep.txt.
  ASSERT_EQ(symlink(P("outside").c_str(), P("t/link").c_str()), 0);

  // The link is removed as an entry of t; the folder it points at and its file survive.
  EXPECT_EQ(fs_remove_dir_r(fs_, P("t").c_str()), RET_OK);
  EXPECT_FALSE(dir_exist(P("t").c_str()));
  EXPECT_TRUE(file_exist(P("outside/keep.txt").c_str()));
  // A folder that does not exist counts as a bad parameter, not as a failure.
  EXPECT_EQ(fs_remove_dir_r(fs_, P("missing").c_str()), RET_BAD_PARAMS);
}

TEST_F(FsTest, CopyDirHonoursOverwrite) {
  ASSERT_EQ(fs_create_dir_r(fs_, P("src/in").c_str()), RET_OK);
  Write("src/a.txt", "new a");
  Write("src/in/b.txt", "new b");
  ASSERT_EQ(fs_create_dir_r(fs_, P("dst").c_str()), RET_OK);
  Write("dst/a.txt", "old a");

  // With overwrite false, the existing dst/a.txt keeps its text, but the new subfolder in and its
  // b.txt are still copied.
  EXPECT_EQ(fs_copy_dir_ex(fs_, P("src").c_str(), P("dst").c_str(), false), RET_OK);
  EXPECT_EQ(Read("dst/a.txt"), "old a");
  EXPECT_EQ(Read("dst/in/b.txt"), "new b");
  // The plain call overwrites, so dst/a.txt now takes the source text.
  EXPECT_EQ(fs_copy_dir(fs_, P("src").c_str(), P("dst").c_str()), RET_OK);
  EXPECT_EQ(Read("dst/a.txt"), "new a");

  EXPECT_EQ(fs_copy_dir(fs_, P("nothing").c_str(), P("dst").c_str()), RET_BAD_PARAMS);
  // fs_copy_file makes the missing parent folders deep and deep/er before it writes.
  EXPECT_EQ(fs_copy_file(fs_, P("src/a.txt").c_str(), P("deep/er/c.txt").c_str()), RET_OK);
  EXPECT_EQ(Read("deep/er/c.txt"), "new a");
  // A folder as the source of a file copy is a bad parameter.
  EXPECT_EQ(fs_copy_file(fs_, P("src").c_str(), P("x").c_str()), RET_BAD_PARAMS);
}

// Opening the destination empties it: a copy onto the source itself, under any of its names,
// must leave the data alone.
TEST_F(FsTest, CopyOntoItselfKeepsTheData) {
  Write("a.txt", "keep me");
  ASSERT_EQ(symlink(P("a.txt").c_str(), P("link.txt").c_str()), 0);
  // Three names that reach one file: the plain path, the same path through "./", and a link to it.
  const std::string names[] = {P("a.txt"), P("./a.txt"), P("link.txt")};
  for (const std::string& dst : names) {
    EXPECT_EQ(fs_copy_file(fs_, P("a.txt").c_str(), dst.c_str()), RET_OK) << dst;
    EXPECT_EQ(Read("a.txt"), "keep me") << dst;
  }
  ASSERT_EQ(fs_create_dir_r(fs_, P("d").c_str()), RET_OK);
  Write("d/b.txt", "and me");
  // Copying a folder onto itself returns RET_OK and leaves the file inside unchanged.
  EXPECT_EQ(fs_copy_dir(fs_, P("d").c_str(), P("d").c_str()), RET_OK);
  EXPECT_EQ(Read("d/b.txt"), "and me");
}

TEST_F(FsTest, ReadLineSplitsAtCrLfCrOrLf) {
  // text is the file's content, size the buffer length passed to each read, and lines the results
  // expected in order; reaching the end of the file shows up as an empty line.
  struct Case {
    std::string text;
    uint32_t size;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab\r\ncd", 16, {"ab", "cd", ""}},
      {"\nnext\n", 16, {"", "next", ""}},
      {"a\rb\nc", 16, {"a", "b", "c"}},
      {"abcdefg\n", 4, {"abc", "def", "g", ""}},
      // A CR that ends a 127-byte chunk still consumes the LF behind it.
      {std::string(126, 'x') + "\r\nz", 200, {std::string(126, 'x'), "z"}},
  };
  // Each case rewrites lines.txt and opens it again, so no read position carries over.
  for (const auto& c : cases) {
    Write("lines.txt", c.text);
    fs_file_t* f = fs_open_file(fs_, P("lines.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[200];
    for (const auto& want : c.lines) {
      // n counts the bytes put in buf, so the line is built from n and not from a terminator. With
      // size 4, "abcdefg\n" comes back as "abc", "def", then "g", then "" at the end.
      int32_t n = fs_file_read_line(f, buf, c.size);
      EXPECT_EQ(std::string(buf, n), want) << c.text;
    }
    fs_file_close(f);
  }
  char buf[4];
  // A NULL file reads nothing and returns 0.
  EXPECT_EQ(fs_file_read_line(NULL, buf, sizeof(buf)), 0);
}

TEST_F(FsTest, WholeFileOperations) {
  Write("empty", "");
  // An empty file gives no buffer at all, and its size is 0.
  EXPECT_EQ(file_read(P("empty").c_str(), NULL), nullptr);
  EXPECT_EQ(file_get_size(P("empty").c_str()), 0);
  Write("data", "hello world");
  EXPECT_EQ(Read("data"), "hello world");
  char part[5] = {0};
  // Four bytes from offset 6 of "hello world": offset 6 is the w, so part holds "worl", and its
  // fifth byte, zeroed above, ends the string.
  EXPECT_EQ(file_read_part(P("data").c_str(), part, 4, 6), 4);
  EXPECT_STREQ(part, "worl");
  // A missing file reads 0 bytes, while a NULL path returns -1.
  EXPECT_EQ(file_read_part(P("none").c_str(), part, 4, 0), 0);
  EXPECT_EQ(file_read_part(NULL, part, 4, 0), -1);
  // The scratch root is a folder, and asking for its file size gives -1.
  EXPECT_EQ(fs_get_file_size(fs_, root_.c_str()), -1);
  // Unlike fs_copy_file, file_write does not make missing parent folders.
  EXPECT_EQ(file_write(P("no/such/dir/f").c_str(), "x", 1), RET_FAIL);
  // Removing a file that is not there still returns RET_OK.
  EXPECT_EQ(file_remove(P("none").c_str()), RET_OK);
  EXPECT_EQ(file_remove(P("data").c_str()), RET_OK);
  EXPECT_FALSE(file_exist(P("data").c_str()));
  ASSERT_EQ(mkdir(P("folder").c_str(), 0700), 0);
  EXPECT_EQ(file_remove(P("folder").c_str()), RET_FAIL);  // unlink refuses a folder
}

TEST_F(FsTest, OpenFileOperations) {
  fs_file_t* f = fs_open_file(fs_, P("f.bin").c_str(), "wb+");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fs_file_write(f, "0123456789", 10), 10);
  // "%d-%s" with 42 and "x" prints "42-x", four bytes, so the file holds 10 + 4 = 14 bytes and the
  // position is 14.
  EXPECT_EQ(fs_file_printf(f, "%d-%s", 42, "x"), 4);
  EXPECT_EQ(fs_file_size(f), 14);
  EXPECT_EQ(fs_file_tell(f), 14);
  // Truncating to 4 also moves the position back to 0, as the tell below shows.
  EXPECT_EQ(fs_file_truncate(f, 4), RET_OK);
  EXPECT_EQ(fs_file_tell(f), 0);
  EXPECT_EQ(fs_file_size(f), 4);
  char buf[8] = {0};
  EXPECT_FALSE(fs_file_eof(f));
  // Eight bytes are asked for but only the 4 left are read, which sets the end-of-file flag; the
  // seek to 2 clears it.
  EXPECT_EQ(fs_file_read(f, buf, sizeof(buf)), 4);
  EXPECT_TRUE(fs_file_eof(f));
  EXPECT_EQ(fs_file_seek(f, 2), RET_OK);
  EXPECT_FALSE(fs_file_eof(f));
  fs_stat_info_t info;
  // The stat taken through the open handle sees the truncated size of 4.
  EXPECT_EQ(fs_file_stat(f, &info), RET_OK);
  EXPECT_EQ(info.size, 4u);
  EXPECT_EQ(info.is_reg_file, 1);
  EXPECT_EQ(fs_file_sync(f), RET_OK);
  EXPECT_EQ(fs_file_close(f), RET_OK);

  // fs_stat on the scratch root reports a folder.
  EXPECT_EQ(fs_stat(fs_, root_.c_str(), &info), RET_OK);
  EXPECT_EQ(info.is_dir, 1);
  EXPECT_EQ(fs_stat(fs_, P("none").c_str(), &info), RET_FAIL);
  EXPECT_EQ(fs_open_file(fs_, P("none").c_str(), "rb"), nullptr);
}

// /dev/full takes the open and refuses every byte: text the stream still holds when it closes
// is refused by the close itself, as a network file system tells its write errors.
TEST_F(FsTest, AClosingFlushTheSystemRefusesFailsTheClose) {
  // Writes to /dev/full fail with ENOSPC once they reach the device; where it is missing the test
  // is skipped.
  FILE* full = fopen("/dev/full", "w");
  if (full == NULL) GTEST_SKIP() << "no /dev/full";
  // fs_file_create wraps a FILE* the test already opened, and the close of f below is the only
  // close done on it.
  fs_file_t* f = fs_file_create(full);
  ASSERT_NE(f, nullptr);
  // The write reports all 5 bytes because they are still buffered and have not reached the device.
  EXPECT_EQ(fs_file_write(f, "row,\n", 5), 5);  // still in the stream's buffer
  errno = 0;
  // The buffered bytes are flushed during the close, so the close returns RET_FAIL and errno keeps
  // the device's ENOSPC.
  EXPECT_EQ(fs_file_close(f), RET_FAIL);
  EXPECT_EQ(errno, ENOSPC);
}

// Its bytes were taken and flushed, but the file system refused them at the close.
TEST_F(FsTest, AWholeFileWriteFailsWhenItsCloseIsRefused) {
  // refused lives until the end of the test, so the file_write below runs while it is in scope.
  RefusedClose refused;
  EXPECT_EQ(file_write(P("f").c_str(), "a 1 ", 4), RET_FAIL);
}

TEST_F(FsTest, RenameReplacesTheTargetAtomically) {
  Write("new", "fresh");
  Write("old", "stale");
  // Renaming onto an existing name replaces that file's content, and the old name disappears.
  EXPECT_EQ(fs_file_rename(fs_, P("new").c_str(), P("old").c_str()), RET_OK);
  EXPECT_EQ(Read("old"), "fresh");
  EXPECT_FALSE(file_exist(P("new").c_str()));
  // A source that no longer exists makes the rename fail.
  EXPECT_EQ(fs_file_rename(fs_, P("new").c_str(), P("x").c_str()), RET_FAIL);
  ASSERT_EQ(fs_create_dir(fs_, P("d1").c_str()), RET_OK);
  EXPECT_EQ(fs_dir_rename(fs_, P("d1").c_str(), P("d2").c_str()), RET_OK);
  EXPECT_TRUE(dir_exist(P("d2").c_str()));
}

TEST_F(FsTest, ListingShowsDotsAndEntryKinds) {
  ASSERT_EQ(fs_create_dir(fs_, P("d").c_str()), RET_OK);
  Write("f", "x");
  EXPECT_FALSE(fs_dir_is_empty(fs_, root_.c_str()));
  EXPECT_TRUE(fs_dir_is_empty(fs_, P("d").c_str()));
  // Creating a folder that already exists fails instead of succeeding.
  EXPECT_EQ(fs_create_dir(fs_, P("d").c_str()), RET_FAIL);  // exists already

  fs_dir_t* dir = fs_open_dir(fs_, root_.c_str());
  ASSERT_NE(dir, nullptr);
  std::set<std::string> names;
  fs_item_t item;
  while (fs_dir_read(dir, &item) == RET_OK) {
    // Each name gets "/" appended for a folder and "?" for anything that is not a regular file, so
    // "./?" means "." was listed as a folder and "f" alone is a regular file.
    names.insert(std::string(item.name) + (item.is_dir ? "/" : "") + (item.is_reg_file ? "" : "?"));
  }
  // The listing includes . and .. along with the two entries made above.
  EXPECT_EQ(names, (std::set<std::string>{"./?", "../?", "d/?", "f"}));
  // After a rewind the listing starts again, so one more read succeeds.
  EXPECT_EQ(fs_dir_rewind(dir), RET_OK);
  EXPECT_EQ(fs_dir_read(dir, &item), RET_OK);
  EXPECT_EQ(fs_dir_close(dir), RET_OK);
  // Opening a regular file or a missing path as a folder gives NULL.
  EXPECT_EQ(fs_open_dir(fs_, P("f").c_str()), nullptr);
  EXPECT_EQ(fs_open_dir(fs_, P("none").c_str()), nullptr);
}

// A link is described by what it leads to, and flagged as a link; a dangling one by itself.
TEST_F(FsTest, StatFlagsSymbolicLinks) {
  Write("f", "abc");
  ASSERT_EQ(symlink(P("f").c_str(), P("link").c_str()), 0);
  ASSERT_EQ(symlink(P("gone").c_str(), P("dangling").c_str()), 0);
  const struct {
    const char* name;
    uint8_t is_link;
    uint8_t is_reg_file;
    uint64_t size;
  } cases[] = {
      {"f", 0, 1, 3},
      {"link", 1, 1, 3},
      {"dangling", 1, 0, (uint64_t)strlen(P("gone").c_str())},
  };
  for (const auto& c : cases) {
    fs_stat_info_t info;
    ASSERT_EQ(fs_stat(fs_, P(c.name).c_str(), &info), RET_OK) << c.name;
    EXPECT_EQ(info.is_link, c.is_link) << c.name;
    EXPECT_EQ(info.is_reg_file, c.is_reg_file) << c.name;
    EXPECT_EQ(info.size, c.size) << c.name;
  }
  fs_stat_info_t info;
  // A missing path fails, unlike the dangling link above, which still has an entry of its own.
  EXPECT_EQ(fs_stat(fs_, P("none").c_str(), &info), RET_FAIL);
}

TEST_F(FsTest, DiskInfoOfAVolumePath) {
  uint32_t free_kb = 0;
  uint32_t total_kb = 0;
  ASSERT_EQ(fs_get_disk_info(fs_, root_.c_str(), &free_kb, &total_kb), RET_OK);
  EXPECT_GT(total_kb, 0u);
  EXPECT_LE(free_kb, total_kb);
  EXPECT_EQ(fs_get_disk_info(fs_, P("none").c_str(), &free_kb, &total_kb), RET_FAIL);
  // On failure both outputs are set to 0, so their sum is 0.
  EXPECT_EQ(free_kb + total_kb, 0u);
}

TEST_F(FsTest, ForeachFileWalksTheTree) {
  ASSERT_EQ(fs_create_dir_r(fs_, P("w/x").c_str()), RET_OK);
  Write("w/1", "");
  Write("w/x/2", "");
  std::set<std::string> seen;
  // The callback adds each path it is given to the set passed as ctx.
  auto collect = [](void* ctx, const char* path) {
    static_cast<std::set<std::string>*>(ctx)->insert(path);
    // Returning 0 does not stop the walk, since both files are reached.
    return 0;
  };
  EXPECT_EQ(fs_foreach_file(P("w").c_str(), collect, &seen), RET_OK);
  // Only files are reported, nested ones included, each under its full path; the folders w and w/x
  // are not.
  EXPECT_EQ(seen, (std::set<std::string>{P("w/1"), P("w/x/2")}));
  // A root that does not exist is a bad parameter.
  EXPECT_EQ(fs_foreach_file(P("none").c_str(), collect, &seen), RET_BAD_PARAMS);
}

TEST_F(FsTest, SystemPaths) {
  char path[FS_PATH_SIZE];
  EXPECT_EQ(fs_get_cwd(fs_, path), RET_OK);
  EXPECT_EQ(path[0], '/');
  EXPECT_EQ(fs_get_exe(fs_, path), RET_OK);
  EXPECT_TRUE(file_exist(path));
  EXPECT_EQ(fs_get_temp_path(fs_, path), RET_OK);
  EXPECT_TRUE(dir_exist(path));
  uint32_t free_kb = 1, total_kb = 1;
  // Both outputs start at 1, so the zero sum shows that a NULL path sets them to 0 when it fails.
  EXPECT_EQ(fs_get_disk_info(fs_, NULL, &free_kb, &total_kb), RET_FAIL);
  EXPECT_EQ(free_kb + total_kb, 0u);

  const char* saved = getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  std::string keep = saved != NULL ? saved : "";
  setenv("XDG_DATA_HOME", root_.c_str(), 1);
  // With XDG_DATA_HOME pointing at the scratch root, the path becomes root/app/s.json and the app
  // folder is created.
  EXPECT_EQ(fs_build_user_storage_file_path(path, "app", "s.json"), RET_OK);
  EXPECT_EQ(std::string(path), P("app/s.json"));
  EXPECT_TRUE(dir_exist(P("app").c_str()));
  // The variable is put back, or removed if it was unset, so later tests see the environment they
  // started with.
  if (saved != NULL) {
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

// A NULL object and a zero-filled one, whose slots are all empty, must give the same fallback
// answer from every call.
TEST(FsDispatch, MissingObjectsAndSlotsAnswerTheirFallbacks) {
  fs_t empty = {};
  fs_file_t file = {};
  fs_dir_t dir = {};
  char path[FS_PATH_SIZE];
  fs_stat_info_t info;
  fs_item_t item;
  uint32_t kb;
  // Calls that return a status answer RET_BAD_PARAMS; calls that return a pointer, size or flag
  // answer NULL, -1 or false.
  for (fs_t* fs : {(fs_t*)NULL, &empty}) {
    EXPECT_EQ(fs_open_file(fs, "a", "rb"), nullptr);
    EXPECT_EQ(fs_remove_file(fs, "a"), RET_BAD_PARAMS);
    EXPECT_FALSE(fs_file_exist(fs, "a"));
    EXPECT_EQ(fs_dir_rename(fs, "a", "b"), RET_BAD_PARAMS);
    EXPECT_EQ(fs_get_file_size(fs, "a"), -1);
    EXPECT_EQ(fs_get_disk_info(fs, NULL, &kb, &kb), RET_BAD_PARAMS);
    EXPECT_EQ(fs_get_cwd(fs, path), RET_BAD_PARAMS);
    EXPECT_EQ(fs_stat(fs, "a", &info), RET_BAD_PARAMS);
  }
  for (fs_file_t* f : {(fs_file_t*)NULL, &file}) {
    EXPECT_EQ(fs_file_read(f, path, 1), -1);
    EXPECT_EQ(fs_file_printf(f, "x"), -1);
    EXPECT_EQ(fs_file_truncate(f, 0), RET_BAD_PARAMS);
    // A missing handle counts as being at the end of the file.
    EXPECT_TRUE(fs_file_eof(f));
    EXPECT_EQ(fs_file_tell(f), -1);
    EXPECT_EQ(fs_file_close(f), RET_BAD_PARAMS);
  }
  for (fs_dir_t* d : {(fs_dir_t*)NULL, &dir}) {
    EXPECT_EQ(fs_dir_read(d, &item), RET_BAD_PARAMS);
    EXPECT_EQ(fs_dir_close(d), RET_BAD_PARAMS);
  }
  // A NULL path on the real file system also gets the fallback answers.
  EXPECT_EQ(fs_file_exist(os_fs(), NULL), false);
  EXPECT_EQ(fs_file_rename(os_fs(), NULL, "b"), RET_BAD_PARAMS);
}

}  // namespace

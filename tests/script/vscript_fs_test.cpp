// File and folder functions from scripts, over a scratch folder: whole-file reads and writes
// with their empty and missing cases, management, listings, status and the program's folders.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "core/object_array.h"
#include "core/path.h"
#include "script/ext/vscript_fs.h"
#include "script/support/script_data_fixture.h"

// The process environment is declared here so the spawned copy in AppRootIsAboveABinFolder
// inherits it, with one variable added.
extern char** environ;

namespace {

// Set in the copy of this program that reports its application root.
const char* const APP_ROOT_OUT_ENV = "VE_TEST_APP_ROOT_OUT";

// Each test gets the fs functions registered and the scratch folder published to scripts as the
// property d, so script paths are built as d + '/name' while the C++ checks reach the same files
// through P.
class FsScriptTest : public ScriptDataTest {
 protected:
  void SetUp() override {
    ScriptDataTest::SetUp();
    // Registration must come before any Run, or the script names would not resolve; ASSERT here
    // stops the test instead of letting every case fail.
    ASSERT_EQ(vscript_fs_register(), RET_OK);
    ve_object_set_prop_str(obj_, "d", root_.c_str());
  }
  // Runs code in which the name d stands for the scratch folder.
  std::string Run(const char* code) {
    run(code);
    return text();
  }
  // Existence is checked with access(F_OK), so it holds for files, folders and links alike.
  bool Exists(const std::string& rel) { return access(P(rel).c_str(), F_OK) == 0; }
};

// A script paired with the text its result must print; the table-driven tests below walk arrays of
// these in order.
struct TextCase {
  const char* code;
  const char* text;
};

}  // namespace

TEST_F(FsScriptTest, WholeFileReadsAndWrites) {
  EXPECT_EQ(Run("file_write(d + '/a.txt', 'hello')"), "true");
  EXPECT_EQ(Read("a.txt"), "hello");
  EXPECT_EQ(Run("file_read_text(d + '/a.txt')"), "hello");
  EXPECT_EQ(Run("len(file_read_binary(d + '/a.txt'))"), "5");
  EXPECT_EQ(Run("file_write_append(d + '/a.txt', binary(' you'))"), "true");
  EXPECT_EQ(Read("a.txt"), "hello you");
  EXPECT_EQ(Run("file_write(d + '/a.txt', 'bye')"), "true");  // truncates
  EXPECT_EQ(Read("a.txt"), "bye");
  EXPECT_EQ(Run("file_get_size(d + '/a.txt')"), "3");
}

TEST_F(FsScriptTest, EmptyAndUnwritableData) {
  // an empty string empties the file; appending nothing creates it and answers false
  Write("e", "old");
  EXPECT_EQ(Run("file_write(d + '/e', '')"), "true");
  EXPECT_EQ(file_get_size(P("e").c_str()), 0);
  // Appending zero bytes answers false yet still leaves an empty file behind, which the next two
  // checks confirm.
  EXPECT_EQ(Run("file_write_append(d + '/new', '')"), "false");
  EXPECT_TRUE(Exists("new"));
  EXPECT_EQ(file_get_size(P("new").c_str()), 0);
  // Reading an empty file yields 0 and records a failed precondition rather than giving an empty
  // string.
  EXPECT_EQ(Run("file_read_text(d + '/new')"), "0");
  EXPECT_EQ(error_message(), "content != NULL not satisfied.");
  // a number is no data, and a count of 0 writes nothing: neither touches a file
  EXPECT_EQ(Run("file_write(d + '/n', 5)"), "false");
  EXPECT_EQ(Run("file_write(d + '/z', 'abc', 0)"), "false");
  EXPECT_FALSE(Exists("n"));
  EXPECT_FALSE(Exists("z"));
  // Called directly with a number, both writers answer RET_FAIL, and unlike the script run above
  // the file n exists afterwards.
  EXPECT_EQ(call("file_write", {str(P("n").c_str()), num(5)}), RET_FAIL);
  EXPECT_EQ(call("file_write_append", {str(P("n").c_str()), num(5)}), RET_FAIL);
  EXPECT_TRUE(Exists("n"));
  // A path inside folders that do not exist is refused with RET_BAD_PARAMS, and the open failure's
  // message is recorded.
  EXPECT_EQ(call("file_write_append", {str(P("no/such/dir").c_str()), str("x")}), RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "fp != NULL not satisfied.");
}

// An address and a count write only inside the block the address was handed out for, or
// inside a string's own text.
TEST_F(FsScriptTest, RawWritesStayInsideTheirBlock) {
  // Static storage keeps the address fixed for the whole test; the block is 10 bytes plus the
  // terminator.
  static char block[] = "0123456789";
  ve_object_set_prop_pointer(obj_, "p", block);
  // Before vscript_block_add the pointer is unknown, so the write is refused with RET_BAD_PARAMS
  // and no file is made.
  EXPECT_EQ(Run("file_write(d + '/r', p, 4)"), "0");  // never handed out
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_FALSE(Exists("r"));
  ASSERT_EQ(vscript_block_add(block, 10), RET_OK);
  EXPECT_EQ(Run("file_write(d + '/r', p, 4)"), "true");
  EXPECT_EQ(Read("r"), "0123");
  // 11 bytes is one past the 10 registered, so the append is refused and the file still holds
  // 0123.
  EXPECT_EQ(Run("file_write_append(d + '/r', p, 11)"), "0");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(Read("r"), "0123");
  // The block is taken off again so no other test can write through it.
  EXPECT_EQ(vscript_block_remove(block), RET_OK);
  EXPECT_EQ(Run("file_write(d + '/s', 'abcdef', 3)"), "true");
  EXPECT_EQ(Read("s"), "abc");
  // The string 'abc' holds 3 bytes, so a count of 64 is refused like an oversized block.
  EXPECT_EQ(Run("file_write(d + '/s', 'abc', 64)"), "0");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
}

TEST_F(FsScriptTest, FilesAndFoldersAreManaged) {
  Write("f", "abc");
  // The cases share one folder and run in order: the copy creates sub/deeper, f becomes f2 before
  // it is removed, and removing sub a second time answers false.
  const TextCase cases[] = {
      {"file_exist(d + '/f')", "true"},
      {"file_exist(d)", "false"},
      {"path_exist(d)", "true"},
      {"path_exist(d + '/f')", "false"},
      {"file_get_size(d + '/missing')", "-1"},
      {"file_get_size(d)", "-1"},
      {"file_remove(d + '/missing')", "false"},
      {"file_copy(d + '/f', d + '/sub/deeper/g')", "true"},
      {"file_read_text(d + '/sub/deeper/g')", "abc"},
      {"file_copy(d + '/missing', d + '/h')", "false"},
      {"file_rename(d + '/f', d + '/f2')", "true"},
      {"file_exist(d + '/f')", "false"},
      {"file_remove(d + '/f2')", "true"},
      {"path_create(d + '/x/y/z')", "true"},
      {"path_rename(d + '/x', d + '/w')", "true"},
      {"path_exist(d + '/w/y/z')", "true"},
      {"path_remove(d + '/sub')", "true"},
      {"path_exist(d + '/sub')", "false"},
      {"path_remove(d + '/sub')", "false"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Run(c.code), c.text) << c.code;
    // Each case, false and -1 answers included, must leave error_code 0: these are plain answers,
    // not recorded faults.
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

TEST_F(FsScriptTest, ListingAndStatus) {
  EXPECT_EQ(Run("len(path_list(d))"), "0");
  Write("f", "abcd");
  ASSERT_EQ(fs_create_dir(os_fs(), P("sub").c_str()), RET_OK);
  // The link ln points at f, so the listing and file_stat can be compared on it.
  ASSERT_EQ(symlink(P("f").c_str(), P("ln").c_str()), 0);
  run("path_list(d)");
  object_array_t* a = object_array_cast(value_object(&value_));
  ASSERT_NE(a, nullptr);
  std::set<std::string> seen;
  // Entries become name:flags strings, so f gives f:f; the listing reports ln only as a link
  // (ln:l), while file_stat below reports it both as a link and as a regular file.
  for (uint32_t i = 0; i < a->size; i++) {
    ve_object_t* e = value_object(a->items + i);
    seen.insert(std::string(ve_object_get_prop_str(e, "name")) + ":" +
                (ve_object_get_prop_bool(e, "is_dir", false) ? "d" : "") +
                (ve_object_get_prop_bool(e, "is_link", false) ? "l" : "") +
                (ve_object_get_prop_bool(e, "is_reg_file", false) ? "f" : ""));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"f:f", "sub:d", "ln:l"}));

  const TextCase cases[] = {
      {"var s = file_stat(d + '/f'); s.size", "4"},
      {"var s = file_stat(d + '/f'); s.is_reg_file && !s.is_dir && !s.is_link", "true"},
      {"var s = file_stat(d + '/ln'); s.is_link && s.is_reg_file", "true"},
      {"var s = file_stat(d + '/sub'); s.is_dir", "true"},
      {"file_stat(d + '/missing')", "0"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Run(c.code), c.text) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
  struct stat st;
  ASSERT_EQ(stat(P("f").c_str(), &st), 0);
  // The script's mtime must equal the seconds stat() reports for the same file.
  EXPECT_EQ(Run("var s = file_stat(d + '/f'); s.mtime"), std::to_string(st.st_mtime));
  // A missing file prints 0 with no recorded error, while the direct call answers RET_FAIL.
  EXPECT_EQ(call("file_stat", {str(P("missing").c_str())}), RET_FAIL);
}

TEST_F(FsScriptTest, ProgramFoldersAndDisk) {
  char exe[PATH_BUF_SIZE];
  ASSERT_EQ(path_exe(exe), RET_OK);
  EXPECT_EQ(Run("path_get_exe()"), exe);
  // The folder is the executable's path up to its last slash, without a trailing slash.
  std::string folder(exe, strrchr(exe, '/'));
  // The program must not sit in a bin folder, or its app root would be the parent rather than this
  // folder.
  ASSERT_NE(folder.substr(folder.size() - 4), "/bin");  // the test program lives in tests/
  EXPECT_EQ(Run("path_get_app_root()"), folder);
  char cwd[PATH_BUF_SIZE];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  EXPECT_EQ(Run("path_get_cwd()"), cwd);
  EXPECT_EQ(Run("path_exist(path_get_temp())"), "true");
  EXPECT_EQ(Run("path_get_user_storage_root() != ''"), "true");

  EXPECT_EQ(Run("var i = fs_get_disk_info(d); i.total_kb > 0 && i.free_kb <= i.total_kb"), "true");
  EXPECT_EQ(Run("fs_get_disk_info(d + '/missing')"), "0");
  EXPECT_EQ(error_code(), 0u);
}

TEST_F(FsScriptTest, ArgumentFaultsAreRecorded) {
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"file_read_text()", "args->size == 1 not satisfied."},
      {"file_exist(d, d)", "args->size == 1 not satisfied."},
      {"file_write(d)", "args->size > 1 not satisfied."},
      {"file_copy(d)", "args->size > 1 not satisfied."},
      {"path_rename(d)", "args->size > 1 not satisfied."},
      {"path_list(5)", "filename != NULL not satisfied."},
      {"file_rename(d, 5)", "new_name != NULL not satisfied."},
      {"path_rename(d, 5)", "new_name != NULL not satisfied."},
      {"file_copy(d, 5)", "dst_name != NULL not satisfied."},
      {"fs_get_disk_info(5)", "volume != NULL not satisfied."},
      {"path_list(d + '/missing')", "dir != NULL not satisfied."},
  };
  for (const auto& c : cases) {
    // Every fault prints 0, records RET_BAD_PARAMS and keeps the text of the failed precondition.
    EXPECT_EQ(Run(c.code), "0") << c.code;
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c.code;
    EXPECT_EQ(error_message(), c.message) << c.code;
  }
  // the folder getters take no arguments and ignore any
  EXPECT_EQ(Run("path_get_cwd(1, 2) != ''"), "true");
  EXPECT_EQ(error_code(), 0u);
}

// The program's folder is its root unless it is a "bin" folder, whose parent then is. Run
// through a second name of this very program inside a bin folder.
TEST_F(FsScriptTest, AppRootIsAboveABinFolder) {
  // A set variable means this process is the spawned copy: it writes its app root to the named
  // file and returns, and its exit status reports the result.
  const char* out = getenv(APP_ROOT_OUT_ENV);
  if (out != NULL) {
    std::string root = Run("path_get_app_root()");
    ASSERT_EQ(file_write(out, root.data(), (uint32_t)root.size()), RET_OK);
    return;
  }
  char exe[PATH_BUF_SIZE];
  ASSERT_EQ(path_exe(exe), RET_OK);
  // The process id in the name keeps parallel runs out of each other's folders.
  const std::string top = std::string(exe, strrchr(exe, '/')) + "/app_root_" +
                          std::to_string(getpid());
  ASSERT_EQ(fs_create_dir_r(os_fs(), (top + "/bin").c_str()), RET_OK);
  // The hard link keeps the program's own file name but places it inside top/bin.
  const std::string alias = top + "/bin/" + (strrchr(exe, '/') + 1);
  // Where no hard link can be made, the folder is removed first and the test is skipped.
  if (link(exe, alias.c_str()) != 0) {
    fs_remove_dir_r(os_fs(), top.c_str());
    GTEST_SKIP() << "no second name for the program here";
  }
  const std::string out_file = P("root.txt");
  const std::string env = std::string(APP_ROOT_OUT_ENV) + "=" + out_file;
  std::vector<char*> envp;
  // The copy inherits the whole environment plus the output variable; the array must end with
  // NULL.
  for (char** e = environ; *e != NULL; e++) envp.push_back(*e);
  envp.push_back((char*)env.c_str());
  envp.push_back(NULL);
  // The filter makes the copy run only this test, which then takes the child branch above.
  const char* filter = "--gtest_filter=FsScriptTest.AppRootIsAboveABinFolder";
  char* argv[] = {(char*)alias.c_str(), (char*)filter, NULL};
  pid_t pid = 0;
  int status = -1;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // The copy's standard output goes to /dev/null so its test report stays out of this run's
  // output.
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ASSERT_EQ(posix_spawn(&pid, alias.c_str(), &quiet, NULL, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&quiet);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(status, 0);
  // Run from top/bin, the copy must report top, the bin folder's parent.
  EXPECT_EQ(Read("root.txt"), top);
  fs_remove_dir_r(os_fs(), top.c_str());
}

/*
 * Tests the path helpers: normalising, taking apart, joining and replacing parts of paths,
 * absolute paths, trailing slashes, directory checks, the application root and the conversion to
 * OS form. Most helpers treat "/" and "\" alike as separators, and each writes into a caller
 * buffer whose size it checks.
 */
#include "core/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

struct NormalizeCase {
  const char* in;
  ret_t ret;
  const char* out;
};

TEST(Path, NormalizeFoldsSeparatorsDotsAndParents) {
  // "/" and "\" both separate, "." is dropped, ".." removes the segment before it, and a leading
  // ".." in a relative path is dropped.
  const NormalizeCase cases[] = {
      {"a/./b//c/../d", RET_OK, "a/b/d"},
      {"a\\.\\b\\\\c\\..\\d", RET_OK, "a/b/d"},
      {"../../x", RET_OK, "x"},
      {"//a\\/b", RET_OK, "/a/b"},
      {"a/b/..", RET_OK, "a/"},
      {"a/..", RET_OK, ""},
      {"/../x", RET_OK, "/x"},  // the root of an absolute path is never dropped
      {"a/b.c/d", RET_OK, "a/b.c/d"},
      {"a..b", RET_FAIL, ""},
  };
  for (const auto& c : cases) {
    char out[64];
    EXPECT_EQ(path_normalize(c.in, out, sizeof(out)), c.ret) << c.in;
    // The output is checked only when normalising succeeded.
    if (c.ret == RET_OK) {
      EXPECT_STREQ(out, c.out) << c.in;
    }
  }
}

TEST(Path, NormalizeRefusesAResultThatDoesNotFit) {
  char out[6];
  // Six characters need 7 bytes with the NUL; five fit in 6.
  EXPECT_EQ(path_normalize("abcdef", out, sizeof(out)), RET_FAIL);
  EXPECT_EQ(path_normalize("abcde", out, sizeof(out)), RET_OK);
  EXPECT_STREQ(out, "abcde");
  // Segments removed by ".." never count against the room.
  EXPECT_EQ(path_normalize("abcd/../xyz", out, sizeof(out)), RET_OK);
  EXPECT_STREQ(out, "xyz");
}

TEST(Path, BasenameDirnameExtname) {
  char out[16];
  // The name after the last "/" or "\"; the _ex form with true also drops the extension.
  EXPECT_EQ(path_basename("C:/x\\y.txt", out, sizeof(out)), RET_OK);
  EXPECT_STREQ(out, "y.txt");
  EXPECT_EQ(path_basename("a\\b/c.d", out, sizeof(out)), RET_OK);
  EXPECT_STREQ(out, "c.d");
  EXPECT_EQ(path_basename_ex("C:/x\\y.txt", true, out, sizeof(out)), RET_OK);
  EXPECT_STREQ(out, "y");
  // Sixteen characters and a NUL exceed 16 bytes: RET_BAD_PARAMS, and out is left empty.
  EXPECT_EQ(path_basename("dir/abcdefghijklmnop", out, sizeof(out)), RET_BAD_PARAMS);
  EXPECT_STREQ(out, "");

  EXPECT_EQ(path_dirname("C:\\x\\y.txt", out, sizeof(out)), RET_OK);
  // The directory keeps its trailing separator; with no separator dirname fails.
  EXPECT_STREQ(out, "C:\\x\\");
  EXPECT_EQ(path_dirname("y.txt", out, sizeof(out)), RET_FAIL);
  EXPECT_EQ(path_dirname("abcdefghijklmnop/x", out, sizeof(out)), RET_BAD_PARAMS);

  EXPECT_EQ(path_extname("a.b\\c", out, sizeof(out)), RET_OK);
  // Runs from a dot to the end even across a separator; path_extname_is ignores case.
  EXPECT_STREQ(out, ".b\\c");
  EXPECT_EQ(path_extname("abc", out, sizeof(out)), RET_FAIL);
  EXPECT_TRUE(path_extname_is("pic.PNG", ".png"));
  EXPECT_FALSE(path_extname_is("pic", ".png"));
  EXPECT_FALSE(path_extname_is(NULL, ".png"));
  EXPECT_EQ(path_basename(NULL, out, sizeof(out)), RET_BAD_PARAMS);
}

TEST(Path, BuildJoinsWithOneSeparatorAndChecksRoom) {
  char out[260];
  // One "/" goes between parts; "a\" already ends with a separator, and empty parts add nothing.
  EXPECT_EQ(path_build(out, sizeof(out), "C:", "x", NULL), RET_OK);
  EXPECT_STREQ(out, "C:/x");
  EXPECT_EQ(path_build(out, sizeof(out), "a\\", "b", "", "c", NULL), RET_OK);
  EXPECT_STREQ(out, "a\\b/c");
  EXPECT_EQ(path_build(out, sizeof(out), "", "b", NULL), RET_OK);
  EXPECT_STREQ(out, "b");

  char small[6];
  // "ab/cd" plus NUL is exactly 6; "ab/cde" needs 7, fails, and leaves the "ab" already written.
  EXPECT_EQ(path_build(small, sizeof(small), "ab", "cd", NULL), RET_OK);  // "ab/cd" + NUL
  EXPECT_EQ(path_build(small, sizeof(small), "ab", "cde", NULL), RET_FAIL);
  EXPECT_STREQ(small, "ab");
}

TEST(Path, ReplaceBasenameAndExtname) {
  char out[64];
  // The directory part comes back with "/" in place of "\"; without a directory only the new name
  // remains.
  EXPECT_EQ(path_replace_basename(out, sizeof(out), "a\\b\\c.xml", "d.xml"), RET_OK);
  EXPECT_STREQ(out, "a/b/d.xml");
  EXPECT_EQ(path_replace_basename(out, sizeof(out), "c.xml", "d.xml"), RET_OK);
  EXPECT_STREQ(out, "d.xml");

  EXPECT_EQ(path_replace_extname(out, sizeof(out), "a/b.c", "json"), RET_OK);
  EXPECT_STREQ(out, "a/b.json");
  // A dot in a directory name is not an extension, so the path is unchanged.
  EXPECT_EQ(path_replace_extname(out, sizeof(out), "a.d/b", "json"), RET_OK);
  EXPECT_STREQ(out, "a.d/b");
  char small[6];
  // "b.json" plus NUL needs 7 bytes, more than 6.
  EXPECT_EQ(path_replace_extname(small, sizeof(small), "b.c", "json"), RET_FAIL);
}

TEST(Path, AbsAndIsAbs) {
  EXPECT_TRUE(path_is_abs("/usr"));
  EXPECT_TRUE(path_is_abs("C:\\x"));
  EXPECT_FALSE(path_is_abs("usr"));
  EXPECT_FALSE(path_is_abs(""));
  EXPECT_FALSE(path_is_abs(NULL));

  char out[PATH_BUF_SIZE];
  // An absolute path is copied as is; a relative one is joined to the working directory.
  EXPECT_EQ(path_abs("/etc/hosts", out, sizeof(out)), RET_OK);
  EXPECT_STREQ(out, "/etc/hosts");
  char cwd[PATH_BUF_SIZE];
  ASSERT_EQ(path_cwd(cwd), RET_OK);
  ASSERT_EQ(path_abs("x.txt", out, sizeof(out)), RET_OK);
  EXPECT_EQ(std::string(out), std::string(cwd) + "/x.txt");
  memset(out, 'x', sizeof(out));
  // Six bytes cannot hold the joined path.
  EXPECT_EQ(path_abs("abcdef", out, 6), RET_BAD_PARAMS);
  EXPECT_EQ(std::string(out, 6), std::string(6, '\0'));  // cleared, even when refused
}

TEST(Path, RemoveLastSlashKeepsTheFirstCharacter) {
  char a[] = "a/b//\\";
  char root[] = "/";
  // Trailing "/" and "\" go, but a lone first character is always kept.
  EXPECT_EQ(path_remove_last_slash(a), RET_OK);
  EXPECT_STREQ(a, "a/b");
  EXPECT_EQ(path_remove_last_slash(root), RET_OK);
  EXPECT_STREQ(root, "/");
}

TEST(Path, ExistIsTrueOnlyForDirectories) {
  char exe[PATH_BUF_SIZE];
  ASSERT_EQ(path_exe(exe), RET_OK);
  // The executable is a file, so it does not count; the "\tmp" form is accepted as a directory
  // too.
  EXPECT_FALSE(path_exist(exe));
  EXPECT_TRUE(path_exist("/tmp"));
  EXPECT_TRUE(path_exist("\\tmp"));
  EXPECT_FALSE(path_exist("/no/such/dir"));
  EXPECT_FALSE(path_exist(NULL));
}

TEST(Path, AppRootIsTheExecutablesFolderOrTheOneAboveBin) {
  char exe[PATH_BUF_SIZE];
  char root[PATH_BUF_SIZE];
  ASSERT_EQ(path_exe(exe), RET_OK);
  ASSERT_EQ(path_app_root(root), RET_OK);
  // The executable's folder, minus a trailing "/bin".
  std::string dir(exe, strrchr(exe, '/'));
  if (dir.size() >= 4 && dir.compare(dir.size() - 4, 4, "/bin") == 0) dir.resize(dir.size() - 4);
  EXPECT_EQ(std::string(root), dir);

  char out[PATH_BUF_SIZE];
  // Returns out on success and nullptr for a null name.
  EXPECT_EQ(path_from_app_root(out, "res"), out);
  EXPECT_EQ(std::string(out), dir + "/res");
  EXPECT_EQ(path_from_app_root(out, NULL), nullptr);
}

TEST(Path, ToOsTurnsBackslashesIntoSlashes) {
  char out[8];
  EXPECT_EQ(path_to_os("a\\b/c", out, sizeof(out)), RET_OK);
  EXPECT_STREQ(out, "a/b/c");
  // Eight characters need 9 bytes.
  EXPECT_EQ(path_to_os("abcdefgh", out, sizeof(out)), RET_FAIL);
}

}  // namespace

/*
 * Exercises file_browser, which lists one folder, sorts and filters the list, moves between
 * folders and creates or removes entries in the current folder. Each test builds a private
 * temporary folder with mkdtemp, fills it with files of chosen sizes, and points a browser at it
 * with file_browser_set_cwd, which reads the listing. Sort calls reorder the existing list without
 * a reread. The tests call refresh after changing a filter or the hidden-file setting. The names
 * helper reads the list back in order.
 */
#include "ext_widgets/file_browser/file_browser.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fsys = std::filesystem;

class FileBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/file_browser_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    fb = file_browser_create(os_fs());
    ASSERT_NE(fb, nullptr);
  }
  void TearDown() override {
    file_browser_destroy(fb);
    fsys::remove_all(root);
  }
  // Writes size copies of 'x', so the listed size equals size in bytes.
  void file(const std::string& name, size_t size) {
    std::ofstream(root + "/" + name) << std::string(size, 'x');
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < file_browser_get_items_nr(fb); i++) {
      out.push_back(file_browser_get_item(fb, i)->name);
    }
    return out;
  }
  std::string root;
  file_browser_t* fb = NULL;
};

using names_t = std::vector<std::string>;

TEST_F(FileBrowserTest, ListsAFolderSortedFoldersFirst) {
  EXPECT_EQ(file_browser_get_items_nr(fb), 0u) << "nothing until a folder is set";
  file("b.txt", 30);
  file("a.csv", 10);
  file("c", 20);
  file(".hidden", 1);
  fsys::create_directory(root + "/zdir");
  fsys::create_directory(root + "/adir");
  // The doubled separator and the trailing "/./" are folded away, so cwd reads back as root
  // itself.
  ASSERT_EQ(file_browser_set_cwd(fb, (root + "//./").c_str()), RET_OK);
  EXPECT_EQ(std::string(fb->cwd), root);
  // Folders come first, each group in ascending name order; .hidden is left out because hidden
  // files are ignored by default.
  EXPECT_EQ(names(), (names_t{"adir", "zdir", "a.csv", "b.txt", "c"}));

  // By size descending, the files go b.txt at 30 bytes, c at 20, a.csv at 10, while the two
  // folders keep their name order.
  file_browser_sort_by_size(fb, false);
  EXPECT_EQ(names(), (names_t{"adir", "zdir", "b.txt", "c", "a.csv"})) << "folders still first";
  // By type ascending, the extension decides: c has none, then csv, then txt.
  file_browser_sort_by_type(fb, true);
  EXPECT_EQ(names(), (names_t{"adir", "zdir", "c", "a.csv", "b.txt"})) << "no extension first";
  // Descending reverses both groups: zdir before adir, then the files txt, csv, and the one with
  // no extension.
  file_browser_sort_by_type(fb, false);
  EXPECT_EQ(names(), (names_t{"zdir", "adir", "b.txt", "a.csv", "c"}));
  file_browser_sort_by_name(fb, false);
  EXPECT_EQ(names(), (names_t{"zdir", "adir", "c", "b.txt", "a.csv"}));

  // The refresh rereads the folder with hidden files shown. In ascending name order .hidden lands
  // third, after adir and zdir, which is why item 2 has size 1.
  file_browser_set_ignore_hidden_files(fb, false);
  file_browser_sort_by_name(fb, true);
  file_browser_refresh(fb);
  EXPECT_EQ(names().size(), 6u);
  EXPECT_EQ(file_browser_get_item(fb, 2)->size, 1u);
  // An index past the end gives NULL rather than an item.
  EXPECT_EQ(file_browser_get_item(fb, 99), nullptr);
}

TEST_F(FileBrowserTest, FiltersByKindAndExtension) {
  file("a.csv", 1);
  file("b.txt", 1);
  file("c.png", 1);
  file("d", 1);
  fsys::create_directory(root + "/dir");
  // The extension filter takes dotted extensions run together in one string; folders pass it
  // regardless.
  char exts[] = ".csv.txt";
  // The filter is set before the folder, so the first listing is already filtered.
  file_browser_set_filter(fb, file_browser_filter_by_ext_name, exts);
  file_browser_set_cwd(fb, root.c_str());
  EXPECT_EQ(names(), (names_t{"dir", "a.csv", "b.txt"}));
  file_browser_set_filter(fb, file_browser_filter_dirs_only, NULL);
  file_browser_refresh(fb);
  EXPECT_EQ(names(), (names_t{"dir"}));
  file_browser_set_filter(fb, file_browser_filter_files_only, NULL);
  file_browser_refresh(fb);
  // Files only: a.csv, b.txt, c.png and d, without dir.
  EXPECT_EQ(names().size(), 4u);
}

TEST_F(FileBrowserTest, GoingUpCutsTheLastPart) {
  // A trailing separator or trailing "." is dropped before the last part is cut, and the root
  // stays the root.
  struct {
    const char* cwd;
    const char* up;
  } cases[] = {
      {"/a/b/c", "/a/b"}, {"/a/b/", "/a"}, {"/a/b/.", "/a"}, {"/a", "/"}, {"/", "/"},
      {"name", "name"},  // no separator: stays as it is
  };
  for (const auto& c : cases) {
    // Writing cwd directly tests only the path arithmetic of file_browser_up; no folder is read.
    strcpy(fb->cwd, c.cwd);
    file_browser_up(fb);
    EXPECT_STREQ(fb->cwd, c.up) << c.cwd;
  }
}

TEST_F(FileBrowserTest, TheTopFolderIsNotLeftByWholeComponents) {
  fsys::create_directories(root + "/data/sub");
  fsys::create_directories(root + "/srv/data");
  // The top folder bounds file_browser_up. Going up from it, or from a folder above it, fails, and
  // the first case shows cwd stays put.
  file_browser_set_top_dir(fb, (root + "/srv/data").c_str());
  file_browser_set_cwd(fb, (root + "/srv/data").c_str());
  EXPECT_EQ(file_browser_up(fb), RET_FAIL);
  EXPECT_EQ(std::string(fb->cwd), root + "/srv/data");
  file_browser_set_cwd(fb, (root + "/srv").c_str());
  EXPECT_EQ(file_browser_up(fb), RET_FAIL) << "above the top folder";
  // "/data" occurs in the top folder's text, but is not one of its ancestors.
  file_browser_set_cwd(fb, (root + "/data/sub").c_str());
  // Two steps up from root/data/sub reach root, so the top-folder check compares whole path
  // components rather than text.
  EXPECT_EQ(file_browser_up(fb), RET_OK);
  EXPECT_EQ(file_browser_up(fb), RET_OK);
  EXPECT_EQ(std::string(fb->cwd), root);
  file_browser_set_top_dir(fb, (root + "/srv/data").c_str());
  // root/srv/data2 begins with the top folder's text, yet going up from it is allowed.
  file_browser_set_cwd(fb, (root + "/srv/data2").c_str());
  EXPECT_EQ(file_browser_up(fb), RET_OK) << "a sibling with a longer name is not the top";
}

TEST_F(FileBrowserTest, CreatesAndRemovesOneNameInTheFolder) {
  file_browser_set_cwd(fb, root.c_str());
  EXPECT_EQ(file_browser_create_dir(fb, "made"), RET_OK);
  file_browser_refresh(fb);
  // An existing name is reported as RET_FOUND, for a second folder and for a file whose name a
  // folder already holds.
  EXPECT_EQ(file_browser_create_dir(fb, "made"), RET_FOUND);
  EXPECT_EQ(file_browser_create_file(fb, "made", "x", 1), RET_FOUND) << "a folder of that name";
  EXPECT_EQ(file_browser_create_file(fb, "f.txt", "hello", 5), RET_OK);
  EXPECT_EQ(fsys::file_size(root + "/f.txt"), 5u);
  // Each bad name is refused by all three calls: the empty name, the dot names, and anything with
  // a separator, so no call reaches outside the current folder.
  for (const char* bad : {"", ".", "..", "../escape", "a/b"}) {
    EXPECT_EQ(file_browser_create_dir(fb, bad), RET_BAD_PARAMS) << bad;
    EXPECT_EQ(file_browser_create_file(fb, bad, "x", 1), RET_BAD_PARAMS) << bad;
    EXPECT_EQ(file_browser_remove(fb, bad), RET_BAD_PARAMS) << bad;
  }
  // Confirms that the refused ../escape created nothing beside the test folder.
  EXPECT_FALSE(fsys::exists(root + "/../escape"));

  // Removing a folder takes its whole tree, here three levels deep with a file at the bottom.
  fsys::create_directories(root + "/made/deep/er");
  std::ofstream(root + "/made/deep/er/file") << "x";
  EXPECT_EQ(file_browser_remove(fb, "made"), RET_OK);
  EXPECT_FALSE(fsys::exists(root + "/made"));
  EXPECT_EQ(file_browser_remove(fb, "f.txt"), RET_OK);
  // A name that does not exist is refused with RET_BAD_PARAMS.
  EXPECT_EQ(file_browser_remove(fb, "gone"), RET_BAD_PARAMS);
}

TEST_F(FileBrowserTest, RemovingALinkNeverTouchesWhereItPoints) {
  fsys::create_directories(root + "/outside");
  std::ofstream(root + "/outside/keep") << "x";
  fsys::create_directories(root + "/inside");
  // inside/link points at outside; removing inside deletes the link itself and leaves outside/keep
  // in place.
  fsys::create_directory_symlink(root + "/outside", root + "/inside/link");
  file_browser_set_cwd(fb, root.c_str());
  EXPECT_EQ(file_browser_remove(fb, "inside"), RET_OK);
  EXPECT_TRUE(fsys::exists(root + "/outside/keep"));
  // A link directly in the current folder is likewise removed as a link.
  fsys::create_directory_symlink(root + "/outside", root + "/link2");
  EXPECT_EQ(file_browser_remove(fb, "link2"), RET_OK);
  EXPECT_TRUE(fsys::exists(root + "/outside/keep"));
}

TEST_F(FileBrowserTest, UnreadableOrVanishedFoldersLeaveAnEmptyList) {
  file("a", 1);
  file_browser_set_cwd(fb, root.c_str());
  EXPECT_EQ(names().size(), 1u);
  fsys::remove_all(root + "/a");
  // Setting a missing folder fails and empties the list rather than keeping the old entries.
  EXPECT_EQ(file_browser_set_cwd(fb, (root + "/missing").c_str()), RET_BAD_PARAMS);
  EXPECT_EQ(names().size(), 0u);
  std::string name = "bad\xff\xfe.txt";  // names need not be UTF-8
  file(name, 2);
  file_browser_set_cwd(fb, root.c_str());
  // The non-UTF-8 name comes back byte for byte.
  EXPECT_EQ(names(), (names_t{name}));
  // A 5000-character path is refused.
  EXPECT_EQ(file_browser_set_cwd(fb, (std::string(5000, 'a')).c_str()), RET_BAD_PARAMS);
}

}  // namespace

#include "app/web_link.h"

#include <dirent.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/page_records.h"
#include "app/status_strip.h"
#include "app/support/app_fixture.h"
#include "core/timer.h"

namespace {

std::string url_of(const char* address) {
  str_t url;
  str_init(&url, 0);
  web_link_make_url(address, &url);
  std::string s = url.str != NULL ? url.str : "";
  str_reset(&url);
  return s;
}

TEST(WebLinkUrl, SchemelessAddressesGetHttps) {
  struct url_case_t {
    const char* address;
    const char* url;
  } cases[] = {
      {"www.example.com/products", "https://www.example.com/products"},
      {"example.com:8080/x", "https://example.com:8080/x"},
      {"http://example.com", "http://example.com"},
      {"https://example.com/a?b=c", "https://example.com/a?b=c"},
  };
  for (const url_case_t& c : cases) EXPECT_EQ(url_of(c.address), c.url) << c.address;
}

std::string find_in(const std::string& data, const char* key, ret_t* ret) {
  str_t address;
  str_init(&address, 0);
  *ret = web_link_find((const uint8_t*)data.data(), (uint32_t)data.size(), key, &address);
  std::string s = *ret == RET_OK ? address.str : "";
  str_reset(&address);
  return s;
}

TEST(WebLinkFind, ReadsTextsByKeyAndNothingElse) {
  const std::string links = R"({"index": "a.example/x", "short": "b.ex", "n": 5, "o": {"p": "q"}})";
  struct find_case_t {
    std::string data;
    const char* key;
    ret_t ret;
    const char* address;
  } cases[] = {
      {links, "index", RET_OK, "a.example/x"},
      {links, "short", RET_OK, "b.ex"},  // a text short enough to live inside its node
      {links, "n", RET_NOT_FOUND, ""},
      {links, "o", RET_NOT_FOUND, ""},
      {links, "missing", RET_NOT_FOUND, ""},
      {"{\"index\": \"a.exam", "index", RET_NOT_FOUND, ""},
      {"", "index", RET_NOT_FOUND, ""},
      {"[\"index\"]", "index", RET_NOT_FOUND, ""},
  };
  for (const find_case_t& c : cases) {
    ret_t ret = RET_OK;
    EXPECT_EQ(find_in(c.data, c.key, &ret), c.address) << c.data << " " << c.key;
    EXPECT_EQ(ret, c.ret) << c.data << " " << c.key;
  }
}

TEST(WebLinkFind, TheShippedLinksHoldEveryModelAndTheIndex) {
  std::ifstream in(std::string(VE_RES_ROOT) + "/assets/default/raw/data/links");
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ret_t ret = RET_OK;
  std::string index = find_in(data, WEB_LINK_INDEX, &ret);
  ASSERT_EQ(ret, RET_OK);
  for (const char* model : app_model_names) {
    EXPECT_FALSE(find_in(data, model, &ret).empty()) << model;
    EXPECT_EQ(find_in(data, model, &ret).find("://"), std::string::npos) << model;
  }
  // Models sold on one product page share its address.
  EXPECT_EQ(find_in(data, "qel5ka", &ret), find_in(data, "vor1313", &ret));
  EXPECT_EQ(find_in(data, "vor3535", &ret), index);
  EXPECT_EQ(find_in(data, "vor3939", &ret), index);
  EXPECT_EQ(find_in(data, "qel7mb", &ret), find_in(data, "vor2323", &ret));
  EXPECT_EQ(find_in(data, "qel7mb", &ret), find_in(data, "vor3737", &ret));
}

// The status strip's template, so that the error strips of a failing opener can be read.
const char* const STRIP_XML =
    "<view name=\"bottom_area\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
    "<view name=\"system_bar_bottom\" x=\"0\" y=\"0\" w=\"100\" h=\"30\" visible=\"false\">"
    "<label name=\"status_bar\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/>"
    "</view></view>";

// A minute: far past anything a loaded machine takes to start and end a small script.
const int WAIT_STEPS = 6000;
const useconds_t WAIT_STEP_US = 10000;

class WebLinkOpenTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    install_fake_opener();
    area = load(STRIP_XML);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(system_bar_bottom_init(find("system_bar_bottom")), RET_OK);
  }
  void TearDown() override {
    release_opener();  // a failing test leaves no opener waiting, nor ctest waiting for it
    system_bar_bottom_init(NULL);
    AppTest::TearDown();
  }
  // Children of this process: those that have ended but were not reaped, or all of them.
  static int children(bool ended_only) {
    int count = 0;
    DIR* proc = opendir("/proc");
    for (dirent* e = readdir(proc); e != NULL; e = readdir(proc)) {
      std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      size_t close_paren = line.rfind(')');
      if (close_paren == std::string::npos) continue;
      char state = 0;
      int ppid = 0;
      if (sscanf(line.c_str() + close_paren + 1, " %c %d", &state, &ppid) != 2) continue;
      if (ppid == getpid() && (state == 'Z' || !ended_only)) count++;
    }
    closedir(proc);
    return count;
  }
  static int zombies() { return children(true); }
  static int running_children() { return children(false) - children(true); }
  // An opener in place of the fake that fails (exit status 1) once the file "release" exists.
  void install_failing_opener() {
    std::ofstream out(dir + "/xdg-open");
    out << "#!/bin/sh\nwhile [ ! -e '" << dir << "/release' ]; do sleep 0.02; done\nexit 1\n";
  }
  void release_opener() { std::ofstream(dir + "/release").close(); }
  // The texts of the strips shown, oldest first (the hidden template is the first child).
  std::vector<std::string> strips() {
    std::vector<std::string> texts;
    for (int32_t i = 1; i < widget_count_children(area); i++) {
      texts.push_back(utf8_text(widget_lookup(widget_get_child(area, i), "status_bar", true)));
    }
    return texts;
  }
  widget_t* area = NULL;
};

TEST_F(WebLinkOpenTest, TheAddressIsOneArgumentAndTheChildIsReaped) {
  // Blanks and shell syntax in an address stay inside the one argument.
  ASSERT_EQ(web_link_open("www.example.com/a b;touch pwned"), RET_OK);
  EXPECT_EQ(wait_for_opener(),
            (std::vector<std::string>{"1", "https://www.example.com/a b;touch pwned"}));
  EXPECT_NE(access("pwned", F_OK), 0);
  // Reaping is waited for, with the toolkit's clock running: a loaded machine only makes it
  // later.
  for (int i = 0; i < WAIT_STEPS && children(false) > 0; i++) {
    advance(10);
    usleep(WAIT_STEP_US);
  }
  EXPECT_EQ(children(false), 0);
  EXPECT_TRUE(strips().empty());
}

// A browser that could not be started makes its opener fail at once: the user reads the address
// to type it in by hand. A browser that the opener ran for a while was shown, however the
// opener ends later: nothing is told, and no timer looks any more.
TEST_F(WebLinkOpenTest, OnlyAnOpenerFailingWithinItsFirstSecondsIsReported) {
  install_failing_opener();
  size_t timers = timer_count();
  ASSERT_EQ(web_link_open("www.example.com/late"), RET_OK);
  advance(WEB_LINK_OPENER_WATCH_MS - 100);
  EXPECT_EQ(timer_count(), timers + 1) << "still watching";
  advance(200);
  EXPECT_EQ(timer_count(), timers) << "the watch is over";
  release_opener();
  for (int i = 0; i < WAIT_STEPS && children(false) > 0; i++) usleep(WAIT_STEP_US);
  EXPECT_EQ(children(false), 0) << "the late opener is reaped all the same";
  advance(1000);
  EXPECT_TRUE(strips().empty());

  ASSERT_EQ(web_link_open("www.example.com/early"), RET_OK);
  for (int i = 0; i < WAIT_STEPS && running_children() > 0; i++) usleep(WAIT_STEP_US);
  advance(100);
  EXPECT_EQ(strips(),
            std::vector<std::string>{"无法打开浏览器，请访问：https://www.example.com/early"});
  EXPECT_EQ(zombies(), 0);
}

// While it lives, every thread the process asks for is refused, as by a system out of threads:
// the default stack is larger than any address space, so no setting of the kernel's memory
// overcommit can grant it (a stack only larger than the memory is granted where the kernel
// overcommits without a check).
class NoThreads {
 public:
  NoThreads() {
    pthread_getattr_default_np(&old_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, (size_t)1 << 62);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  ~NoThreads() {
    pthread_setattr_default_np(&old_);
    pthread_attr_destroy(&old_);
  }
  NoThreads(const NoThreads&) = delete;
  NoThreads& operator=(const NoThreads&) = delete;

 private:
  pthread_attr_t old_;
};

// An opener outlasting its watch when no thread can be made to wait for it: the program goes on,
// the UI timer reaps it once it ends, and its late failure is not told.
TEST_F(WebLinkOpenTest, AnOpenerOutlastingItsWatchIsReapedWithoutAThread) {
  install_failing_opener();
  size_t timers = timer_count();
  ASSERT_EQ(web_link_open("www.example.com/late"), RET_OK);
  {
    NoThreads refused;
    advance(WEB_LINK_OPENER_WATCH_MS + 200);
  }
  EXPECT_EQ(timer_count(), timers + 1) << "the timer reaps it in the thread's place";
  release_opener();
  for (int i = 0; i < WAIT_STEPS && children(false) > 0; i++) {
    advance(10);
    usleep(WAIT_STEP_US);
  }
  EXPECT_EQ(children(false), 0);
  EXPECT_EQ(timer_count(), timers);
  EXPECT_TRUE(strips().empty());
}

TEST_F(WebLinkOpenTest, AnEmptyAddressOpensNothing) {
  EXPECT_EQ(web_link_open(""), RET_OK);
  EXPECT_EQ(web_link_open(NULL), RET_OK);
  usleep(200000);
  EXPECT_NE(access(opener_out.c_str(), F_OK), 0);
}

TEST_F(WebLinkOpenTest, KeysAreLookedUpInTheLinksAsset) {
  ASSERT_EQ(web_link_open_by_key(WEB_LINK_INDEX), RET_OK);
  std::vector<std::string> args = wait_for_opener();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[1].rfind("https://www.", 0), 0u) << args[1];
  EXPECT_EQ(web_link_open_by_key("no_such_model"), RET_NOT_FOUND);
}

TEST_F(WebLinkOpenTest, AMissingOpenerIsReported) {
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(web_link_open("www.example.com"), RET_FAIL);
  EXPECT_EQ(strips(),
            std::vector<std::string>{"无法打开浏览器，请访问：https://www.example.com"});
}

}  // namespace

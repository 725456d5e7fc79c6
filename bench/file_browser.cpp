// Listing a folder of 10,000 files: the file browser's refresh (read, status of every entry,
// sort) by name and by size, against std::filesystem listing the same folder with the same
// status fields and std::sort.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ext_widgets/file_browser/file_browser.h"

namespace {

namespace fsys = std::filesystem;
// Times two ways of listing one shared folder of FILES small files, each sorted by name or by size
// as the captured flag picks. folder() builds the folder once per process on first call and
// registers its removal at exit, so all four benchmarks list the same entries. The toolkit run
// checks the listed count only after timing, so the check costs nothing in the measurement.
const int FILES = 10000;

const std::string& folder() {
  // The static lambda runs once, and its result initialises path, which the exit handler then
  // reads.
  static std::string path = [] {
    char tmpl[] = "/tmp/bench_file_browser_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    for (int i = 0; i < FILES; i++) {
      // Names in a scrambled order and sizes of every length up to 97 bytes.
      std::string name = "file_" + std::to_string((i * 7919) % FILES) + ".dat";
      // Sizes run through 0 to 96 bytes, so about 103 files share each size and sorting by size
      // meets many ties.
      std::ofstream(dir + "/" + name) << std::string((size_t)(i % 97), 'x');
    }
    std::atexit([] { fsys::remove_all(path); });
    return dir;
  }();
  return path;
}

void BM_FileBrowserRefresh(benchmark::State& state, bool by_size) {
  const std::string& dir = folder();
  file_browser_t* fb = file_browser_create(os_fs());
  if (by_size) file_browser_sort_by_size(fb, true);
  for (auto _ : state) {
    file_browser_set_cwd(fb, dir.c_str());
    // Item 0 is read so the listing's result is used and cannot be optimised away.
    benchmark::DoNotOptimize(file_browser_get_item(fb, 0));
  }
  if (file_browser_get_items_nr(fb) != FILES) state.SkipWithError("not every file listed");
  file_browser_destroy(fb);
}

struct entry_t {
  std::string name;
  bool is_dir;
  uint64_t size;
  fsys::file_time_type mtime;
};

void BM_StdFilesystemList(benchmark::State& state, bool by_size) {
  const std::string& dir = folder();
  std::vector<entry_t> items;
  for (auto _ : state) {
    items.clear();
    for (const fsys::directory_entry& e : fsys::directory_iterator(dir)) {
      fsys::file_status st = e.status();
      bool dir = fsys::is_directory(st);
      // A directory gets size 0 instead of a file_size() call.
      items.push_back({e.path().filename().string(), dir, dir ? 0 : e.file_size(),
                       e.last_write_time()});
    }
    if (by_size) {
      std::sort(items.begin(), items.end(),
                [](const entry_t& a, const entry_t& b) { return a.size < b.size; });
    } else {
      std::sort(items.begin(), items.end(),
                [](const entry_t& a, const entry_t& b) { return a.name < b.name; });
    }
    benchmark::DoNotOptimize(items.data());
  }
}

BENCHMARK_CAPTURE(BM_FileBrowserRefresh, by_name, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdFilesystemList, by_name, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileBrowserRefresh, by_size, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdFilesystemList, by_size, true)->Unit(benchmark::kMillisecond);

}  // namespace

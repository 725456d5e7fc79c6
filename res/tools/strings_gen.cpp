// Builds a string table from a text list: one "id<TAB>translation" per line; empty lines and
// lines starting with '#' are skipped. The table is sorted by id in byte order, since readers
// look ids up by binary search:
//   u16 0, u16 count, count × (u32 id offset, u32 text offset), then the NUL-terminated texts.
// Usage: strings_gen <list.txt> <table.bin>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put_u16(std::string* out, uint32_t v) {
  out->push_back((char)(v & 0xff));
  out->push_back((char)((v >> 8) & 0xff));
}

void put_u32(std::string* out, uint32_t v) {
  put_u16(out, v & 0xffff);
  put_u16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <list.txt> <table.bin>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> entries;
  std::string line;
  for (int number = 1; std::getline(in, line); number++) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) {
      fprintf(stderr, "%s:%d: expected id<TAB>translation\n", argv[1], number);
      return 1;
    }
    entries.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  std::sort(entries.begin(), entries.end());
  for (size_t i = 1; i < entries.size(); i++) {
    if (entries[i].first == entries[i - 1].first) {
      fprintf(stderr, "%s: id \"%s\" given twice\n", argv[1], entries[i].first.c_str());
      return 1;
    }
  }
  if (entries.size() > 0xffff) {
    fprintf(stderr, "%s: too many entries\n", argv[1]);
    return 1;
  }
  std::string head, texts;
  put_u16(&head, 0);
  put_u16(&head, (uint32_t)entries.size());
  uint32_t base = 4 + 8 * (uint32_t)entries.size();
  for (const auto& e : entries) {
    put_u32(&head, base + (uint32_t)texts.size());
    texts += e.first;
    texts.push_back('\0');
    put_u32(&head, base + (uint32_t)texts.size());
    texts += e.second;
    texts.push_back('\0');
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << head << texts;
  return out.good() ? 0 : 1;
}

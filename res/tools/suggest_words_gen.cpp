// Builds the word-suggestion data from a UTF-8 list: per line a character and the words that
// usually follow it, separated by blanks; empty lines and lines starting with '#' are skipped.
// Output, little-endian: u32 0, u32 N, N × (u32 character code, u32 offset) sorted by code,
// then per character its list (u32 count, then each word as NUL-terminated UTF-16); the
// offsets count from the first list. Readers look codes up by binary search.
// Usage: suggest_words_gen <list.txt> <data.dat>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

void put_u32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; i++) out->push_back((char)((v >> (8 * i)) & 0xff));
}

// Decodes UTF-8 into UTF-16 units; false for a malformed sequence or a character past the
// basic plane (the index keeps 16-bit codes).
bool to_utf16(const std::string& in, std::u16string* out) {
  for (size_t i = 0; i < in.size();) {
    unsigned char c = (unsigned char)in[i];
    uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else {
      return false;
    }
    if (i + extra >= in.size()) return false;
    for (int k = 1; k <= extra; k++) {
      unsigned char cc = (unsigned char)in[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out->push_back((char16_t)cp);
    i += 1 + extra;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <list.txt> <data.dat>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  std::map<char16_t, std::vector<std::u16string>> lists;
  std::string line;
  for (int number = 1; std::getline(in, line); number++) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string field;
    std::vector<std::u16string> words;
    while (fields >> field) {
      std::u16string w;
      if (!to_utf16(field, &w)) {
        fprintf(stderr, "%s:%d: not UTF-8 of the basic plane\n", argv[1], number);
        return 1;
      }
      words.push_back(w);
    }
    if (words.size() < 2 || words[0].size() != 1 || lists.count(words[0][0]) != 0) {
      fprintf(stderr, "%s:%d: want one new character and its words\n", argv[1], number);
      return 1;
    }
    lists[words[0][0]].assign(words.begin() + 1, words.end());
  }
  std::string index, data;
  for (const auto& [code, words] : lists) {
    put_u32(&index, code);
    put_u32(&index, (uint32_t)data.size());
    put_u32(&data, (uint32_t)words.size());
    for (const std::u16string& w : words) {
      for (char16_t u : w) {
        data.push_back((char)(u & 0xff));
        data.push_back((char)(u >> 8));
      }
      data.append(2, '\0');
    }
  }
  std::string out;
  put_u32(&out, 0);
  put_u32(&out, (uint32_t)lists.size());
  out += index + data;
  std::ofstream file(argv[2], std::ios::binary);
  if (!file.write(out.data(), (std::streamsize)out.size())) {
    fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}

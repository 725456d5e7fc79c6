#pragma once
// A clipboard that keeps its text in memory, for tests that copy and paste without a desktop.
#include <string>

#include "framework/clipboard/clip_board.h"

struct mem_clip_board_t {
  clip_board_t board;
  std::string text;
};

// Installs itself as the global clipboard for its lifetime.
class MemClipBoard {
 public:
  MemClipBoard();
  ~MemClipBoard();
  std::string& text() { return mem_.text; }

 private:
  mem_clip_board_t mem_;
  clip_board_t* previous_;
};

#pragma once
// The clipboard over SDL's system clipboard text.
#include "framework/clipboard/clip_board.h"

// NULL when it cannot be allocated.
clip_board_t* clip_board_sdl_create(void);

/*
 * Checks the SDL clipboard backend through the global clip_board API. The fixture starts SDL
 * video, installs a fresh board and clears it. Tests cover text passing both ways through SDL's
 * clipboard, the type, data and size that get_data reports, the empty text after clearing, refused
 * data types, and the results for a missing board, missing arguments or a vtable with no entries.
 */
#include "framework/clipboard/clip_board.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "framework/clipboard/clip_board_sdl.h"

namespace {

// SDL keeps the clipboard text itself when the video driver has none (offscreen, dummy).
class ClipBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The SDL backend needs the video subsystem; without it the fixture stops the test here.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    cb = clip_board_sdl_create();
    clip_board_set(cb);
    clip_board_clear(cb);
  }
  void TearDown() override {
    clip_board_set(NULL);
    clip_board_destroy(cb);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  clip_board_t* cb = NULL;
};

TEST_F(ClipBoardTest, TextGoesThroughTheSystemClipboard) {
  ASSERT_EQ(clip_board_set_text("abc 中文"), RET_OK);
  char* system = SDL_GetClipboardText();
  EXPECT_STREQ(system, "abc 中文");
  SDL_free(system);
  EXPECT_STREQ(clip_board_get_text(), "abc 中文");

  // Text set straight through SDL is what the next read returns, and a second read gives the same
  // text.
  SDL_SetClipboardText("from elsewhere");
  EXPECT_STREQ(clip_board_get_text(), "from elsewhere");
  EXPECT_STREQ(clip_board_get_text(), "from elsewhere");
}

TEST_F(ClipBoardTest, GetAnswersTypeDataAndSize) {
  clip_board_set_text("hello");
  clip_board_data_type_t type = CLIP_BOARD_DATA_TYPE_NONE;
  const void* data = NULL;
  uint32_t size = 0;
  ASSERT_EQ(clip_board_get_data(cb, &type, &data, &size), RET_OK);
  EXPECT_EQ(type, CLIP_BOARD_DATA_TYPE_TEXT);
  EXPECT_STREQ((const char*)data, "hello");
  // The size counts the five characters and leaves out the terminator.
  EXPECT_EQ(size, 5u);
  // NULL output pointers are accepted; the call only reports whether there is data.
  EXPECT_EQ(clip_board_get_data(cb, NULL, NULL, NULL), RET_OK);
}

TEST_F(ClipBoardTest, EmptyClipboardGivesAnEmptyTextNeverNull) {
  clip_board_set_text("gone");
  ASSERT_EQ(clip_board_clear(cb), RET_OK);
  // A cleared board reports no data, yet get_text still returns an empty string rather than NULL.
  EXPECT_EQ(clip_board_get_data(cb, NULL, NULL, NULL), RET_FAIL);
  const char* text = clip_board_get_text();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
}

TEST_F(ClipBoardTest, OtherDataTypesAreRefusedAndChangeNothing) {
  clip_board_set_text("kept");
  // Both NONE and a type number outside text are refused without touching the stored text.
  for (clip_board_data_type_t type : {CLIP_BOARD_DATA_TYPE_NONE, (clip_board_data_type_t)2}) {
    EXPECT_EQ(clip_board_set_data(cb, type, "other", 5), RET_NOT_IMPL);
  }
  EXPECT_STREQ(clip_board_get_text(), "kept");
}

TEST_F(ClipBoardTest, MissingBoardOrArguments) {
  EXPECT_EQ(clip_board_set_text(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(clip_board_set_data(cb, CLIP_BOARD_DATA_TYPE_TEXT, NULL, 0), RET_BAD_PARAMS);
  EXPECT_EQ(clip_board_clear(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(clip_board_get_data(NULL, NULL, NULL, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(clip_board_destroy(NULL), RET_OK);

  clip_board_set_text("there");
  // With no global board, the text calls fail or give "" rather than reaching the board that still
  // holds "there".
  clip_board_set(NULL);
  EXPECT_EQ(clip_board_set_text("x"), RET_BAD_PARAMS);
  EXPECT_STREQ(clip_board_get_text(), "");

  // A board whose vtable has no entries makes each operation return RET_BAD_PARAMS.
  clip_board_vtable_t empty = {};
  clip_board_t bare = {&empty};
  EXPECT_EQ(clip_board_clear(&bare), RET_BAD_PARAMS);
  EXPECT_EQ(clip_board_set_data(&bare, CLIP_BOARD_DATA_TYPE_TEXT, "x", 1), RET_BAD_PARAMS);
  EXPECT_EQ(clip_board_get_data(&bare, NULL, NULL, NULL), RET_BAD_PARAMS);
}

}  // namespace

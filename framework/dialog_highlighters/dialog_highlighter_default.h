#pragma once
// The built-in highlighter: a black mask of constant or rising alpha over the snapshot of what
// lies below the dialog. A constant mask is baked into the snapshot once.
#include "framework/dialog_highlighters/dialog_highlighter.h"

typedef struct _dialog_highlighter_default_t {
  dialog_highlighter_t dialog_highlighter;
  uint8_t start_alpha;
  uint8_t end_alpha;
  // What dialogs lower in the stack left of the system bars: their masks are in the snapshot,
  // but the bars are painted anew over it.
  uint8_t system_bar_alpha;
  bool update_background;  // take a new snapshot in every full paint
} dialog_highlighter_default_t;

// Reads "alpha", "start_alpha", "end_alpha" and "update_background" from args.
dialog_highlighter_t* dialog_highlighter_default_create(ve_object_t* args);

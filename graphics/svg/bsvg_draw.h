#pragma once
// Replays a binary SVG drawing onto a vector canvas, scaled from its viewport to its size. The
// canvas's transform and paints are saved and restored around the drawing; colours a shape and
// the header leave unset are the ones the canvas held before.
#include "graphics/svg/bsvg.h"
#include "graphics/vgcanvas.h"

// RET_BAD_PARAMS for NULL arguments; RET_FAIL when a record of an unknown type ended the
// drawing (what came before it is drawn); else RET_OK, also when the data ends in a record.
ret_t bsvg_draw(bsvg_t* bsvg, vgcanvas_t* vg);

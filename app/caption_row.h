#pragma once
// The caption rows above a chart (legend entries, alarm lights, thresholds): one line high and
// as wide as the page. Where the page is narrower than a row's content, the wheel over the row
// scrolls it sideways and an arrow at each end shows that more lies that way; a click on an
// arrow scrolls a page-width towards it.
#include "framework/widget/widget.h"

// Binds one row (a scroll view) and adds its two arrows beside it in its parent.
ret_t caption_row_bind(widget_t* row);
// Binds every scroll view directly inside each model's "<model>_chart_box".
ret_t caption_rows_bind(widget_t* main_window);
// How far the row scrolls at most: its content's width less its own, 0 when all of it shows.
int32_t caption_row_max_offset(widget_t* row);

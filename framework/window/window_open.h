#pragma once
// Opening windows by the name of their UI description ("main/main"), optionally closing
// another window once the new one is open, and lists of alternative names with ${...}
// expressions ("${lang}/main,main/main"): the first that opens wins.
#include "framework/widget/widget.h"

widget_t* window_open(const char* name);
widget_t* window_open_by_name(const char* name);
// to_close stays open until the new window's EVT_WINDOW_OPEN, then closes without animation.
widget_t* window_open_ex(const char* name, widget_t* to_close);
widget_t* window_open_one(const char* name, widget_t* to_close);
widget_t* window_open_list(const char* names, widget_t* to_close);

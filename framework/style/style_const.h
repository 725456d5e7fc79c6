#pragma once
// The constant style: points into the theme's style data at the entry of the widget's type,
// style name and state, with the state "normal" and the style "default" as fall-backs.
#include "framework/style/style.h"

style_t* style_const_create(void);

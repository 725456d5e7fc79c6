#pragma once
// Widget animators made from descriptor texts such as "move(x_to=100, duration=200)",
// "scale(...)" or a numeric property name like "opacity(from=0, to=255)".
#include "framework/animators/widget_animator.h"

// NULL for a NULL widget or text, or when the animator cannot be made (a duration of 0).
widget_animator_t* widget_animator_create_from_desc(widget_t* widget, const char* desc);

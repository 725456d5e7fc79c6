#pragma once
// Saved focus paths of the widgets that show one child at a time (pages, slide views): the
// chain from a page down to the widget that had the focus, written as numbers that each name
// one live widget, so that the focus can be given back when the page is shown again.
#include "core/str.h"
#include "framework/widget/widget.h"

// The numbers from the child of container down to target, each followed by '/'; empty when
// target is not below container.
ret_t focus_path_build(widget_t* container, widget_t* target, str_t* path);
// The deepest widget a path reaches from container; container itself when the first number
// names none of its children.
widget_t* focus_path_resolve(widget_t* container, const char* path);
// Every ancestor on the way targets its child (the old key target losing the focus), then the
// widget takes the focus.
ret_t focus_path_focus(widget_t* target);
// The widget a page names in its "default_focused_child" property, looked up by name and then
// by type below the page; NULL when it names none.
widget_t* focus_path_default_child(widget_t* page);

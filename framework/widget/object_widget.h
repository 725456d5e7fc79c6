#pragma once
// "object_widget": a widget behind the object interface, so that scripts and other object-based
// code read and write its properties. The widget is held without a reference; whoever keeps
// the object drops it when the widget goes away.
#include "core/object.h"
#include "framework/widget/widget.h"

// The name under which the wrapped widget pointer is read.
#define OBJECT_WIDGET_PROP_WIDGET "$widget"

typedef struct _object_widget_t {
  ve_object_t object;
  widget_t* widget;
} object_widget_t;

// NULL for a NULL widget or when the object cannot be created.
ve_object_t* object_widget_create(widget_t* widget);
object_widget_t* object_widget_cast(ve_object_t* obj);

#pragma once
// Text forms of tagged values and objects: a value as 8-bit or wide text, a template with
// dollar-brace variables evaluated against an object, and a compact dump of an object's
// properties.
#include "core/object.h"
#include "core/str.h"
#include "core/wstr.h"

// Strings as their text, floats as number text, bools as "true"/"false", other kinds as the
// decimal text of their integer value.
ret_t str_from_value(str_t* s, const value_t* v);
// As str_from_value, except that bools give 1 or 0.
ret_t wstr_from_value(wstr_t* ws, const value_t* v);
// Appends the template with each "${expr}" replaced by expr evaluated against obj. What was
// appended stays when a lone trailing "$" ends the walk with RET_BAD_PARAMS.
ret_t str_expand_vars(str_t* s, const char* templ, ve_object_t* obj);
// Sets s to {"name":value,...} (or [value,...] for a collection), without spaces.
ret_t ve_object_to_json_str(ve_object_t* obj, str_t* s);
// Appends text in double quotes with '"' and '\' escaped by a backslash.
ret_t ve_json_append_quoted(str_t* s, const char* text);

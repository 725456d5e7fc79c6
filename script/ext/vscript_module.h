#pragma once
// Code loaded as a module: an object whose properties are the functions its code defines,
// called from other scripts as m.f(...).
#include "script/vscript.h"

typedef struct _vscript_module_t {
  ve_object_t object;
  vscript_t* vscript;
} vscript_module_t;

// Parses the code over a new module object and runs its top level once; NULL when it does not
// parse.
ve_object_t* vscript_module_create(const char* code);
// A module from a URL ("file://", "asset://", a "mem://" URL this process made) or a file
// path; NULL when it can't be read or parsed.
ve_object_t* vscript_module_load(const char* url);

ret_t vscript_module_register(void);

#pragma once
// Script access to property objects: create, reference, read, write, remove and forward
// their change events.
#include "script/vscript.h"

ret_t vscript_object_register(void);

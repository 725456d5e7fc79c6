#pragma once
// Script TCP and UDP streams to any host.
#include "script/vscript.h"

ret_t vscript_iostream_inet_register(void);

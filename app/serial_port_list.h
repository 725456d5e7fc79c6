#pragma once
// The serial ports a user can pick: the kernel's tty class entries that belong to a device
// (a legacy 8250 slot "ttyS*" only when a UART is fitted, its type not 0), then the character
// devices named in CORVANA_EXTRA_PORTS (':'-separated; pseudo-terminals of tests and
// simulators), at most SERIAL_PORT_LIST_MAX in all.
#include <string>
#include <vector>

#include "core/types_def.h"

#define SERIAL_PORT_LIST_MAX 100
#define SERIAL_PORT_LIST_EXTRA_ENV "CORVANA_EXTRA_PORTS"

// class_dir is normally "/sys/class/tty" and dev_dir "/dev"; extra may be NULL. The class
// entries come in name order, as device paths under dev_dir.
std::vector<std::string> serial_port_list_collect(const char* class_dir, const char* dev_dir,
                                                  const char* extra);
// The ports of this machine and of CORVANA_EXTRA_PORTS.
std::vector<std::string> serial_port_list_get(void);

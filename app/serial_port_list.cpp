// The serial ports of this machine, read from the kernel's tty class.
#include "app/serial_port_list.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// Uses lstat, so the entry counts when its "device" link exists, even if the link's target is
// gone.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Uses stat, which follows symbolic links, so a link whose target is a character device passes.
bool is_char_device(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// The 8250 driver makes a ttyS entry for every legacy slot; only those with a UART fitted
// have a type other than 0 (PORT_UNKNOWN).
bool uart_fitted(const std::string& entry) {
  FILE* f = fopen((entry + "/type").c_str(), "r");
  if (f == NULL) return false;
  int type = 0;
  // A type file that holds no number counts as no UART, the same as a missing file.
  bool read = fscanf(f, "%d", &type) == 1;
  fclose(f);
  return read && type != 0;
}

std::vector<std::string> class_entries(const char* class_dir) {
  std::vector<std::string> names;
  DIR* dir = opendir(class_dir);
  if (dir == NULL) return names;
  // Skips names starting with '.', entries without a "device" link, and ttyS slots without a UART.
  for (struct dirent* d = readdir(dir); d != NULL; d = readdir(dir)) {
    if (d->d_name[0] == '.') continue;
    std::string entry = std::string(class_dir) + "/" + d->d_name;
    if (!exists(entry + "/device")) continue;
    if (strncmp(d->d_name, "ttyS", 4) == 0 && !uart_fitted(entry)) continue;
    names.push_back(d->d_name);
  }
  closedir(dir);
  // The sort is by byte order, so "ttyS10" comes before "ttyS2".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> serial_port_list_collect(const char* class_dir, const char* dev_dir,
                                                  const char* extra) {
  std::vector<std::string> ports;
  for (const std::string& name : class_entries(class_dir)) {
    // The class entries alone can fill the list, leaving no room for the extra paths.
    if (ports.size() >= SERIAL_PORT_LIST_MAX) return ports;
    ports.push_back(std::string(dev_dir) + "/" + name);
  }
  const char* p = extra != NULL ? extra : "";
  // Skips empty pieces, as in "a::b" or after a trailing ':', and silently drops any path that is
  // not a character device.
  while (*p != '\0' && ports.size() < SERIAL_PORT_LIST_MAX) {
    const char* end = strchr(p, ':');
    std::string path = end != NULL ? std::string(p, end) : std::string(p);
    if (!path.empty() && is_char_device(path)) ports.push_back(path);
    if (end == NULL) break;
    p = end + 1;
  }
  return ports;
}

std::vector<std::string> serial_port_list_get(void) {
  return serial_port_list_collect("/sys/class/tty", "/dev", getenv(SERIAL_PORT_LIST_EXTRA_ENV));
}

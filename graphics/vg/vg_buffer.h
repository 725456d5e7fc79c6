#pragma once
// A growable array of plain records for the vector path and raster code: it grows by doubling,
// never shrinks until released, so a steady frame loop allocates nothing.
#include <cstring>

#include "core/mem.h"

template <class T>
struct vg_buffer {
  T* data = nullptr;
  int size = 0;
  int capacity = 0;

  vg_buffer() = default;
  vg_buffer(const vg_buffer&) = delete;
  vg_buffer& operator=(const vg_buffer&) = delete;
  ~vg_buffer() { release(); }

  bool reserve(int n) {
    if (n <= capacity) return true;
    int cap = capacity > 0 ? capacity : 16;
    while (cap < n) {
      if (cap > (1 << 28)) return false;
      cap *= 2;
    }
    T* p = (T*)ve_mem_realloc(data, (uint32_t)((size_t)cap * sizeof(T)), __func__, __LINE__);
    if (p == nullptr) return false;
    data = p;
    capacity = cap;
    return true;
  }

  bool push(const T& v) {
    if (size == capacity && !reserve(size + 1)) return false;
    data[size++] = v;
    return true;
  }

  // n uninitialised elements at the end; NULL when memory runs out.
  T* grow(int n) {
    if (!reserve(size + n)) return nullptr;
    T* p = data + size;
    size += n;
    return p;
  }

  void clear() { size = 0; }

  void release() {
    if (data != nullptr) ve_mem_free(data);
    data = nullptr;
    size = capacity = 0;
  }

  T& operator[](int i) { return data[i]; }
  const T& operator[](int i) const { return data[i]; }
  T& back() { return data[size - 1]; }
};

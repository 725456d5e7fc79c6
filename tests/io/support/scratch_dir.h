#pragma once
// A fresh folder under /tmp for one test's files, with paths and whole-file reads and writes
// inside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/mem.h"
#include "io/fs.h"

class ScratchDir {
 protected:
  void MakeScratch(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& text) {
    ASSERT_EQ(file_write(P(rel).c_str(), text.data(), (uint32_t)text.size()), RET_OK);
  }
  std::string Read(const std::string& rel) {
    uint32_t len = 0;
    char* data = (char*)file_read(P(rel).c_str(), &len);
    std::string text = data != NULL ? std::string(data, len) : "<null>";
    ve_mem_free(data);
    return text;
  }

  std::string root_;
};

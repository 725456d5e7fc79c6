#pragma once
// A scratch folder and process-wide data reader and writer factories holding the "file",
// "mem" and "wbuffer" schemes, as toolkit start-up installs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/mem.h"
#include "io/data_factory.h"
#include "io/data_reader_file.h"
#include "io/data_reader_mem.h"
#include "io/data_writer_file.h"
#include "io/data_writer_wbuffer.h"
#include "io/fs.h"
#include "tests/io/support/scratch_dir.h"

// Installs the factories for the life of a test; readers_ and writers_ stay reachable for tests
// that register more schemes.
class DataSchemes {
 protected:
  void InstallDataSchemes() {
    readers_ = data_reader_factory_create();
    writers_ = data_writer_factory_create();
    data_reader_factory_register(readers_, "file", data_reader_file_create);
    data_reader_factory_register(readers_, "mem", data_reader_mem_create);
    data_writer_factory_register(writers_, "file", data_writer_file_create);
    data_writer_factory_register(writers_, "wbuffer", data_writer_wbuffer_create);
    data_reader_factory_set(readers_);
    data_writer_factory_set(writers_);
  }
  void RemoveDataSchemes() {
    data_reader_factory_set(NULL);
    data_writer_factory_set(NULL);
    data_reader_factory_destroy(readers_);
    data_writer_factory_destroy(writers_);
  }

  data_reader_factory_t* readers_ = NULL;
  data_writer_factory_t* writers_ = NULL;
};

class DataUrlFixture : public ::testing::Test, protected ScratchDir, protected DataSchemes {
 protected:
  void SetUp() override {
    MakeScratch("data_url_");
    InstallDataSchemes();
  }
  void TearDown() override {
    RemoveDataSchemes();
    fs_remove_dir_r(os_fs(), root_.c_str());
  }
};

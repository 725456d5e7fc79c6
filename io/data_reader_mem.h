#pragma once
// Reads a memory block through a "mem://<address>:<size>" URL. Only a URL that this process
// built for a block that is still registered names memory (see core/url_block.h); the owner
// forgets the block with url_block_forget before it dies. The block is not owned or copied.
#include "io/data_factory.h"

// The args part is "<address>:<size>" as the builder wrote it.
data_reader_t* data_reader_mem_create(const char* args);
// Registers the block and writes its URL into url (DATA_URL_SIZE bytes); NULL for NULL data.
const char* data_reader_mem_build_url(const void* data, uint32_t size, char* url);

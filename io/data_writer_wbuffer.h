#pragma once
// Writes into a wbuffer_t through a "wbuffer://<address>" URL. Only a URL that this process
// built for a buffer that is still registered names one (see core/url_block.h); the buffer
// forgets itself when it is deinitialised. The buffer stays with its owner.
#include "core/buffer.h"
#include "io/data_factory.h"

// The args part is "<address>" as the builder wrote it; NULL for any other text.
data_writer_t* data_writer_wbuffer_create(const char* args);
// Registers the buffer and writes its URL into url (DATA_URL_SIZE bytes); NULL for NULL.
const char* data_writer_wbuffer_build_url(wbuffer_t* wbuffer, char* url);

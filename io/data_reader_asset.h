#pragma once
// Reads an asset of the global assets manager through an "asset://<type>/<name>" URL
// ("asset://<name>" reads a data asset). The reader holds one reference to the asset.
#include "io/data_factory.h"
#include "io/resources/assets_manager.h"

// The args part is "<type name>/<name>" or "<name>"; NULL when there is no global manager,
// the type name is unknown or the asset is missing.
data_reader_t* data_reader_asset_create(const char* args);
// Writes "asset://<type name>/<name>" into url (DATA_URL_SIZE bytes); NULL for an unknown type
// or a NULL name.
const char* data_reader_asset_build_url(const char* name, asset_type_t type, char* url);

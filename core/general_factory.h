#pragma once
// Names mapped to creator functions, kept sorted by name so that a lookup is a binary search.
// Entries come from static tables (names borrowed) or one at a time (name copied into the
// entry unless lent); a later registration under a name replaces the earlier one.
#include "core/darray.h"

// Never called by the factory; each user casts it to its own creator type.
typedef void* (*general_factory_creator_t)(void);

typedef struct _general_factory_item_t {
  char* name;
  general_factory_creator_t creator;
  uint8_t borrowed;
} general_factory_item_t;

// One row of a registration table, laid out as the first two fields of an item; the table
// ends with a row whose name is NULL.
typedef struct _general_factory_table_item_t {
  const char* name;
  general_factory_creator_t creator;
} general_factory_table_item_t;

typedef struct _general_factory_t {
  darray_t sorted;  // every visible entry, by name; owns nothing
  darray_t items;   // the items allocated here
} general_factory_t;

general_factory_t* general_factory_create(void);
general_factory_t* general_factory_init(general_factory_t* f);
ret_t general_factory_deinit(general_factory_t* f);
ret_t general_factory_destroy(general_factory_t* f);

general_factory_item_t* general_factory_item_create(const char* name, general_factory_creator_t creator,
                                                    bool borrowed);
ret_t general_factory_item_destroy(void* item);
int general_factory_item_compare(const void* a, const void* b);
int general_factory_item_compare_name(const void* item, const void* name);

ret_t general_factory_register_ex(general_factory_t* f, const char* name,
                                  general_factory_creator_t creator, bool borrowed);
// The name is borrowed: it must outlive the factory.
ret_t general_factory_register(general_factory_t* f, const char* name, general_factory_creator_t creator);
// The table must outlive the factory.
ret_t general_factory_register_table(general_factory_t* f, const general_factory_table_item_t* table);
ret_t general_factory_unregister(general_factory_t* f, const char* name);
general_factory_creator_t general_factory_find(general_factory_t* f, const char* name);

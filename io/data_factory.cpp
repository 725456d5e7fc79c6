/*
 * Holds the two process-wide factories and the code they share. Each factory is a darray of heap
 * entries holding a scheme and a creator, freed along with the array. Registering a scheme that is
 * already known swaps its creator in place. Creating a reader or writer splits the URL into a
 * scheme and the text after "://", finds the entry whose scheme matches, and calls its creator
 * with that text.
 */
#include "io/data_factory.h"

#include "core/mem.h"
#include "core/utils.h"

namespace {

// Reader and writer factories share the entry layout; only the creator's type differs.
template <typename Creator>
struct data_factory_entry_t {
  char scheme[DATA_SCHEME_SIZE];
  Creator creator;
};

int entry_compare(const void* entry, const void* scheme) {
  return strcmp((const char*)entry, (const char*)scheme);  // the scheme is the first field
}

template <typename Factory>
Factory* factory_create() {
  Factory* factory = VE_ZALLOC(Factory);
  return_value_if_fail(factory != NULL, NULL);
  // ve_free_destroy frees the entries when the array is deinitialised; entry_compare lets lookups
  // match an entry by its scheme.
  darray_init(&factory->creators, 0, ve_free_destroy, entry_compare);
  return factory;
}

template <typename Factory>
ret_t factory_destroy(Factory* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  darray_deinit(&factory->creators);
  ve_mem_free(factory);
  return RET_OK;
}

template <typename Creator>
ret_t factory_register(darray_t* creators, const char* scheme, Creator creator) {
  return_value_if_fail(scheme != NULL && creator != NULL, RET_BAD_PARAMS);
  typedef data_factory_entry_t<Creator> entry_t;
  char name[DATA_SCHEME_SIZE];
  // The scheme is cut to at most DATA_SCHEME_SIZE - 1 characters before it is looked up and
  // stored.
  ve_strncpy(name, scheme, DATA_SCHEME_SIZE - 1);
  entry_t* entry = (entry_t*)darray_find(creators, name);
  if (entry != NULL) {
    entry->creator = creator;
    return RET_OK;
  }
  entry = VE_ZALLOC(entry_t);
  return_value_if_fail(entry != NULL, RET_OOM);
  memcpy(entry->scheme, name, sizeof(name));
  entry->creator = creator;
  // If the array cannot grow, the new entry is freed and the factory stays as it was.
  if (darray_push(creators, entry) != RET_OK) {
    ve_mem_free(entry);
    return RET_OOM;
  }
  return RET_OK;
}

// Splits url into its scheme (into scheme) and the text its creator gets. False when the
// scheme is too long to be one.
bool url_split(const char* url, bool short_is_file, char scheme[DATA_SCHEME_SIZE],
               const char** args) {
  const char* colon = strchr(url, ':');
  size_t len = colon != NULL ? (size_t)(colon - url) : 0;
  if (len >= DATA_SCHEME_SIZE - 1) return false;
  if (colon == NULL || (short_is_file && len < 2)) {
    strcpy(scheme, "file");
  } else {
    memcpy(scheme, url, len);
    scheme[len] = '\0';
  }
  const char* sep = strstr(url, "://");
  *args = sep != NULL ? sep + 3 : url;
  return true;
}

template <typename Creator>
Creator factory_lookup(darray_t* creators, const char* url, bool short_is_file,
                       const char** args) {
  char scheme[DATA_SCHEME_SIZE];
  // A scheme that is too long ends the lookup with NULL, and *args keeps whatever the caller set.
  return_value_if_fail(url_split(url, short_is_file, scheme, args), NULL);
  auto* entry = (data_factory_entry_t<Creator>*)darray_find(creators, scheme);
  return entry != NULL ? entry->creator : NULL;
}

// Changed only through the setters below; nothing in this file creates or frees them.
data_reader_factory_t* g_reader_factory = NULL;
data_writer_factory_t* g_writer_factory = NULL;

}  // namespace

data_reader_factory_t* data_reader_factory(void) {
  return g_reader_factory;
}

ret_t data_reader_factory_set(data_reader_factory_t* factory) {
  g_reader_factory = factory;
  return RET_OK;
}

data_writer_factory_t* data_writer_factory(void) {
  return g_writer_factory;
}

ret_t data_writer_factory_set(data_writer_factory_t* factory) {
  g_writer_factory = factory;
  return RET_OK;
}

data_reader_factory_t* data_reader_factory_create(void) {
  return factory_create<data_reader_factory_t>();
}

ret_t data_reader_factory_register(data_reader_factory_t* factory, const char* scheme,
                                   data_reader_create_t creator) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return factory_register(&factory->creators, scheme, creator);
}

data_reader_t* data_reader_factory_create_reader(data_reader_factory_t* factory, const char* url) {
  return_value_if_fail(factory != NULL && url != NULL, NULL);
  const char* args = NULL;
  // Readers treat a one-character scheme as a drive letter and open it as a file.
  auto creator = factory_lookup<data_reader_create_t>(&factory->creators, url, true, &args);
  return creator != NULL ? creator(args) : NULL;
}

ret_t data_reader_factory_destroy(data_reader_factory_t* factory) {
  return factory_destroy(factory);
}

data_writer_factory_t* data_writer_factory_create(void) {
  return factory_create<data_writer_factory_t>();
}

ret_t data_writer_factory_register(data_writer_factory_t* factory, const char* scheme,
                                   data_writer_create_t creator) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return factory_register(&factory->creators, scheme, creator);
}

data_writer_t* data_writer_factory_create_writer(data_writer_factory_t* factory, const char* url) {
  return_value_if_fail(factory != NULL && url != NULL, NULL);
  const char* args = NULL;
  // Writers pass false, so "c:\x" is looked up under the scheme "c".
  auto creator = factory_lookup<data_writer_create_t>(&factory->creators, url, false, &args);
  return creator != NULL ? creator(args) : NULL;
}

ret_t data_writer_factory_destroy(data_writer_factory_t* factory) {
  return factory_destroy(factory);
}

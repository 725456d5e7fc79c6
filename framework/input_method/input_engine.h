#pragma once
// The input engine collects the letters typed on a soft keyboard and asks its search operation
// for candidate texts, which go to the candidate bars through its input method. This is the
// generic front end; an engine kind fills the operations.
#include "core/buffer.h"
#include "core/str.h"

typedef struct _input_engine_t input_engine_t;
typedef struct _input_method_t input_method_t;
typedef struct _asset_info_t asset_info_t;

// At most this many typed keys are collected.
#define INPUT_ENGINE_MAX_KEYS 15
// The candidate buffer made by input_engine_init.
#define INPUT_ENGINE_CANDIDATES_CAPACITY 255

typedef ret_t (*input_engine_op_t)(input_engine_t* engine);
typedef int32_t (*input_engine_filter_key_t)(input_engine_t* engine, uint32_t key);
typedef ret_t (*input_engine_search_t)(input_engine_t* engine, const char* keys);
typedef ret_t (*input_engine_set_lang_t)(input_engine_t* engine, const char* lang);
typedef const char* (*input_engine_get_lang_t)(input_engine_t* engine);

struct _input_engine_t {
  str_t keys;
  wbuffer_t candidates;  // NUL-terminated UTF-8 texts, one after another
  uint32_t candidates_nr;
  input_engine_op_t init;
  input_engine_op_t deinit;
  input_engine_filter_key_t filter_key;  // non-zero refuses the key
  input_engine_search_t search;
  input_engine_set_lang_t set_lang;
  input_engine_get_lang_t get_lang;
  input_engine_op_t reset_input;
  input_method_t* im;
  asset_info_t* dict_asset;
};

// The pinyin engine of the input method (language "zh_cn"); NULL when memory runs out. Its
// dictionary, the data asset "gpinyin.dat", is loaded on the first search.
input_engine_t* input_engine_create(input_method_t* im);
// Releases the dictionary, the keys and the decoder, then the engine.
ret_t input_engine_destroy(input_engine_t* engine);
ret_t input_engine_init(input_engine_t* engine);
ret_t input_engine_deinit(input_engine_t* engine);
ret_t input_engine_reset_input(input_engine_t* engine);
// RET_OK when the engine took the key; any other answer leaves the key to the edit.
ret_t input_engine_input(input_engine_t* engine, uint32_t key);
ret_t input_engine_search(input_engine_t* engine, const char* text);
ret_t input_engine_set_lang(input_engine_t* engine, const char* lang);
const char* input_engine_get_lang(input_engine_t* engine);
ret_t input_engine_add_candidate(input_engine_t* engine, const char* text);
ret_t input_engine_dispatch_candidates(input_engine_t* engine, int32_t selected);

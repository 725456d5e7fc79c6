#pragma once
// Opening web pages in the user's browser: the desktop's opener (xdg-open) gets the address as
// its only argument, never through a shell. The addresses live in the data asset "links", one
// per key: the maker's product index page and each model's product page. When the opener cannot
// start, or ends with a failure within its first seconds, an error strip names the address (UI
// thread).
#include "core/str.h"

#define WEB_LINKS_ASSET "links"
// Key of the maker's product index page; the product pages are keyed by model name.
#define WEB_LINK_INDEX "index"
// How long the strip that names an address that could not be opened stays before it fades.
#define WEB_LINK_FAILURE_SHOW_MS 6000
// How long a failing opener counts as a browser that could not be opened: an opener may run as
// long as the browser it starts, and a browser killed or crashed later was shown all the same.
#define WEB_LINK_OPENER_WATCH_MS 5000

// The address as the opener gets it: unchanged when it names a scheme ("://"), else with
// "https://" before it.
ret_t web_link_make_url(const char* address, str_t* url);
// The text stored under key in data (the "links" asset: one JSON object of texts).
// RET_NOT_FOUND when the key is absent or holds no text.
ret_t web_link_find(const uint8_t* data, uint32_t size, const char* key, str_t* address);
// Starts the opener with the address and returns; a UI timer reaps the child and reports a
// failing exit during its first WEB_LINK_OPENER_WATCH_MS, after which a thread of its own reaps
// it unwatched (or the timer goes on reaping it when the system gives no thread). A NULL or
// empty address opens nothing (RET_OK); RET_FAIL when the opener cannot start.
ret_t web_link_open(const char* address);
// Opens the address stored under key in the "links" asset; RET_NOT_FOUND without one.
ret_t web_link_open_by_key(const char* key);

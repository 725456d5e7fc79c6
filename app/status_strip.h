#pragma once
// Every message of the application shows in a coloured strip across the bottom of the main
// window: each message clones its own strip from the template "system_bar_bottom", fades it
// in, keeps it for the hide delay and fades it out, so a new message never waits for an old
// one. A waiting message animates six trailing dots until the next message replaces it.
// UI thread only.
#include "framework/widget/widget.h"

typedef enum _system_bar_kind_t {
  SYSTEM_BAR_INFO = 0,
  SYSTEM_BAR_ERROR = 1,
  SYSTEM_BAR_SUCCESS = 2,
} system_bar_kind_t;

#define SYSTEM_BAR_TEXT_SIZE 260
#define SYSTEM_BAR_HIDE_DELAY_MS 1200
// The least hide delay of a strip that asks the user to act: long enough to read and act on.
#define SYSTEM_BAR_REQUEST_HIDE_DELAY_MS 5000
#define SYSTEM_BAR_DOTS_PERIOD_MS 500
// A waiting text ends in this many characters: the dots, then blanks.
#define SYSTEM_BAR_DOTS_WIDTH 6

// One per waiting message, owned by its strip (pointer property "wait_info") and freed with it.
typedef struct _waiting_info_t {
  wchar16_t text[SYSTEM_BAR_TEXT_SIZE];
  wchar16_t display[SYSTEM_BAR_TEXT_SIZE];  // the text and six dots or blanks
  uint8_t dots;                             // dots shown next, 0 to 5
  uint8_t active;                           // 0 once the strip is fading out for good
} waiting_info_t;

// The template: each strip is a clone of it with its children (a descendant label
// "status_bar" shows the text) in the template's parent, as high as its "h". The template
// itself may stay hidden: strips are shown. NULL forgets the template.
ret_t system_bar_bottom_init(widget_t* template_widget);
// For the strips created from now on.
ret_t system_bar_bottom_set_hide_delay(uint32_t delay_ms);
ret_t system_bar_bottom_reset_hide_delay(void);

// The new strip, or NULL without a template.
widget_t* system_bar_bottom_show(const wchar16_t* text, system_bar_kind_t kind, bool waiting);
widget_t* system_bar_bottom_show_info(const wchar16_t* text);
widget_t* system_bar_bottom_show_error(const wchar16_t* text);
// The same for a UTF-8 text (a translation, a text built at run time); NULL when it is no UTF-8.
widget_t* system_bar_bottom_show_error_utf8(const char* text);
widget_t* system_bar_bottom_show_success(const wchar16_t* text);
// An info strip whose text gets animated dots; stays until the next message.
ret_t system_bar_bottom_show_waiting_info(const wchar16_t* text);
// A strip that stays, under the later messages too, until system_bar_bottom_hide; then it fades
// out at once and is destroyed. Shown while a request shows, it waits beneath the request.
widget_t* system_bar_bottom_show_lasting(const wchar16_t* text, system_bar_kind_t kind);
// A strip that asks the user to act (apply again with the port open, free the log file): it stays
// for the hide delay, at least SYSTEM_BAR_REQUEST_HIDE_DELAY_MS, and is read in full:
// - it does not cover a message still being read: it waits beneath it, and its time starts when
//   that one has gone, so messages keep the order they came in;
// - a later message is drawn over it, as every new message is, and its time grows by that one's.
widget_t* system_bar_bottom_show_request(const wchar16_t* text, system_bar_kind_t kind);
// The same as an error strip for a UTF-8 text; NULL when it is no UTF-8.
widget_t* system_bar_bottom_show_request_utf8(const char* text);
// Tells a request still showing the new text in its place, so that a report that goes on keeps
// one strip. While no later message shows, the request's time starts again (one fading out
// comes back); under a later message it keeps its time, so that message waits no longer. False,
// and nothing changed, when the request has gone or fades out beneath a later message.
bool system_bar_bottom_renew_request(widget_t* strip, const wchar16_t* text);
// A new request kept in *holder, which is cleared when the strip goes; the strip *holder kept
// before, if any, is forgotten and goes by itself.
widget_t* system_bar_bottom_hold_request(widget_t** holder, const wchar16_t* text,
                                         system_bar_kind_t kind);
// A lasting strip of a UTF-8 text kept in *holder, which is cleared when the strip goes: shown
// only while *holder holds none, so a condition that goes on shows one strip, not one a time.
widget_t* system_bar_bottom_hold_lasting_utf8(widget_t** holder, const char* text,
                                              system_bar_kind_t kind);
// Hides the strip *holder keeps, if any, and forgets it. The holder's owner calls it before it
// goes.
void system_bar_bottom_release(widget_t** holder);
ret_t system_bar_bottom_hide(widget_t* strip);

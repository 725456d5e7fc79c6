// The status strip: one faded strip per message, cloned from the main window's template.
#include "app/status_strip.h"

#include <vector>

#include "core/color.h"
#include "core/mem.h"
#include "core/timer_info.h"
#include "core/utils.h"
#include "core/wcs.h"
#include "core/wstr.h"
#include "framework/animators/widget_animator.h"
#include "framework/events/events.h"
#include "framework/widget/widget_resources.h"

namespace {

const char* const LABEL_NAME = "status_bar";
const char* const WAIT_INFO_PROP = "wait_info";
const char* const WAITING_PROP = "waiting";
const char* const LASTING_PROP = "lasting";
const char* const SHOWN_PROP = "shown";  // its fade-in has ended
const char* const STRIP_PROP = "strip";  // tells the clones from the other children of the parent
const char* const REQUEST_PROP = "request";
const char* const ORDER_PROP = "order";  // the strips' order of coming
const char* const SHOW_ANIMATOR = "slow_show";
const char* const HIDE_ANIMATOR = "slow_hide";

struct strip_colours_t {
  color_t background;
  color_t text;
};

// Indexed by system_bar_kind_t: info, error, success.
const strip_colours_t s_colours[] = {
    {color_init(0, 32, 96, 255), color_init(255, 255, 255, 255)},
    {color_init(135, 0, 0, 255), color_init(255, 255, 255, 255)},
    {color_init(0, 100, 10, 255), color_init(255, 255, 255, 255)},
};

widget_t* s_template = NULL;
widget_t* s_current = NULL;  // the strip of the last message while it lives
bool s_current_is_waiting = false;
uint32_t s_hide_delay = SYSTEM_BAR_HIDE_DELAY_MS;
int32_t s_strips_shown = 0;

waiting_info_t* waiting_info_of(widget_t* strip) {
  return (waiting_info_t*)widget_get_prop_pointer(strip, WAIT_INFO_PROP);
}

ret_t waiting_info_destroy(void* data) {
  ve_mem_free(data);
  return RET_OK;
}

// A window closed under the strip takes its template and its showing strip with it: the next
// message must find no widget rather than a freed one.
ret_t on_strip_widget_destroy(void*, event_t* e) {
  if (e->target == s_template) s_template = NULL;
  if (e->target == s_current) {
    s_current = NULL;
    s_current_is_waiting = false;
  }
  return RET_REMOVE;
}

void system_bar_bottom_on_hidden(widget_t* strip) {
  waiting_info_t* info = waiting_info_of(strip);
  if (info != NULL) info->active = 0;
  if (strip == s_current) {
    s_current = NULL;
    s_current_is_waiting = false;
  }
  widget_destroy(strip);
}

ret_t on_hide_end(void* ctx, event_t*) {
  system_bar_bottom_on_hidden(WIDGET(ctx));
  return RET_REMOVE;
}

// "slow_hide" waits for the hide delay, fades, and the strip goes.
void start_hide(widget_t* strip) {
  widget_animator_t* hide = widget_find_animator(strip, HIDE_ANIMATOR);
  if (hide == NULL) return;
  widget_animator_on(hide, EVT_ANIM_END, on_hide_end, strip);
  widget_animator_start(hide);
}

bool has_prop(widget_t* strip, const char* name) {
  return widget_get_prop_bool(strip, name, false);
}

// A strip that goes by itself after its hide delay: neither lasting nor waiting.
bool is_timed(widget_t* strip) {
  return !has_prop(strip, LASTING_PROP) && !has_prop(strip, WAITING_PROP);
}

// The strips alive in the template's parent, bottom first.
std::vector<widget_t*> live_strips(void) {
  std::vector<widget_t*> all;
  widget_t* parent = s_template->parent;
  for (int32_t i = 0; i < widget_count_children(parent); i++) {
    widget_t* w = widget_get_child(parent, i);
    if (w != s_template && has_prop(w, STRIP_PROP)) all.push_back(w);
  }
  return all;
}

// How long an animator still runs, its delay included.
uint32_t animator_rest_ms(const widget_animator_t* a) {
  if (a == NULL || a->state == ANIMATOR_DONE) return 0;
  if (a->state != ANIMATOR_RUNNING || a->delay != 0) return a->delay + a->duration;
  uint32_t run = a->now - a->start_time;
  return run < a->duration ? a->duration - run : 0;
}

// How long a timed strip still shows: the rest of its fade-in, its delay and its fade-out.
uint32_t strip_rest_ms(widget_t* strip) {
  return animator_rest_ms(widget_find_animator(strip, SHOW_ANIMATOR)) +
         animator_rest_ms(widget_find_animator(strip, HIDE_ANIMATOR));
}

// A strip whose fade-out has not begun stays ms longer.
void lengthen(widget_t* strip, uint32_t ms) {
  widget_animator_t* hide = widget_find_animator(strip, HIDE_ANIMATOR);
  if (hide != NULL && (hide->state != ANIMATOR_RUNNING || hide->delay != 0)) hide->delay += ms;
}

// A request does not cover the messages still being read (the timed strips over the newest
// lasting one): it goes beneath them and waits until the last of them has gone.
void place_request(widget_t* request) {
  std::vector<widget_t*> strips = live_strips();
  widget_t* lowest = NULL;
  uint32_t wait = 0;
  for (widget_t* w : strips) {
    if (w == request) continue;
    if (!is_timed(w)) {
      if (has_prop(w, LASTING_PROP)) lowest = NULL, wait = 0;
      continue;
    }
    if (lowest == NULL) lowest = w;
    uint32_t rest = strip_rest_ms(w);
    if (rest > wait) wait = rest;
  }
  if (lowest == NULL) return;
  widget_restack(request, (uint32_t)widget_index_of(lowest));
  lengthen(request, wait);
}

// A message drawn over the requests still showing keeps them that much longer on screen.
void lengthen_requests(widget_t* cover) {
  uint32_t life = strip_rest_ms(cover);
  for (widget_t* w : live_strips()) {
    if (w != cover && has_prop(w, REQUEST_PROP)) lengthen(w, life);
  }
}

// A lasting strip waits beneath the requests still showing.
void place_lasting(widget_t* lasting) {
  for (widget_t* w : live_strips()) {
    if (w != lasting && has_prop(w, REQUEST_PROP)) {
      widget_restack(lasting, (uint32_t)widget_index_of(w));
      return;
    }
  }
}

uint32_t request_hide_delay(void) {
  return s_hide_delay > SYSTEM_BAR_REQUEST_HIDE_DELAY_MS ? s_hide_delay
                                                         : SYSTEM_BAR_REQUEST_HIDE_DELAY_MS;
}

// Whether a message that came after the strip still shows, over or beneath it.
bool has_later_strip(widget_t* strip) {
  int32_t order = widget_get_prop_int(strip, ORDER_PROP, 0);
  for (widget_t* w : live_strips()) {
    if (widget_get_prop_int(w, ORDER_PROP, 0) > order) return true;
  }
  return false;
}

// A request shows for its whole time again from now: one fading out is back at full opacity.
void restart_request(widget_t* request) {
  widget_animator_t* hide = widget_find_animator(request, HIDE_ANIMATOR);
  if (hide == NULL) return;
  uint32_t delay = request_hide_delay();
  if (hide->state == ANIMATOR_RUNNING && hide->delay == 0) {
    widget_animator_stop(hide);
    hide->delay = delay;
    widget_animator_start(hide);
  } else if (hide->delay < delay) {
    hide->delay = delay;
  }
}

// The text, dots times ".", then blanks up to six characters.
void waiting_info_step(waiting_info_t* info) {
  uint32_t len = wcs_len(info->text);
  wcs_cpy(info->display, info->text);
  for (uint32_t i = 0; i < SYSTEM_BAR_DOTS_WIDTH; i++) {
    info->display[len + i] = i < info->dots ? u'.' : u' ';
  }
  info->display[len + SYSTEM_BAR_DOTS_WIDTH] = 0;
  info->dots = info->dots >= SYSTEM_BAR_DOTS_WIDTH - 1 ? 0 : info->dots + 1;
}

ret_t system_bar_bottom_on_waiting_timer(const timer_info_t* timer) {
  widget_t* strip = WIDGET(timer->ctx);
  waiting_info_t* info = waiting_info_of(strip);
  if (info == NULL || !info->active) return RET_REMOVE;
  waiting_info_step(info);
  widget_set_text(widget_lookup(strip, LABEL_NAME, true), info->display);
  return RET_REPEAT;
}

void system_bar_bottom_on_shown(widget_t* strip) {
  widget_set_prop_bool(strip, SHOWN_PROP, true);
  if (widget_get_prop_bool(strip, WAITING_PROP, false)) {
    widget_add_timer(strip, system_bar_bottom_on_waiting_timer, SYSTEM_BAR_DOTS_PERIOD_MS);
  } else if (!widget_get_prop_bool(strip, LASTING_PROP, false)) {
    start_hide(strip);
  }
}

ret_t on_show_end(void* ctx, event_t*) {
  system_bar_bottom_on_shown(WIDGET(ctx));
  return RET_REMOVE;
}

void strip_set_layout_and_animators(widget_t* strip, uint32_t hide_delay) {
  char params[SYSTEM_BAR_TEXT_SIZE];
  ve_snprintf(params, sizeof(params), "default(x=0,y=b,w=100%%,h=%d)",
              widget_get_prop_int(s_template, "h", s_template->h));
  widget_set_self_layout(strip, params);
  widget_layout(strip);
  char animators[SYSTEM_BAR_TEXT_SIZE];
  ve_snprintf(animators, sizeof(animators),
              "opacity(name=%s,auto_start=false,easing=quadratic_inout,from=0,to=255);"
              "opacity(name=%s,delay=%u,auto_start=false,easing=quadratic_inout,from=255,to=0)",
              SHOW_ANIMATOR, HIDE_ANIMATOR, hide_delay);
  widget_create_animator(strip, animators);
}

// A new strip on top of the others, fading in; it becomes the current strip.
widget_t* show_strip(const wchar16_t* text, system_bar_kind_t kind, bool waiting,
                     uint32_t hide_delay) {
  return_value_if_fail(s_template != NULL && s_template->parent != NULL, NULL);
  if (s_current != NULL && s_current_is_waiting) start_hide(s_current);
  widget_t* strip = widget_clone(s_template, s_template->parent);
  return_value_if_fail(strip != NULL, NULL);
  widget_set_visible(strip, true);
  widget_set_prop_bool(strip, STRIP_PROP, true);
  widget_set_prop_int(strip, ORDER_PROP, ++s_strips_shown);
  strip_set_layout_and_animators(strip, hide_delay);

  const strip_colours_t& colours = s_colours[(uint32_t)kind < ARRAY_SIZE(s_colours) ? kind : 0];
  widget_t* label = widget_lookup(strip, LABEL_NAME, true);
  widget_set_style_color(strip, "normal:bg_color", colours.background.color);
  widget_set_style_color(label, "normal:text_color", colours.text.color);
  widget_set_text(label, text != NULL ? text : u"");
  widget_set_prop_bool(strip, WAITING_PROP, waiting);

  widget_animator_t* show = widget_find_animator(strip, SHOW_ANIMATOR);
  if (show != NULL) {
    widget_animator_on(show, EVT_ANIM_END, on_show_end, strip);
    widget_animator_start(show);
  }
  s_current = strip;
  widget_on(strip, EVT_DESTROY, on_strip_widget_destroy, NULL);
  s_current_is_waiting = waiting;
  return strip;
}

// show(the text in UTF-16) for a UTF-8 text; NULL when it is no UTF-8.
template <typename Show>
widget_t* with_wide(const char* text, Show&& show) {
  wstr_t wide;
  wstr_init(&wide, 0);
  widget_t* strip = NULL;
  if (wstr_set_utf8(&wide, text != NULL ? text : "") == RET_OK) strip = show(wide.str);
  wstr_reset(&wide);
  return strip;
}

ret_t on_held_strip_destroyed(void* holder, event_t*) {
  *(widget_t**)holder = NULL;
  return RET_REMOVE;
}

}  // namespace

ret_t system_bar_bottom_init(widget_t* template_widget) {
  s_template = template_widget;
  if (template_widget != NULL) {
    widget_on(template_widget, EVT_DESTROY, on_strip_widget_destroy, NULL);
  }
  s_current = NULL;
  s_current_is_waiting = false;
  return RET_OK;
}

ret_t system_bar_bottom_set_hide_delay(uint32_t delay_ms) {
  s_hide_delay = delay_ms;
  return RET_OK;
}

ret_t system_bar_bottom_reset_hide_delay(void) {
  return system_bar_bottom_set_hide_delay(SYSTEM_BAR_HIDE_DELAY_MS);
}

widget_t* system_bar_bottom_show(const wchar16_t* text, system_bar_kind_t kind, bool waiting) {
  widget_t* strip = show_strip(text, kind, waiting, s_hide_delay);
  if (strip != NULL && !waiting) lengthen_requests(strip);
  return strip;
}

widget_t* system_bar_bottom_show_info(const wchar16_t* text) {
  return system_bar_bottom_show(text, SYSTEM_BAR_INFO, false);
}

widget_t* system_bar_bottom_show_error(const wchar16_t* text) {
  return system_bar_bottom_show(text, SYSTEM_BAR_ERROR, false);
}

widget_t* system_bar_bottom_show_error_utf8(const char* text) {
  return with_wide(text, [](const wchar16_t* wide) { return system_bar_bottom_show_error(wide); });
}

widget_t* system_bar_bottom_show_success(const wchar16_t* text) {
  return system_bar_bottom_show(text, SYSTEM_BAR_SUCCESS, false);
}

ret_t system_bar_bottom_show_waiting_info(const wchar16_t* text) {
  waiting_info_t* info = VE_ZALLOC(waiting_info_t);
  return_value_if_fail(info != NULL, RET_OOM);
  info->active = 1;
  // Cut so that the six trailing characters and the terminator still fit the display.
  wcs_ncpy(info->text, text != NULL ? text : u"", SYSTEM_BAR_TEXT_SIZE - SYSTEM_BAR_DOTS_WIDTH - 1);
  waiting_info_step(info);  // dots 0: the text and six blanks
  info->dots = 0;
  widget_t* strip = system_bar_bottom_show(info->display, SYSTEM_BAR_INFO, true);
  if (strip == NULL) {
    ve_mem_free(info);
    return RET_FAIL;
  }
  return widget_set_prop_pointer_ex(strip, WAIT_INFO_PROP, info, waiting_info_destroy);
}

widget_t* system_bar_bottom_show_lasting(const wchar16_t* text, system_bar_kind_t kind) {
  // Its fade-out starts when it is hidden, without a further delay.
  widget_t* strip = show_strip(text, kind, false, 0);
  if (strip != NULL) {
    widget_set_prop_bool(strip, LASTING_PROP, true);
    place_lasting(strip);
  }
  return strip;
}

widget_t* system_bar_bottom_show_request(const wchar16_t* text, system_bar_kind_t kind) {
  widget_t* strip = show_strip(text, kind, false, request_hide_delay());
  if (strip != NULL) {
    widget_set_prop_bool(strip, REQUEST_PROP, true);
    place_request(strip);
  }
  return strip;
}

widget_t* system_bar_bottom_show_request_utf8(const char* text) {
  return with_wide(text, [](const wchar16_t* wide) {
    return system_bar_bottom_show_request(wide, SYSTEM_BAR_ERROR);
  });
}

bool system_bar_bottom_renew_request(widget_t* strip, const wchar16_t* text) {
  return_value_if_fail(strip != NULL && has_prop(strip, REQUEST_PROP), false);
  widget_animator_t* hide = widget_find_animator(strip, HIDE_ANIMATOR);
  if (hide == NULL || hide->state == ANIMATOR_DONE) return false;
  bool fading = hide->state == ANIMATOR_RUNNING && hide->delay == 0;
  bool later = has_later_strip(strip);
  // A strip fading out beneath a later message would take the new text out of sight with it.
  if (fading && later) return false;
  widget_set_text(widget_lookup(strip, LABEL_NAME, true), text != NULL ? text : u"");
  // A later message waits for this one's time as it stood when it came, not for each renewal.
  if (!later) restart_request(strip);
  return true;
}

widget_t* system_bar_bottom_hold_request(widget_t** holder, const wchar16_t* text,
                                         system_bar_kind_t kind) {
  return_value_if_fail(holder != NULL, NULL);
  if (*holder != NULL) widget_off_by_ctx(*holder, holder);  // left to go by itself
  *holder = system_bar_bottom_show_request(text, kind);
  if (*holder != NULL) widget_on(*holder, EVT_DESTROY, on_held_strip_destroyed, holder);
  return *holder;
}

widget_t* system_bar_bottom_hold_lasting_utf8(widget_t** holder, const char* text,
                                              system_bar_kind_t kind) {
  return_value_if_fail(holder != NULL, NULL);
  if (*holder != NULL) return *holder;
  *holder = with_wide(text, [kind](const wchar16_t* wide) {
    return system_bar_bottom_show_lasting(wide, kind);
  });
  if (*holder != NULL) widget_on(*holder, EVT_DESTROY, on_held_strip_destroyed, holder);
  return *holder;
}

void system_bar_bottom_release(widget_t** holder) {
  widget_t* strip = holder != NULL ? *holder : NULL;
  if (strip == NULL) return;
  *holder = NULL;
  widget_off_by_ctx(strip, holder);
  system_bar_bottom_hide(strip);
}

ret_t system_bar_bottom_hide(widget_t* strip) {
  return_value_if_fail(strip != NULL, RET_BAD_PARAMS);
  widget_set_prop_bool(strip, LASTING_PROP, false);
  // Still fading in: the end of the fade-in starts the fade-out.
  if (widget_get_prop_bool(strip, SHOWN_PROP, false)) start_hide(strip);
  return RET_OK;
}

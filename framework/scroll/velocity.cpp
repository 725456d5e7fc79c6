// The velocity is an exponential average whose weight grows with the time between samples, so
// a burst of close samples does not swing it and a long pause lets the newest speed dominate.
#include "framework/scroll/velocity.h"

#include <cstring>

namespace {

const float SMOOTHING_SECONDS = 0.01f;
const float MIN_INTERVAL_SECONDS = 0.001f;

}  // namespace

velocity_t* velocity_reset(velocity_t* velocity) {
  if (velocity == NULL) return NULL;
  memset(velocity, 0, sizeof(*velocity));
  return velocity;
}

ret_t velocity_update(velocity_t* v, uint32_t time, int32_t x, int32_t y) {
  if (v == NULL) return RET_BAD_PARAMS;
  if (v->time == 0) {
    velocity_reset(v);
    v->time = time;
    v->x = (float)x;
    v->y = (float)y;
    return RET_OK;
  }
  float dt = time > v->time ? (float)(time - v->time) * 0.001f : MIN_INTERVAL_SECONDS;
  float nx = ((float)x - v->x) / dt;
  float ny = ((float)y - v->y) / dt;
  v->time = time;
  if (v->state == 0) {
    v->vx = nx;
    v->vy = ny;
    v->state = 1;
  } else {
    float weight = dt / (SMOOTHING_SECONDS + dt);
    v->vx += (nx - v->vx) * weight;
    v->vy += (ny - v->vy) * weight;
  }
  v->x = (float)x;
  v->y = (float)y;
  return RET_OK;
}

// Preloaded into a process under measurement: the first frame the process presents ends it at
// once, so that the process's run time is its time from exec to its first frame.
#include <SDL.h>
#include <unistd.h>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  (void)renderer;
  _exit(0);
}

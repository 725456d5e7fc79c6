// The floor under the program's start-up: an SDL window of the given size with the program
// screen's renderer choice (accelerated with vsync, else software) and its 16-bit streaming
// texture, presenting one frame.
#include <SDL.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  int w = argc > 1 ? atoi(argv[1]) : 1400;
  int h = argc > 2 ? atoi(argv[2]) : 730;
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* win = SDL_CreateWindow("baseline", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     w, h, SDL_WINDOW_RESIZABLE);
  if (win == NULL) return 1;
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (r == NULL) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* pixels = NULL;
  int pitch = 0;
  if (t != NULL && SDL_LockTexture(t, NULL, &pixels, &pitch) == 0) {
    memset(pixels, 0xEE, (size_t)pitch * (size_t)h);
    SDL_UnlockTexture(t);
  }
  SDL_RenderCopy(r, t, NULL, NULL);
  SDL_RenderPresent(r);
  SDL_Quit();
  return 0;
}

# Shared by the scripts: the project root and a configure-and-build step.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

# build DIR [cmake options...]: configure (once) and build DIR under the project root.
build() {
  local dir="$root/$1"; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

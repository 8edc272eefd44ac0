#!/usr/bin/env bash
# Keeps the platform libraries behind their facades: SDL only in engine/platform/sdl/*.cpp,
# Box2D only in engine/physics/*.cpp, Emscripten's and WebGL's headers and stb only in
# engine/platform/web/*.cpp, and none of them in any header. Names the offending lines.
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(engine game battle_view flow progress portal input toolkit app)
existing=()
for f in "${folders[@]}"; do [[ -d "$f" ]] && existing+=("$f"); done
bad=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  case "$file" in
    engine/platform/sdl/*.cpp) [[ "$hit" == *"<SDL"* ]] && continue ;;
    engine/physics/*.cpp) [[ "$hit" == *"<box2d"* ]] && continue ;;
    engine/platform/web/*.cpp) [[ "$hit" =~ \<(emscripten|GLES|stb/) ]] && continue ;;
  esac
  echo "outside its facade: $hit"
  bad=1
done < <(grep -rnE '#include\s*[<"](SDL|box2d/|emscripten|GLES|stb/)' "${existing[@]}" --include='*.cpp' --include='*.hpp' || true)
[[ $bad -eq 0 ]] && echo "SDL, Box2D and the browser's libraries stay behind their facades"
exit $bad

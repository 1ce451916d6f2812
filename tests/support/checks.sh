# Sourced by the shell tests: failures counted by fail, a work folder removed at exit, the re-run of a
# test under its own virtual display, and a folder of assets for a course fixture.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

new_work() {  # sets $work to a fresh folder, removed when the test exits
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
}

in_display() {  # in_display SCRIPT ARGS...: runs SCRIPT ARGS --inside-display WORK under Xvfb and exits with it
  new_work
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@" --inside-display "$work"
  exit $?
}

course_assets() {  # course_assets DIR SCENE: DIR/assets with the shipped templates and textures, its build listing scenes/SCENE
  local shipped
  shipped="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../assets" && pwd)"
  mkdir -p "$1/assets/scenes"
  ln -s "$shipped/templates" "$1/assets/templates"
  ln -s "$shipped/textures" "$1/assets/textures"
  echo "{\"scenes\": [\"scenes/$2\"]}" > "$1/assets/build.json"
}

#!/usr/bin/env bash
# Only the terminal layer (src/terminal) includes the headers of curses and
# terminfo: nothing else in src, the settings and kmcnf least of all, can
# reach the terminal's description. The terminal's own include of term.h is
# looked for too, so that a pattern that finds nothing cannot pass.
#   terminal_headers_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](n?curses(w)?/)?(n?curses|term|termcap|tic|unctrl|ncurses_dll)\.h[>"]'
outside=$(grep -rlE "$headers" src --include='*.cpp' --include='*.h' | grep -v '^src/terminal/')
if [[ -n "$outside" ]]; then
  echo "FAILED: curses or terminfo headers included outside src/terminal:"
  grep -HnE "$headers" $outside
  exit 1
fi
if ! grep -rqE "$headers" src/terminal; then
  echo "FAILED: not even src/terminal includes term.h: the pattern finds nothing"
  exit 1
fi
echo "curses and terminfo headers only in src/terminal: $(grep -rlE "$headers" src/terminal | tr '\n' ' ')"

#!/usr/bin/env bash
# The program never starts a shell and never finds the main program through
# PATH: no system(), popen(), wordexp(), "sh -c", nor PATH-searching exec or
# spawn. The one PATH search allowed is the print spooler's posix_spawnp of
# "lp" in src/system/spooler_printer.cpp.
#   no_shell_test.sh scan SOURCE_DIR             search the program's sources
#   no_shell_test.sh tidy SOURCE_DIR BUILD_DIR   clang-tidy's cert-env33-c over
#                                                them (exit 77: no clang-tidy)
set -uo pipefail
mode=$1
source_dir=$2

cd "$source_dir" || exit 1
mapfile -t sources < <(find src -name '*.cpp' -o -name '*.h' | sort)

scan() {
  local spooler=src/system/spooler_printer.cpp
  local spawn='\bposix_spawnp[[:space:]]*\('
  local forbidden='\b(system|popen|wordexp|execlp|execvp|execvpe)[[:space:]]*\(|sh -c|/bin/sh|"sh"|/bin/bash|"bash"'
  local found=0
  local scanned=0
  for file in "${sources[@]}"; do
    # Tests may write stand-in scripts for KM and lp; clang-tidy still
    # checks that they start no shell themselves.
    [[ "$file" == *_test.cpp ]] && continue
    scanned=$((scanned + 1))
    # Line comments may speak of the operating system (...); only code counts.
    local code
    code=$(sed -e 's://.*$::' "$file")
    local allowed_spawns=0
    [[ "$file" == "$spooler" ]] && allowed_spawns=1
    local spawns
    spawns=$(grep -oE "$spawn" <<<"$code" | wc -l)
    if grep -qE "$forbidden" <<<"$code" || [[ $spawns -gt $allowed_spawns ]]; then
      echo "$file: starts a shell or searches PATH:"
      grep -nE "$forbidden|$spawn" <<<"$code"
      found=1
    fi
  done
  if [[ $found -ne 0 ]]; then
    echo "FAILED: a shell or a PATH search in the sources" \
      "(the one allowed is the posix_spawnp of lp in $spooler)"
    return 1
  fi
  echo "no shell and no PATH search in $scanned program source files"
}

tidy() {
  local build_dir=$1
  local clang_tidy
  clang_tidy=$(command -v clang-tidy || command -v clang-tidy-14) || {
    echo "clang-tidy not installed: check skipped"
    return 77
  }
  if [[ ! -f "$build_dir/compile_commands.json" ]]; then
    echo "no $build_dir/compile_commands.json"
    return 1
  fi
  local units=()
  for file in "${sources[@]}"; do [[ "$file" == *.cpp ]] && units+=("$file"); done
  # Compiler warnings are not the question here, only the check.
  local output
  output=$(printf '%s\n' "${units[@]}" |
    xargs -P "$(nproc)" -n 1 "$clang_tidy" -p "$build_dir" --quiet \
      '-checks=-*,cert-env33-c' '-warnings-as-errors=*' '-header-filter=.*/src/.*' \
      --extra-arg=-Wno-everything 2>&1)
  local status=$?
  if [[ $status -ne 0 ]]; then
    grep -vE '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' <<<"$output"
    echo "FAILED: clang-tidy cert-env33-c"
    return 1
  fi
  echo "clang-tidy cert-env33-c: no findings in ${#units[@]} files"
}

case "$mode" in
  scan) scan ;;
  tidy) tidy "$3" ;;
  *) echo "usage: $0 scan|tidy SOURCE_DIR [BUILD_DIR]"; exit 2 ;;
esac

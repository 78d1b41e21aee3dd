#!/usr/bin/env bash
# The bash completion of kmcnf, run in bash as Tab runs it: the words so far
# in COMP_WORDS, then what the completion offers.
#   tests/completion_test.sh COMPLETION_FILE KMCNF
set -uo pipefail
completion=$(realpath -- "$1")
kmcnf=$(realpath -- "$2")
# The factory defaults: the signature and one line a setting.
golden=$(realpath -- "$(dirname -- "$0")/data/factory_defaults.cnf")

folder=$(mktemp -d "${TMPDIR:-/tmp}/kmcnf-completion.XXXXXX")
trap 'rm -rf -- "$folder"' EXIT
cd "$folder" || exit 1
mkdir shops
touch KM.CNF north.json shops/south.json
# The program as the user has it: on the PATH.
mkdir bin
ln -s "$kmcnf" bin/kmcnf
export PATH=$folder/bin:$PATH

# shellcheck source=/dev/null
source "$completion"

failures=0

# Offers WORDS...: the completion for the words given (the last one being
# completed) must be exactly the expected ones, one a line.
expect() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kmcnf
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  if [[ "$got" != "$(sort <<<"$expected")" ]]; then
    echo "FAILED: kmcnf completion of '${COMP_WORDS[*]}'"
    echo "  expected: $(tr '\n' ' ' <<<"$expected")"
    echo "  got:      $(tr '\n' ' ' <<<"$got")"
    failures=$((failures + 1))
  fi
}

names=$(kmcnf names | cut -f 2)
commands=$'names\nshow\nget\nset\nimport\ncheck\ndiff\ndefaults\nhistory'

expect "$commands" kmcnf ""
expect "set" kmcnf se
expect $'defaults\ndiff' kmcnf d
expect "$commands" kmcnf -f KM.CNF ""
expect "$commands" kmcnf --raw ""
expect $'-f\n--file\n--raw\n--help\n--version' kmcnf -
expect "$names" kmcnf get ""
expect "$(grep '^ta' <<<"$names")" kmcnf get ta
expect "tax-rate" kmcnf -f KM.CNF get tax-r
expect "" kmcnf get tax-rate ""
expect "copies=" kmcnf set cop
expect "heading-1=" kmcnf set --dry-run copies=2 heading-1
expect "" kmcnf set copies=
expect $'--dry-run' kmcnf set --d
expect $'--create' kmcnf import --cr
expect $'--backup' kmcnf defaults --b
expect $'--backup' kmcnf import --ba
expect $'--force\n--file' kmcnf defaults --f
expect $'--force\n--file' kmcnf set copies=2 --f
expect $'--json\n--non-default\n--file\n--raw\n--help' kmcnf show --
expect "" kmcnf set --wait ""
expect "copies=" kmcnf set --wait 5 cop
expect $'north.json' kmcnf import n
expect $'-\nKM.CNF\nbin\nnorth.json\nshops' kmcnf import ""
expect $'shops' kmcnf -f sh
expect "shops/south.json" kmcnf diff shops/
expect "" kmcnf diff KM.CNF ""
expect "" kmcnf names ""
expect "" kmcnf set --reason ""
expect "copies=" kmcnf set --reason "new price list" cop
expect "$(grep '^ta' <<<"$names")" kmcnf history copies ta
expect $'--since' kmcnf history --s
expect $'shops' kmcnf history -D sh
expect "$(grep '^ta' <<<"$names")" kmcnf history -D shops --since today ta

# Every name kmcnf knows is offered, and nothing else: one a setting of the
# factory defaults.
settings=$(($(wc -l <"$golden") - 1))
[[ $(wc -l <<<"$names") -eq $settings ]] || {
  echo "FAILED: kmcnf names lists $(wc -l <<<"$names") settings, not $settings"
  failures=$((failures + 1))
}

if ((failures > 0)); then
  echo "$failures completion cases failed"
  exit 1
fi
echo "kmcnf completion: every case passed"

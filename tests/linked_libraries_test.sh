#!/bin/sh
# Each program given links no library whose name matches PATTERN (an
# extended regular expression), and each program given with a "+" first
# does link one, so that a pattern that matches no library's name cannot
# pass; every program still links the libraries it does need, so that a
# readelf that printed nothing cannot pass either.
#   linked_libraries_test.sh PATTERN [+]PROGRAM...
pattern=$1
shift
status=0
for program in "$@"; do
  must=0
  case "$program" in
    +*) must=1; program=${program#+} ;;
  esac
  needed=$(readelf --dynamic "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  case "$needed" in
    *libstdc++*) ;;
    *) echo "$program: no NEEDED entries read"; status=1; continue ;;
  esac
  if printf '%s\n' "$needed" | grep -Eq "$pattern"; then
    [ $must -eq 1 ] && continue
    echo "$program links a library that matches $pattern:"; printf '  %s\n' $needed; status=1
  elif [ $must -eq 1 ]; then
    echo "$program links no library that matches $pattern:"; printf '  %s\n' $needed; status=1
  fi
done
exit $status

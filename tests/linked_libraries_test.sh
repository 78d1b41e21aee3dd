#!/bin/sh
# Each program given links no libsystemd (it is loaded when first needed) and
# still links the libraries it does need, so that a readelf that printed
# nothing cannot pass.
status=0
for program in "$@"; do
  needed=$(readelf --dynamic "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  case "$needed" in
    *libstdc++*) ;;
    *) echo "$program: no NEEDED entries read"; status=1; continue ;;
  esac
  if printf '%s\n' "$needed" | grep -q '^libsystemd'; then
    echo "$program links libsystemd:"; printf '  %s\n' $needed; status=1
  fi
done
exit $status

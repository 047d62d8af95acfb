#!/bin/bash
# Regenerates every generated source of the library (tables, polynomial
# coefficients, constants: each family's tools/<family>/regen.sh) into a
# scratch directory and compares it with what is committed; also checks the
# R side against the function list (tools/r/gen_r_api.R --check).
#   bash tools/regen.sh           report differences, exit 1 if any
#   bash tools/regen.sh --write   also copy the regenerated files into place
# Needs g++, MPFR (libmpfr-dev) and Sollya (sollya), as `make deps` installs.
set -u
cd "$(dirname "$0")/.."
write=no
[ "${1:-}" = --write ] && write=yes
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for script in tools/*/regen.sh; do
  family=$(basename "$(dirname "$script")")
  echo "== $family =="
  if ! bash "$script" "$out/$family"; then
    echo "$script failed"
    status=1
    continue
  fi
  while IFS= read -r f; do
    rel=${f#"$out/$family/"}
    if [ ! -f "$rel" ]; then
      echo "  new: $rel (not committed)"
      status=1
    elif cmp -s "$f" "$rel"; then
      echo "  same: $rel"
    else
      echo "  DIFFERS: $rel"
      diff "$rel" "$f" | head -20
      status=1
    fi
    if [ "$write" = yes ]; then
      mkdir -p "$(dirname "$rel")"
      cp "$f" "$rel"
    fi
  done < <(find "$out/$family" -type f | sort)
done
echo "== R interface =="
if [ "$write" = yes ]; then
  Rscript tools/r/gen_r_api.R || status=1
else
  Rscript tools/r/gen_r_api.R --check || status=1
fi
if [ "$status" -eq 0 ]; then echo "every generated file matches its generator"; fi
exit $status

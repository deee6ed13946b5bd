#!/bin/sh
# Checks man pages: each renders with groff without a single warning and has the sections that
# every page of ours carries. Fails when groff is not installed (./run-tests installs it as root).
command -v groff >/dev/null 2>&1 || {
  echo "groff is not installed: install the package groff-base"
  exit 1
}

status=0
for page in "$@"; do
  warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page: groff warns:"
    echo "$warnings"
    status=1
  fi
  if grep -n '@[A-Z_]*@' "$page"; then
    echo "$page: a value was not filled in"
    status=1
  fi
  for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    if ! grep -q "^\.SH \"*$section\"*\$" "$page"; then
      echo "$page: no $section section"
      status=1
    fi
  done
done
exit $status

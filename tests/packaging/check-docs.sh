#!/usr/bin/env bash
# Checks what the program installs for the desktop and for man(1), with the
# validators Debian's own tools use:
#   check-docs.sh man <build folder> <program>...   the manual pages
#   check-docs.sh metainfo <file.metainfo.xml>       the AppStream metadata
#   check-docs.sh desktop <file.desktop>...          the desktop entries
# Exits 77 (skipped) with a message when the tool it needs is missing;
# scripts/install-deps.sh test installs them.
set -uo pipefail

mode=$1
shift
failures=0
fail() { printf 'FAIL: %s\n' "$*"; failures=$((failures + 1)); }
skip() { printf 'SKIP: %s (scripts/install-deps.sh test installs it)\n' "$*"; exit 77; }

check_man() {
  local build=$1
  shift
  command -v scdoc >/dev/null || skip "scdoc is not installed, so the build made no manual pages"
  command -v man >/dev/null || skip "man (man-db) is not installed"
  local program name page text warnings option
  for program in "$@"; do
    name=$(basename "$program")
    page="$build/man/$name.1.gz"
    [ -f "$page" ] || { fail "$page was not built"; continue; }
    # gzip -9n: no file name and no time in the header (bytes 4-7), so
    # the same page gives the same bytes.
    [ "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' \n')" = 0000000000 ] ||
      fail "$page holds a name or a time in its gzip header"
    text=$(zcat "$page")
    # The same check as lintian's: groff's warnings while formatting.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name(1): groff warns: $warnings"
    grep -q "^\.TH \"$name\" \"1\" \"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" <<<"$text" || fail "$name(1) has no .TH line with a date"
    grep -q '@VERSION@' <<<"$text" && fail "$name(1) still holds @VERSION@"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
      grep -q "^\.SH $section\$" <<<"$text" || fail "$name(1) has no section $section"
    done
    # Every option the command's --help names is described on the page.
    for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
      grep -qF -- "\\fB$option" <<<"$text" || fail "$name(1) does not describe $option, which --help names"
    done
    # So is every environment variable it names, in the ENVIRONMENT section.
    local environment
    environment=$(sed -n '/^\.SH ENVIRONMENT$/,/^\.SH /p' <<<"$text")
    for option in $("$program" --help | grep -o 'ORVINTALE_[A-Z_]*' | sort -u); do
      grep -qF -- "\\fB$option" <<<"$environment" || fail "$name(1) does not describe $option, which --help names"
    done
  done
}

check_metainfo() {
  local file=$1
  command -v appstreamcli >/dev/null || skip "appstreamcli (appstream) is not installed"
  local out
  out=$(appstreamcli validate --no-net --no-color "$file" 2>&1) || fail "appstreamcli refuses $file: $out"
  printf '%s\n' "$out"
  # Warnings fail too: a software centre may leave the program out for them.
  grep -q '^W:' <<<"$out" && fail "appstreamcli warns about $file"
  local text
  text=$(<"$file")
  for element in '<summary>' '<description>' '<project_license>' '<releases>' '<content_rating' '<launchable type="desktop-id">'; do
    grep -qF -- "$element" <<<"$text" || fail "$file has no $element"
  done
  # Addresses only where the project publishes them: none of the reserved
  # example domains.
  grep -qE '[a-z0-9-]\.example([/"<]|$)' <<<"$text" && fail "$file names a placeholder address"
}

check_desktop() {
  command -v desktop-file-validate >/dev/null || skip "desktop-file-validate (desktop-file-utils) is not installed"
  local file out
  for file in "$@"; do
    out=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate refuses $file: $out"
    grep -q 'error:\|warning:' <<<"$out" && fail "desktop-file-validate warns about $file: $out"
  done
}

case $mode in
man) check_man "$@" ;;
metainfo) check_metainfo "$@" ;;
desktop) check_desktop "$@" ;;
*) echo "usage: $0 man|metainfo|desktop ..." >&2; exit 2 ;;
esac
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"

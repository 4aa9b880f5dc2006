#!/usr/bin/env bash
# Checks the manual pages against the programs they describe: each command
# that `talvenor-profile --help` lists has a subsection of its own (.SS) in
# both talvenor-profile pages, and each of its options an entry in their
# options section; each option `talvenor --help` lists an entry in both
# talvenor pages' options section; and every page renders without a
# warning from man.
# Usage: check-man-pages.sh TALVENOR_PROFILE MAN_SOURCE_DIR [TALVENOR]
# Exits 77 (skipped) when man is not installed.
set -euo pipefail
tool="$1"
man_dir="$2"
pages=("$man_dir/talvenor-profile.1" "$man_dir/zh_CN/talvenor-profile.1")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

help="$("$tool" --help)"
# The help's blocks: "命令：" lists a command per line indented by two
# spaces, "选项：" an option (or a short and a long form) per line.
commands=$(awk '/^命令：/ {on = 1; next} /^$/ {on = 0} on && /^  [a-z]/ {print $1}' <<<"$help")
options=$(awk '/^选项：/ {on = 1; next} /^$/ {on = 0} on && /^  -/ {
  for (i = 1; i <= NF; i++) { word = $i; sub(/,$/, "", word); if (word ~ /^-/) print word; else break }
}' <<<"$help")
[ -n "$commands" ] || fail "no commands found in the help text"
[ -n "$options" ] || fail "no options found in the help text"

# The options section: from the second-level heading OPTIONS (or 选项) to the next.
options_section() {
  awk '/^\.SH / {on = ($2 == "OPTIONS" || $2 == "选项"); next} on' "$1"
}

for page in "${pages[@]}"; do
  for command in $commands; do
    grep -Eq "^\.SS $command( |$)" "$page" || fail "$page has no subsection for the command $command"
  done
  section="$(options_section "$page")"
  [ -n "$section" ] || fail "$page has no options section"
  for option in $options; do
    roff="${option//-/\\-}"
    grep -Fq -- "$roff" <<<"$section" || fail "$page does not describe the option $option"
  done
done

# The program's own options, from its help (which needs no display).
if [ -n "${3:-}" ]; then
  program_options=$("$3" --help | awk '/^选项：/ {on = 1; next} /^$/ {on = 0} on && /^  -/ {
    for (i = 1; i <= NF; i++) { word = $i; sub(/,$/, "", word); if (word ~ /^-/) print word; else break }
  }')
  [ -n "$program_options" ] || fail "no options found in talvenor's help text"
  for page in "$man_dir/talvenor.1" "$man_dir/zh_CN/talvenor.1"; do
    section="$(options_section "$page")"
    for option in $program_options; do
      roff="${option//-/\\-}"
      grep -Fq -- "$roff" <<<"$section" || fail "$page does not describe the option $option"
    done
  done
fi

if command -v man >/dev/null; then
  for page in "$man_dir"/*.1 "$man_dir"/*/*.1; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
  done
else
  echo "skipped rendering: man is not installed"
  [ "$failures" -eq 0 ] && exit 77
fi

[ "$failures" -eq 0 ] || exit 1
echo "manual pages checked: $(wc -w <<<"$commands") commands, $(wc -w <<<"$options") options"

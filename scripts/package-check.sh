#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: lintian,
# with any error or warning failing the check (the few overrides are
# justified in packaging/debian/lintian-overrides), and the AppStream data
# and the desktop entry the package installs through their validators.
# Builds in ./build as scripts/build.sh does, which after the tests has
# nothing left to do. Installs what is missing first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
source "$root/scripts/packages.sh"
"$root/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
"$root/scripts/build.sh" >/dev/null

rm -f "$build"/talvenor_*.deb
log="$(mktemp)"
(cd "$build" && cpack -G DEB) >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
rm -f "$log"
debs=("$build"/talvenor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single package" >&2; exit 1; }
deb="${debs[0]}"
echo "== $(basename "$deb")"

# Every tag is shown, the informational and pedantic ones too; errors and
# warnings fail. Lintian run as root (as in CI) says so, which is no finding.
status=0
report="$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1)" || status=$?
grep -v '^running with root privileges is not recommended!$' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian: errors or warnings (above)" >&2; exit 1; }
echo "lintian: no errors or warnings"

contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$contents"/usr/share/applications/*.desktop
echo "desktop entry valid"

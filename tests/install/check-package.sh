#!/usr/bin/env bash
# check-package.sh BUILD_DIR: builds the Debian package of a built tree into a temporary folder
# and checks its fields, its files (installed-files.txt under /usr) and lintian's verdict.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/kvadron_*.deb)
deb="${debs[0]}"
[[ -f "$deb" ]] || { echo "FAIL: cpack made no kvadron_*.deb" >&2; exit 1; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[[ "$(dpkg-deb -f "$deb" Package)" == kvadron ]] || fail "the package is not named kvadron"
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the package is not in the games section"
[[ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ]] || fail "the package has no long description"
# The libraries' packages, as dpkg-shlibdeps finds them.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6gui6 libsdl2-2.0-0 libstdc++6; do
    [[ "$depends" == *"$library "* ]] || fail "the package does not depend on $library: $depends"
done

expected="$(dirname "$0")/installed-files.txt"
diff <(sed 's|^|usr/|' "$expected" | sort) \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) ||
    fail "the package's files differ from installed-files.txt (< missing, > unexpected)"

# Errors fail; warnings are shown, and those accepted carry an override in the package.
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian finds errors"
grep -v '^running with root privileges' "$work/lintian.log" >&2 || true

if ((failures)); then
    echo "$failures problem(s) with the package" >&2
    exit 1
fi
echo "package: $(basename "$deb"), $(wc -l <"$expected") files, lintian without errors"

#!/usr/bin/env bash
# CI for the packages, as root on Debian:
#   packaging/ci-check.sh deb       make package, then lintian, the manual page
#                                   against the program's help, the .desktop
#                                   entry and AppStream data, and an install,
#                                   a run and a removal that leave the system
#                                   as it was
#   packaging/ci-check.sh windows   make package-windows, then what the zip holds
# With a build folder after the word, its package is checked as it is,
# without make (e.g. one configured by hand with cmake and packed with cpack).
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
installed=no
cleanup() {
    if [ "$installed" = yes ]; then dpkg -r krlc >/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

say() { echo "packaging: $*"; }
fail() { echo "packaging: FAILED: $*" >&2; exit 1; }

# Warnings of lintian that cannot apply to this package, each with its reason
# in the README's packaging section; none so far.
lintian_accepted=""

check_deb() {
    local build=${1:-}
    if [ -z "$build" ]; then
        build=build
        make --no-print-directory package
    fi
    make --no-print-directory deps PACKAGES="lintian desktop-file-utils appstream man-db python3"

    local version arch deb
    version=$(package_version "$build")
    arch=$(dpkg --print-architecture)
    deb=$build/krlc_${version}_${arch}.deb
    [ -f "$deb" ] || fail "no $deb"
    say "$deb"

    say "manual page of krlc-cli against its help"
    python3 tools/make-cli-man-page.py "$build/bin/krlc-cli" --check

    say "lintian"
    lintian --fail-on error,warning --display-info ${lintian_accepted:+--suppress-tags "$lintian_accepted"} "$deb"

    dpkg-deb -x "$deb" "$work/root"
    say "desktop-file-validate"
    desktop-file-validate "$work/root/usr/share/applications/krlc.desktop"
    say "appstreamcli validate"
    appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml
    # The screenshot is there only with an address for it; check that form too.
    cmake -DTEMPLATE=packaging/krlc.metainfo.xml.in -DCHANGELOG=packaging/changelog \
          -DOUTPUT="$work/with-screenshot.metainfo.xml" -DID=invalid.krlc.krlc \
          -DHOMEPAGE=https://krlc.invalid/ -DSCREENSHOT_URL=https://krlc.invalid/screenshot.png \
          -P packaging/Metainfo.cmake
    appstreamcli validate --no-net "$work/with-screenshot.metainfo.xml"

    if dpkg-query -W -f='${Status}' krlc 2>/dev/null | grep -q 'ok installed'; then
        fail "krlc is installed already: remove it first (dpkg -r krlc)"
    fi
    say "dpkg -i, a run, dpkg -r"
    # The folders the package writes into and the ones above them (where
    # the triggers keep their caches): their files are compared by content.
    dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { path = substr($6, 2)
        while (sub(/\/[^\/]*$/, "", path) && path != "") print path }' | sort -u > "$work/folders"
    touch "$work/start"
    snapshot "$work/before" "$work/folders"
    installed=yes
    dpkg -i "$deb"
    run_installed "$version"
    dpkg -r krlc
    installed=no
    snapshot "$work/after" "$work/folders"
    if ! diff -u "$work/before" "$work/after"; then
        fail "dpkg -i then dpkg -r changed the files above"
    fi
    # Any other file of /usr written since (a trigger's cache, say) must have
    # been compared too.
    grep -E '^[0-9a-f]{32}  /' "$work/before" | cut -c35- | LC_ALL=C sort > "$work/compared"
    find /usr /opt -xdev -type f -newer "$work/start" | LC_ALL=C sort > "$work/written"
    local unchecked
    unchecked=$(LC_ALL=C comm -23 "$work/written" "$work/compared")
    [ -z "$unchecked" ] || fail "written during dpkg -i and -r, not compared: $unchecked"
    if man -w krlc-cli >/dev/null 2>&1; then
        fail "man still finds krlc-cli after the removal"
    fi
    say "the system is as it was before dpkg -i"
}

# The installed programs do what the build's do.
run_installed() {
    local version=$1
    local shown
    shown=$(/usr/bin/krlc-cli --version)
    [ "$shown" = "krlc-cli $version" ] || fail "/usr/bin/krlc-cli --version says '$shown'"
    /usr/bin/krlc-cli to-latin < tests/cli/fixtures/russian.txt > "$work/russian.latin"
    cmp "$work/russian.latin" tests/cli/fixtures/russian.latin ||
        fail "/usr/bin/krlc-cli to-latin of tests/cli/fixtures/russian.txt is not russian.latin"
    say "/usr/bin/krlc-cli to-latin < russian.txt gives russian.latin"
    [ -x /usr/bin/krlc ] || fail "no /usr/bin/krlc"
    for page in krlc krlc-cli; do
        [ "$(man -w $page)" = /usr/share/man/man1/$page.1.gz ] || fail "man -w $page: $(man -w $page 2>&1)"
    done
}

# Every file, folder and link under the system's folders: name, type, mode,
# owner, and a file's size or a link's target. The contents of every file in
# /etc and /var and of those directly in the folders listed in $2. Left out:
# logs, apt's lists, dpkg's backups of its own database, and man-db's index:
# its trigger adds the pages and, as Debian runs it for every package
# (mandb --no-purge), keeps the names of removed ones until man-db's daily
# purge, so whatis names krlc-cli until then; man itself no longer finds it.
snapshot() {
    local prune=( \( -path /var/log -o -path /var/tmp -o -path /var/cache/apt -o -path /var/lib/apt/lists
                    -o -path /var/cache/man -o -path '/var/lib/dpkg/*-old' \) -prune -o )
    {
        find /usr /opt /etc /var -xdev "${prune[@]}" -type d -printf '%p d %m %u %g\n' \
             -o -printf '%p %y %m %u %g %s %l\n'
        { find /etc /var -xdev "${prune[@]}" -type f -print0
          while read -r folder; do
              [ -d "$folder" ] && find "$folder" -maxdepth 1 -type f -print0
          done < "$2"
        } | xargs -0 -r md5sum
    } | LC_ALL=C sort -u > "$1"
}

check_windows() {
    local build=${1:-}
    if [ -z "$build" ]; then
        build=build-windows
        make --no-print-directory package-windows
    fi
    local version zip
    version=$(package_version "$build")
    zip=$build/krlc-cli-${version}-windows-x64.zip
    [ -f "$zip" ] || fail "no $zip"
    local archive
    archive=$(realpath "$zip")
    (cd "$work" && cmake -E tar xf "$archive")
    local folder=$work/krlc-cli-${version}-windows-x64
    [ "$(cd "$work" && find . -type f | LC_ALL=C sort | tr '\n' ' ')" = \
      "./krlc-cli-${version}-windows-x64/README.txt ./krlc-cli-${version}-windows-x64/krlc-cli.exe " ] ||
        fail "$zip holds: $(cd "$work" && find . -type f)"
    [ "$(head -c 2 "$folder/krlc-cli.exe")" = MZ ] || fail "krlc-cli.exe in the zip is no Windows program"
    local lines crlf
    lines=$(wc -l < "$folder/README.txt")
    crlf=$(grep -c $'\r$' "$folder/README.txt")
    [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] ||
        fail "README.txt: $crlf of $lines lines end in CR LF"
    grep -q "^krlc-cli $version for Windows"$'\r$' "$folder/README.txt" || fail "README.txt names no version $version"
    say "$zip: krlc-cli.exe and README.txt, $lines lines, every one CR LF"
}

# The version CPack was given, from project() in CMakeLists.txt.
package_version() {
    sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"
}

case "${1:-}" in
    deb) check_deb "${2:-}" ;;
    windows) check_windows "${2:-}" ;;
    *) echo "usage: packaging/ci-check.sh deb|windows [BUILD_FOLDER]" >&2; exit 2 ;;
esac

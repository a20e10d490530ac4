#!/usr/bin/env bash
# CI for the packages, as root on Debian:
#   packaging/ci-check.sh deb       make package, then lintian, the manual page
#                                   against the program's help, the .desktop
#                                   entry and AppStream data, and an install,
#                                   a run and a removal that leave the system
#                                   as it was
#   packaging/ci-check.sh windows   make package-windows, then what the zip
#                                   holds, and the setup under Wine: install,
#                                   a run, install again, uninstall, which
#                                   leaves the Wine prefix as it was; PATH of
#                                   lengths around what NSIS reads whole, a
#                                   second setup into another folder, the
#                                   zip's krlc.exe running elsewhere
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

# Waits until $1 (1 unless given) of krlc.exe's windows show: the programs
# are then surely running.
wait_for_window() {
    for _ in $(seq 600); do
        [ "$(xdotool search --onlyvisible --name 'Конвертер' 2>/dev/null | wc -l)" -ge "${1:-1}" ] && return 0
        sleep 0.1
    done
    fail "krlc.exe's window did not appear"
}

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

    say "manual pages of krlc-cli (English and Russian) against its help"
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
    [ "$(man -L ru -w krlc-cli)" = /usr/share/man/ru/man1/krlc-cli.1.gz ] ||
        fail "man -L ru -w krlc-cli: $(man -L ru -w krlc-cli 2>&1)"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -L ru krlc-cli 2>&1 | grep -q 'ОПИСАНИЕ' ||
        fail "man -L ru krlc-cli does not show the Russian page"
    say "man -L ru krlc-cli shows the Russian page"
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
    zip=$build/krlc-${version}-windows-x64.zip
    [ -f "$zip" ] || fail "no $zip"
    local archive
    archive=$(realpath "$zip")
    mkdir "$work/zip"
    (cd "$work/zip" && cmake -E tar xf "$archive")
    local folder=$work/zip/krlc-${version}-windows-x64
    (cd "$folder" && find . -type f | LC_ALL=C sort) > "$work/zip-files"
    [ "$(tr '\n' ' ' < "$work/zip-files")" = \
      "./README.txt ./copyright.txt ./guide-ru.html ./krlc-cli.exe ./krlc.exe " ] ||
        fail "$zip holds: $(cd "$work/zip" && find . -type f)"
    for program in krlc.exe krlc-cli.exe; do
        [ "$(head -c 2 "$folder/$program")" = MZ ] || fail "$program in the zip is no Windows program"
    done
    local text lines crlf
    for text in README.txt copyright.txt; do
        lines=$(wc -l < "$folder/$text")
        crlf=$(grep -c $'\r$' "$folder/$text")
        [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] ||
            fail "$text: $crlf of $lines lines end in CR LF"
    done
    # UTF-8 with its byte order mark, so that Notepad shows the Russian.
    head -n 1 "$folder/README.txt" | grep -q "^"$'\xef\xbb\xbf'"krlc $version for Windows"$'\r$' ||
        fail "README.txt does not start with the mark and 'krlc $version for Windows'"
    grep -q 'krlc.exe' "$folder/README.txt" && grep -q 'krlc-cli.exe' "$folder/README.txt" ||
        fail "README.txt does not name both programs"
    say "$zip: $(tr '\n' ' ' < "$work/zip-files")CR LF line ends"
    check_guide_page "$folder/guide-ru.html"

    local setup=$build/krlc-${version}-setup.exe
    [ -f "$setup" ] || fail "no $setup"
    chmod +x "$setup"
    make --no-print-directory deps PACKAGES="wine wine64 xvfb xauth binutils xdotool"
    # One X display for every step, since the uninstaller goes on after the
    # program started for it has returned.
    xvfb-run -a bash "$0" setup "$(realpath "$setup")" "$version" "$work/zip-files"
}

# The translators' guide as a page that opens alone: UTF-8 said, the guide's
# title, every picture inside it, no address outside it but links.
check_guide_page() {
    local page=$1
    grep -q '<meta charset="utf-8">' "$page" || fail "$page does not say it is UTF-8"
    grep -q '<title>Руководство переводчика krlc</title>' "$page" || fail "$page has not the guide's title"
    grep -q '<h2 id="кодировка-вывода-в-cmd">' "$page" || fail "$page lacks the section on cmd's encodings"
    ! grep -o '<img[^>]*src="[^"]*"' "$page" | grep -v 'src="data:image/png;base64,' ||
        fail "$page shows a picture from a file beside it"
    [ "$(grep -c '<img' "$page")" -ge 1 ] || fail "$page shows no picture"
    say "$page: UTF-8, the guide, its pictures inside"
}

# The texts of a Windows shortcut, where its target stands (in the ANSI code
# page and in UTF-16), read whole before grep -q ends the pipe.
shortcut_target() {
    local texts
    texts=$(strings -a "$1"; strings -el "$1")
    printf '%s\n' "$texts"
}

# The setup in a fresh Wine prefix: install, use, install again, uninstall;
# krlc's files and keys are gone then, the rest as it was.
check_setup() {
    local setup=$1 version=$2 zip_files=$3
    export WINEPREFIX=$work/wine WINEDEBUG=-all LC_ALL=C.UTF-8
    # winemenubuilder would copy the Start menu into the user's Linux menu.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
    local user_path='C:\tools;%USERPROFILE%\bin'
    wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f >/dev/null
    local user=$WINEPREFIX/drive_c/users/$(whoami)
    local folder=$user/AppData/Local/Programs/krlc
    local folder_windows='C:\users\'"$(whoami)"'\AppData\Local\Programs\krlc'
    local shortcut="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/krlc.lnk"
    local guide_shortcut="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Руководство переводчика.lnk"
    local uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\krlc'
    prefix_state "$work/before"

    say "silent setup in a fresh Wine prefix"
    wine "$setup" /S || fail "the setup failed"
    wineserver --wait
    (cd "$folder" && find . -type f | LC_ALL=C sort) > "$work/installed"
    echo ./uninstall.exe | cat - "$zip_files" | LC_ALL=C sort | diff -u - "$work/installed" ||
        fail "the installed files are not the zip's and uninstall.exe"
    [ -f "$shortcut" ] || fail "no Start menu shortcut $shortcut"
    [ -f "$guide_shortcut" ] || fail "no Start menu entry for the guide: $guide_shortcut"
    shortcut_target "$guide_shortcut" | grep -qiF "$folder_windows\guide-ru.html" ||
        fail "the guide's Start menu entry does not lead to guide-ru.html: $(shortcut_target "$guide_shortcut")"
    registry_value "$uninstall_key" DisplayName | grep -qx 'REG_SZ krlc' || fail "no uninstall entry"
    for value in "DisplayVersion REG_SZ $version" "Publisher REG_SZ krlc developers" \
                 "DisplayIcon REG_SZ $folder_windows\\krlc.exe,0" "InstallLocation REG_SZ $folder_windows" \
                 "UninstallString REG_SZ \"$folder_windows\\uninstall.exe\"" \
                 "QuietUninstallString REG_SZ \"$folder_windows\\uninstall.exe\" /S" \
                 "NoModify REG_DWORD 0x1" "NoRepair REG_DWORD 0x1"; do
        [ "$(registry_value "$uninstall_key" "${value%% *}")" = "${value#* }" ] ||
            fail "${value%% *} is '$(registry_value "$uninstall_key" "${value%% *}")', not '${value#* }'"
    done
    for program in "$setup" "$folder/uninstall.exe"; do
        strings -el "$program" | grep -A1 -x ProductVersion | grep -qx "$version" ||
            fail "$program carries no version information $version"
    done
    registry_value "$uninstall_key" EstimatedSize | grep -qx 'REG_DWORD 0x[0-9a-f]\+' || fail "no EstimatedSize"
    [ "$(registry_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $user_path" ] ||
        fail "the setup changed Path without /PATH"

    local shown
    shown=$(wine "$folder/krlc-cli.exe" --version | tr -d '\r')
    [ "$shown" = "krlc-cli $version" ] || fail "the installed krlc-cli.exe --version says '$shown'"
    wine "$folder/krlc-cli.exe" to-latin < tests/cli/fixtures/russian.txt > "$work/russian.latin"
    cmp "$work/russian.latin" tests/cli/fixtures/russian.latin ||
        fail "the installed krlc-cli.exe to-latin of russian.txt is not russian.latin"
    say "installed: the zip's files, uninstall.exe, the shortcuts (krlc, the guide), the uninstall entry; krlc-cli.exe recodes"

    say "the setup twice again over it, with /PATH"
    wine "$setup" /S /PATH && wine "$setup" /S /PATH || fail "the setup over an installed copy failed"
    wineserver --wait
    (cd "$folder" && find . -type f | LC_ALL=C sort) | diff -u "$work/installed" - ||
        fail "installing again changed the files"
    [ "$(registry_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $user_path;$folder_windows" ] ||
        fail "Path with /PATH, twice: $(registry_value 'HKCU\Environment' Path)"

    say "the uninstaller while krlc.exe runs"
    wine "$folder/krlc.exe" &
    local window=$!
    wait_for_window
    local status=0
    # _?= runs it where it is and waits: the exit code is its own.
    wine "$folder/uninstall.exe" /S "_?=$folder_windows" || status=$?
    [ "$status" = 2 ] || fail "the uninstaller with krlc.exe running ended with $status, not 2"
    (cd "$folder" && find . -type f | LC_ALL=C sort) | diff -u "$work/installed" - ||
        fail "the uninstaller removed files while krlc.exe ran"
    kill "$window"
    wineserver --kill
    wineserver --wait

    say "QuietUninstallString, with a file of the user's in the folder and the window's settings"
    echo mine > "$folder/notes.txt"
    wine reg add 'HKCU\Software\krlc\krlc\GameView' /v font /d 'C:\Games\UW1\DATA\FONT5X6P.SYS' /f >/dev/null
    local quiet program
    quiet=$(registry_value "$uninstall_key" QuietUninstallString)
    program=${quiet#REG_SZ \"}
    program=${program%\" /S}
    wine "$program" /S || fail "QuietUninstallString failed"
    wineserver --wait
    prefix_state "$work/after"
    # Everything as before but the user's file and the folders it keeps.
    { cat "$work/before"
      printf '%s d\n' "${folder%/krlc}" "$folder"
      printf '%s f\n' "$folder/notes.txt"; } | LC_ALL=C sort > "$work/expected"
    diff -u "$work/expected" "$work/after" || fail "the uninstall left the prefix otherwise than it was"
    say "uninstalled: the prefix's files and krlc's keys as before, Path too; the user's file kept"
    rm "$folder/notes.txt"
    rmdir "$folder" "${folder%/krlc}"

    check_setup_path_lengths
    check_setup_moved
    check_setup_portable_running "$(dirname "$zip_files")/zip/krlc-$version-windows-x64"
    prefix_state "$work/after"
    diff -u "$work/before" "$work/after" || fail "the checks above left the prefix otherwise than it was"
    wineserver --wait
}

# Path of the lengths around what NSIS reads whole (1023 characters, and
# 1022 with its room for ";FOLDER"): the setup with /PATH adds the folder
# only to a Path it read whole and that then still is; otherwise it leaves
# Path as it was and ends with 3. The uninstall then gives Path back as it
# was. "none" is no Path value at all.
check_setup_path_lengths() {
    say "setup /S /PATH and the uninstall with a Path of each length around NSIS's limit"
    local room=$(( 1022 - 1 - ${#folder_windows} )) # the longest Path that takes ";FOLDER"
    local row length expected status path
    for row in "none 0" "$room 0" "$((room + 1)) 3" "1000 3" "1022 3" "1023 3" "1024 3" "1600 3" "8000 3"; do
        length=${row% *}
        expected=${row#* }
        if [ "$length" = none ]; then
            path=""
            wine reg delete 'HKCU\Environment' /v Path /f >/dev/null
        else
            path=$(path_of_length "$length")
            wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$path" /f >/dev/null
        fi
        status=0
        wine "$setup" /S /PATH || status=$?
        [ "$status" = "$expected" ] || fail "setup /S /PATH with a Path of $length characters ended with $status, not $expected"
        if [ "$expected" = 3 ]; then
            [ "$(registry_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $path" ] ||
                fail "setup /S /PATH changed a Path of $length characters"
        elif [ "$length" = none ]; then
            [ "$(registry_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $folder_windows" ] ||
                fail "setup /S /PATH without a Path made it '$(registry_value 'HKCU\Environment' Path)'"
        else
            [ "$(registry_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $path;$folder_windows" ] ||
                fail "setup /S /PATH with a Path of $length characters did not add the folder to it whole"
        fi
        uninstall_waiting 0
        if [ "$length" = none ]; then
            [ -z "$(registry_value 'HKCU\Environment' Path)" ] || fail "the uninstall left a Path where there was none"
        else
            [ "$(registry_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $path" ] ||
                fail "setup and uninstall with a Path of $length characters left it as '$(registry_value 'HKCU\Environment' Path)'"
        fi
    done
    say "the uninstall with the folder in a Path grown too long for it"
    wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f >/dev/null
    wine "$setup" /S /PATH || fail "the setup failed"
    path="$(path_of_length 1600);$folder_windows"
    wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$path" /f >/dev/null
    uninstall_waiting 3
    [ "$(registry_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $path" ] ||
        fail "the uninstall changed a Path too long for it"
    wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f >/dev/null
    say "Path changed only where read whole; else as it was, exit code 3"
}

# The user's Path, made of entries, exactly $1 characters long.
path_of_length() {
    local path='C:\tools' i=0
    while [ ${#path} -lt "$1" ]; do
        path+=";C:\\tools\\$i"
        i=$((i + 1))
    done
    path=${path:0:$1}
    # No empty entry at the end.
    [ "${path: -1}" != ";" ] || path="${path:0:$(($1 - 1))}x"
    printf '%s' "$path"
}

# The uninstaller of the installed copy, waited for, must end with $1; it
# leaves only itself and the folder, which go then.
uninstall_waiting() {
    local status=0
    wine "$folder/uninstall.exe" /S "_?=$folder_windows" || status=$?
    [ "$status" = "$1" ] || fail "the uninstaller ended with $status, not $1"
    rm "$folder/uninstall.exe"
    rmdir "$folder" "${folder%/krlc}" || fail "the uninstaller left files: $(find "$folder")"
}

# One copy per user: a setup into another folder removes the first copy
# (files, PATH entry) and the uninstall then removes the second.
check_setup_moved() {
    say "setup /S /PATH, then again into another folder"
    local other='C:\krlc-other' other_unix=$WINEPREFIX/drive_c/krlc-other
    wine "$setup" /S /PATH || fail "the setup failed"
    wine "$setup" /S /PATH "/D=$other" || fail "the setup into another folder failed"
    [ ! -e "$folder" ] || fail "the first copy is still there: $(find "$folder")"
    [ ! -e "${folder%/krlc}" ] || fail "the first copy's empty Programs folder is still there"
    (cd "$other_unix" && find . -type f | LC_ALL=C sort) | diff -u "$work/installed" - ||
        fail "the second copy's files are not the first's"
    [ "$(registry_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $user_path;$other" ] ||
        fail "Path after the second setup: $(registry_value 'HKCU\Environment' Path)"
    [ "$(registry_value "$uninstall_key" InstallLocation)" = "REG_SZ $other" ] ||
        fail "the uninstall entry is not the second copy's"
    [ -f "$shortcut" ] || fail "no Start menu shortcut after the second setup"
    shortcut_target "$guide_shortcut" | grep -qiF "$other\guide-ru.html" ||
        fail "the guide's Start menu entry does not lead to the second copy: $(shortcut_target "$guide_shortcut")"
    local status=0
    wine "$other\uninstall.exe" /S "_?=$other" || status=$?
    [ "$status" = 0 ] || fail "the second copy's uninstaller ended with $status"
    rm "$other_unix/uninstall.exe"
    rmdir "$other_unix" || fail "the uninstaller left files: $(find "$other_unix")"
    prefix_state "$work/after"
    diff -u "$work/before" "$work/after" || fail "two setups and an uninstall left the prefix otherwise than it was"
    say "one copy: the second setup removed the first, the uninstall the second; Path as it was"
}

# Only the installed programs stop the setup and the uninstaller: not the
# zip's copy running from another folder ($1, the unpacked zip).
check_setup_portable_running() {
    say "setup and uninstall while the zip's krlc.exe runs from another folder"
    local portable=$WINEPREFIX/drive_c/krlc-portable
    cp -r "$1" "$portable"
    wine "$portable/krlc.exe" &
    local window=$!
    wait_for_window
    local status=0
    wine "$setup" /S || status=$?
    [ "$status" = 0 ] || fail "the setup with the zip's krlc.exe running elsewhere ended with $status"
    uninstall_waiting 0
    wine "$setup" /S || fail "the setup failed"
    wine "$folder/krlc.exe" &
    local installed_window=$!
    wait_for_window 2
    status=0
    wine "$setup" /S || status=$?
    [ "$status" = 2 ] || fail "the setup with the installed krlc.exe running ended with $status, not 2"
    kill "$window" "$installed_window"
    wineserver --kill
    wineserver --wait
    uninstall_waiting 0
    rm -r "$portable"
    say "only the installed krlc.exe stops the setup"
}

# Every file and folder of the prefix's drive C: but the user's Temp (the
# uninstaller runs from a copy of itself there, which it cannot remove),
# and the registry keys the setup and the programs write.
prefix_state() {
    {
        find "$WINEPREFIX/drive_c" -path "$WINEPREFIX/drive_c/users/*/Temp" -prune -o -printf '%p %y\n'
        for key in 'HKCU\Software\krlc' 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
                   'HKCU\Environment'; do
            # Each line with its key, so that sorting keeps them apart.
            wine reg query "$key" /s 2>&1 | tr -d '\r' | key=$key awk '{ print ENVIRON["key"] ": " $0 }' || true
        done
    } | LC_ALL=C sort > "$1"
}

# "TYPE DATA" of a value, as reg query shows it.
registry_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^    $2    \([A-Z_]*\)    \(.*\)$/\1 \2/p"
}

# The version CPack was given, from project() in CMakeLists.txt.
package_version() {
    sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"
}

case "${1:-}" in
    deb) check_deb "${2:-}" ;;
    windows) check_windows "${2:-}" ;;
    setup) check_setup "$2" "$3" "$4" ;;
    *) echo "usage: packaging/ci-check.sh deb|windows [BUILD_FOLDER]" >&2; exit 2 ;;
esac

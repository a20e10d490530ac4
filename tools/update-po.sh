#!/bin/sh
# krlc's own messages: every Tr, TrN and N_ in src, with the translators' notes
# that start "TRANSLATORS:", into po/krlc-cli.pot, merged into po/ru.po.
# Placeholders are %1, %2, never printf's.
#   tools/update-po.sh           redo both (make update-po)
#   tools/update-po.sh --check   change nothing; fail unless ru.po translates
#                                every message of the sources, none fuzzy
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
pot=po/krlc-cli.pot
if [ "${1:-}" = --check ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  pot=$work/krlc-cli.pot
fi
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
xgettext --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=TrN:1,2 --keyword=N_ \
  --flag=Tr:1:no-c-format --flag=TrN:1:no-c-format --flag=TrN:2:no-c-format \
  --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
  --package-name=krlc-cli --package-version="$version" \
  --output="$pot" $(find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
if [ "${1:-}" != --check ]; then
  msgmerge --quiet --update --backup=none po/ru.po "$pot"
  exit 0
fi
# Each message of the sources in ru.po, translated.
msgcmp po/ru.po "$pot"
statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null po/ru.po 2>&1)
echo "$statistics"
case $statistics in
  *fuzzy*|*untranslated*) echo "po/ru.po: fuzzy or untranslated messages" >&2; exit 1 ;;
esac

#!/usr/bin/env bash
# Makes the template of the program's texts from the files POTFILES.in lists:
# the C++ sources (texts marked with _, N_ or the core's LUMAREST_N_), the
# desktop entry and the metainfo (their translatable keys and elements).
# Usage: make-pot.sh SOURCE_DIR OUTPUT.pot
set -euo pipefail
src=$(cd "$1" && pwd)
out=$(realpath -m "$2")
cd "$src"

cpp=() desktop=() metainfo=()
while read -r file; do
  case "$file" in
    '' | '#'*) ;;
    *.desktop.in) desktop+=("$file") ;;
    *.metainfo.xml.in) metainfo+=("$file") ;;
    *) cpp+=("$file") ;;
  esac
done < po/POTFILES.in

# AppStream installs the rules that say which of the metainfo's elements
# are translated; older gettext releases carried a copy of their own.
its=""
for candidate in /usr/share/gettext/its/metainfo.its /usr/share/gettext-*/its/metainfo.its; do
  if [[ -f "$candidate" ]]; then its=$candidate; break; fi
done
[[ -n "$its" ]] || { echo "make-pot.sh: no metainfo.its (install appstream)" >&2; exit 1; }

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
common=(--package-name=lumarest --copyright-holder="The Lumarest developers" --msgid-bugs-address=https://lumarest.org/ --from-code=UTF-8
        --add-comments=Translators: --add-location=file -o "$tmp")
xgettext "${common[@]}" -L C++ --keyword=_ --keyword=N_ --keyword=LUMAREST_N_ "${cpp[@]}"
# The sources are UTF-8; saying so keeps the joins below from warning.
sed -i 's/charset=CHARSET/charset=UTF-8/' "$tmp"
xgettext "${common[@]}" -j -L Desktop "${desktop[@]}"
xgettext "${common[@]}" -j --its="$its" "${metainfo[@]}"
cp "$tmp" "$out"

#!/usr/bin/env bash
# The program's texts and their translations agree: the checked-in template
# (po/lumarest.pot) holds exactly the texts marked in the sources, the
# desktop entry and the metainfo today (made again and compared); every
# source file with a marked text is in po/POTFILES.in; and each language of
# po/LINGUAS translates every text, with no fuzzy entry and no format error
# (msgfmt -c). Then it makes sure the format check would see a fault, on a
# copy with one planted.
#   check_translations.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
src=$1 scratch=$2
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
rm -rf "$scratch" && mkdir -p "$scratch"

# The sources' marks: _("..."), N_("...") and the core's LUMAREST_N_("...").
marked=$(cd "$src" && grep -rlE '(\b_|\bN_|\bLUMAREST_N_)\("' --include='*.cpp' --include='*.h' \
  app browse collection memory ports stores toolkit ui | sort)
listed=$(grep -v -E '^(#|$)' "$src/po/POTFILES.in" | sort)
unlisted=$(comm -23 <(echo "$marked") <(echo "$listed"))
[[ -z "$unlisted" ]] || fail "files with marked texts missing from po/POTFILES.in: $unlisted"

fresh=$scratch/fresh.pot
if ! "$src/po/make-pot.sh" "$src" "$fresh"; then
  fail "po/make-pot.sh could not make the template"
else
  msgcmp --use-untranslated "$src/po/lumarest.pot" "$fresh" ||
    fail "po/lumarest.pot lacks texts marked in the sources (cmake --build BUILD --target lumarest-pot)"
  msgcmp --use-untranslated "$fresh" "$src/po/lumarest.pot" ||
    fail "po/lumarest.pot holds texts no longer in the sources (cmake --build BUILD --target lumarest-pot)"
fi

while read -r language; do
  [[ -z "$language" || "$language" == '#'* ]] && continue
  po=$src/po/$language.po
  msgfmt -c -o /dev/null "$po" || fail "$language.po has errors (msgfmt -c)"
  [[ -f "$fresh" ]] && { msgcmp "$po" "$fresh" || fail "$language.po does not translate every text"; }
  if grep -q '^#, .*fuzzy' "$po"; then fail "$language.po has fuzzy entries"; fi
done < "$src/po/LINGUAS"

# A translation whose %s became %d must fail the check above.
planted=$scratch/planted.po
first=$(grep -n '^msgstr ".*%s' "$src/po/de.po" | head -n1 | cut -d: -f1)
if [[ -z "$first" ]]; then
  fail "de.po has no translation with a %s to plant a fault in"
else
  sed "${first}s/%s/%d/" "$src/po/de.po" > "$planted"
  if msgfmt -c -o /dev/null "$planted" 2>/dev/null; then fail "msgfmt -c took a wrong format directive"; fi
fi

[[ $failures -eq 0 ]] && echo "translations: template current, every language complete and well-formed"
exit $((failures > 0))

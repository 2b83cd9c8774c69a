# What an installed Lumarest must look like, shared by the install test and
# the package test (sourced, not run).
#
# check_installed_tree ROOT APP_ID PROGRAM SOURCE_DIR checks the tree under
# ROOT (a DESTDIR, or an unpacked package) holding a /usr installation:
# exactly the expected files and nothing else, each where it belongs, the
# icons the bundled ones, and the names inside the desktop file and the
# metainfo agreeing with the files installed. It prints every problem it
# finds and returns non-zero when there was one.

problems=0

problem() {
  echo "FAIL: $*" >&2
  problems=$((problems + 1))
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
  sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1" | head -n1
}

# Width and height of a PNG file, from its IHDR chunk.
png_size() {
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x${h}"
}

check_installed_tree() {
  local root=$1 app_id=$2 program=$3 source_dir=$4
  local bin=usr/bin/$program
  local desktop=usr/share/applications/$app_id.desktop
  local metainfo=usr/share/metainfo/$app_id.metainfo.xml
  local png=usr/share/icons/hicolor/32x32/apps/$app_id.png
  local svg=usr/share/icons/hicolor/scalable/apps/$app_id.svg
  local symbolic=usr/share/icons/hicolor/symbolic/apps/$app_id-symbolic.svg
  local man=usr/share/man/man1/$program.1.gz
  local copyright=usr/share/doc/$program/copyright
  local changelog=usr/share/doc/$program/changelog.gz
  problems=0

  # Exactly these files: no test, benchmark, demo site, library or header.
  local expected found
  expected=$(printf '%s\n' "$bin" "$desktop" "$metainfo" "$png" "$svg" "$symbolic" "$man" \
                           "$copyright" "$changelog" | sort)
  # and a catalogue of the program's texts for each language of po/LINGUAS.
  expected=$( (echo "$expected"; sed -n 's|^\([^#].*\)$|usr/share/locale/\1/LC_MESSAGES/lumarest.mo|p' \
    "$source_dir/po/LINGUAS") | sort)
  found=$(cd "$root" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort)
  if [[ "$found" != "$expected" ]]; then
    problem "the installed files differ from the expected set (< expected, > installed):"
    diff <(echo "$expected") <(echo "$found") | grep '^[<>]' >&2
  fi

  [[ -x "$root/$bin" ]] || problem "$bin is not an executable file"
  if [[ -f "$root/$bin" && $(od -An -tx1 -N4 "$root/$bin" | tr -d ' ') != 7f454c46 ]]; then
    problem "$bin is not an ELF program"
  fi

  # The icons are the bundled pictures under the application ID.
  if [[ -f "$root/$png" ]]; then
    cmp -s "$root/$png" "$source_dir/ui/resources/lumarest-32.png" || problem "$png is not the bundled 32x32 icon"
    [[ $(png_size "$root/$png") == 32x32 ]] || problem "$png is $(png_size "$root/$png"), not 32x32"
  fi
  if [[ -f "$root/$svg" ]]; then
    cmp -s "$root/$svg" "$source_dir/ui/resources/lumarest.svg" || problem "$svg is not the bundled SVG icon"
    grep -q '<svg [^>]*width="128" height="128" viewBox="0 0 128 128"' "$root/$svg" ||
      problem "$svg is not drawn on the 128x128 canvas of a GNOME application icon"
  fi
  if [[ -f "$root/$symbolic" ]]; then
    cmp -s "$root/$symbolic" "$source_dir/ui/resources/lumarest-symbolic.svg" ||
      problem "$symbolic is not the symbolic icon of the source tree"
  fi
  # GIO tells an SVG file by "<svg" in its first 256 bytes (shared-mime-info's
  # rule); an icon whose opening comment pushes it further is not loaded.
  local icon_svg
  for icon_svg in "$svg" "$symbolic"; do
    [[ -f "$root/$icon_svg" ]] || continue
    head -c 256 "$root/$icon_svg" | grep -q '<svg' || problem "$icon_svg has no <svg in its first 256 bytes"
  done

  # The copyright file is in Debian's machine-readable form; the changelog
  # is compressed without a name or time (gzip -n: flags byte 0, time 0).
  if [[ -f "$root/$copyright" ]]; then
    head -n1 "$root/$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      problem "$copyright does not open with the machine-readable format's Format line"
  fi
  if [[ -f "$root/$changelog" ]]; then
    [[ $(od -An -tx1 -j3 -N5 "$root/$changelog" | tr -d ' ') == 0000000000 ]] ||
      problem "$changelog carries a file name or time (not gzip -n)"
    zcat "$root/$changelog" | cmp -s - "$source_dir/data/changelog" || problem "$changelog is not data/changelog"
  fi

  # The manual page is compressed and opens as a page of section 1.
  if [[ -f "$root/$man" ]]; then
    if ! gzip -t "$root/$man" 2>/dev/null; then
      problem "$man is not a gzip file"
    elif ! zcat "$root/$man" | grep -q '^\.TH [A-Z]* 1 '; then
      problem "$man is not a manual page of section 1"
    fi
  fi

  # One name everywhere: the desktop file starts the installed program and
  # names the installed icons; the metainfo names the desktop file and the
  # program.
  if [[ -f "$root/$desktop" ]]; then
    local exec icon
    exec=$(desktop_value "$root/$desktop" Exec)
    icon=$(desktop_value "$root/$desktop" Icon)
    [[ "$exec" == "$program" ]] || problem "Exec= is \"$exec\", not the installed program \"$program\""
    [[ "$icon" == "$app_id" ]] || problem "Icon= is \"$icon\", not the application ID \"$app_id\""
  fi
  if [[ -f "$root/$metainfo" ]]; then
    grep -q "<id>$app_id</id>" "$root/$metainfo" || problem "the metainfo's <id> is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$root/$metainfo" ||
      problem "the metainfo's launchable is not $app_id.desktop"
    grep -q "<binary>$program</binary>" "$root/$metainfo" || problem "the metainfo does not provide the binary $program"
  fi
  return $((problems > 0))
}

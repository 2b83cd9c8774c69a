#!/usr/bin/env bash
# A small mutation run over the program's own logic: the core libraries
# (ui/layout, ui/main_window, browse, collection, memory) and the few functions
# of toolkit/ that decide something themselves (the sorted insertion of
# the list boxes, the address box's keys, the new-window guard, the colour
# scheme's answer). Each mutant below is one small change of the kind a slip
# of the hand makes: a comparison flipped, two arguments swapped, a call
# dropped, a constant changed by one. The run applies one mutant at a time,
# builds, runs the tests that cover that code under a time limit, and puts
# the file back.
#
# The tree is copied first (without .git and build folders) and every
# mutant is applied to the copy, so the tree you work in is never touched.
# A mutant is also undone in the copy on error and on Ctrl+C (trap).
#
# A mutant is killed when a test fails or runs out of time, and survives
# when every test passes. A survivor that docs/mutants.md lists as
# equivalent (it changes nothing a user or a caller could see) is counted
# apart; every other survivor is printed with file:line and makes the exit
# code 1. The last line is "killed K / survived S / equivalent E".
#
#   scripts/mutants.sh [regex]   only the mutants whose id matches regex
#
# MUTANTS_WORK=dir keeps the copy and its build in dir, so that a second run
# builds only what changed; by default a temporary folder is used and
# removed at the end. MUTANTS_TIMEOUT is the time limit of one test run in
# seconds (default 600); MUTANTS_JOBS the build's parallel jobs (default
# 6). Not part of CI: a whole run takes about 40 minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$(pwd)
only=${1:-}
timeout_seconds=${MUTANTS_TIMEOUT:-600}
jobs=${MUTANTS_JOBS:-6}

# ---------------------------------------------------------------------------
# The mutants: id, file, the exact text (found exactly once in the file),
# its replacement, and the CTest regex of the GUI tests that cover the code
# ("" for none). The unit tests run for every mutant: they take seconds.

ids=() files=() originals=() replacements=() tests=()
mutant() {
  ids+=("$1") files+=("$2") originals+=("$3") replacements+=("$4") tests+=("$5")
}

# The resize rule and the handler that applies it.
mutant layout-threshold ui/layout/resize_rule.cpp \
  'formHeight > kHeightThreshold' 'formHeight >= kHeightThreshold' ""
mutant layout-clamp-by-one ui/layout/resize_rule.cpp \
  'return result > 0.0f ? result : 0.0f;' 'return result > 1.0f ? result : 0.0f;' ""
mutant layout-pass-through-zero ui/layout/resize_rule.cpp \
  'size > 0.0f ? size : 0.0f' 'size >= 0.0f ? size : 0.0f' ""
mutant layout-margin-arguments ui/layout/resize_rule.cpp \
  'LessMargin(formWidth, kBrowserWidth)' 'LessMargin(kBrowserWidth, formWidth)' ""
mutant layout-tab-height ui/layout/resize_rule.cpp \
  'SizeProperty::Height, tabHeight}' 'SizeProperty::Height, tabWidth}' ""
mutant layout-browser-loop ui/layout/resize_rule.cpp \
  'i < platform::kBrowserCount' 'i < platform::kBrowserCount - 1' ""
mutant resize-width-height ui/main_window/form1.cpp \
  'ResizeLayout(controls_.form.Width(), controls_.form.Height())' \
  'ResizeLayout(controls_.form.Height(), controls_.form.Width())' ""
mutant resize-target ui/main_window/form1.cpp \
  'a.control == SizedControl::SSTab1' 'a.control != SizedControl::SSTab1' ""
mutant resize-property ui/main_window/form1.cpp \
  'a.property == SizeProperty::Height' 'a.property != SizeProperty::Height' ""

# Form1's handlers: each reaches the right layer with the right controls.
mutant form-load-dropped ui/main_window/form1.cpp \
  '{ Form1_Load(controls_.SSTab1, controls_.WebBrowser1, siteBaseAddress_); }' '{}' \
  "^Window\.StartsWith"
mutant form-back-forward ui/main_window/form1.cpp \
  'Command1_Click() { browse::RunToolbarCommand(browsing_, browse::ToolbarCommand::Back); }' \
  'Command1_Click() { browse::RunToolbarCommand(browsing_, browse::ToolbarCommand::Forward); }' \
  "^Browsing\.BackAndForward"
mutant form-wish-list-box ui/main_window/form1.cpp \
  'AddEntry(controls_.collection.List2, controls_.collection.Text12)' \
  'AddEntry(controls_.collection.List2, controls_.collection.Text11)' "^CollectionPage\.Add"

# The active-browser rule and the browsing handlers.
mutant active-match browse/include/lumarest/browse/active_browser.h \
  'if (SSTab1.Tab() == i)' 'if (SSTab1.Tab() != i)' ""
mutant active-suppress-before-match browse/include/lumarest/browse/active_browser.h \
  'if (!suppressing) throw;' 'if (suppressing) throw;' ""
mutant active-suppression-dropped browse/include/lumarest/browse/active_browser.h \
  'suppressing = true;' ';' ""
mutant enter-key-code browse/include/lumarest/browse/browsing.h \
  'kEnterKeyCode = 13;' 'kEnterKeyCode = 14;' "^Browsing\.EnterAndGo"
mutant status-panel browse/browsing.cpp \
  'SetPanelText(1, Text)' 'SetPanelText(2, Text)' ""
mutant progress-location-dropped browse/browsing.cpp \
  '    controls.Combo1.SetText(browser.LocationURL());' '' ""
mutant progress-editing-ignored browse/browsing.cpp \
  'if (controls.Combo1.UserIsEditing()) return;' '' ""

# The address rule.
mutant address-space-kept browse/address_rule.cpp \
  'static_cast<unsigned char>(c) <= 0x20' 'static_cast<unsigned char>(c) < 0x20' ""
mutant address-javascript-loads browse/address_rule.cpp \
  'if (EqualsIgnoringCase(scheme, "javascript")) return std::nullopt;' '' ""
mutant address-case-sensitive browse/address_rule.cpp \
  'if (EqualsIgnoringCase(scheme, "javascript"))' 'if (scheme == "javascript")' ""
mutant address-network-path browse/address_rule.cpp \
  'if (address.starts_with("//")) return "http:" + address;' '' ""
mutant address-host-and-port browse/address_rule.cpp \
  'return hasDigits && endsThere;' 'return hasDigits || endsThere;' ""

# The collection buttons.
mutant delete-nothing-selected collection/collection.cpp \
  'if (selected == -1) return;' 'if (selected == 0) return;' ""
mutant clear-with-blank collection/collection.cpp \
  'box->SetText("")' 'box->SetText(" ")' ""

# The Load handler.
mutant load-first-hidden-page ui/main_window/startup.cpp \
  'kFirstHiddenPage = 3;' 'kFirstHiddenPage = 4;' ""
mutant load-last-page ui/main_window/startup.cpp \
  'page <= kLastPage' 'page < kLastPage' ""
mutant load-shows-pages ui/main_window/startup.cpp \
  'SetTabVisible(page, false)' 'SetTabVisible(page, true)' ""
mutant load-same-browser ui/main_window/startup.cpp \
  '    ++index;' '' ""

# toolkit/: the list boxes' sorted insertion.
mutant sorted-equal-entries toolkit/collection_widgets.cpp \
  'std::upper_bound(keys_.begin(), keys_.end(), key)' 'std::lower_bound(keys_.begin(), keys_.end(), key)' \
  '^CollectionPage\.'
mutant sorted-case-sensitive toolkit/collection_widgets.cpp \
  'g_utf8_collate_key(folded.get(), -1)' 'g_utf8_collate_key(item.c_str(), -1)' '^CollectionPage\.'
mutant remove-past-the-end toolkit/collection_widgets.cpp \
  'static_cast<std::size_t>(index) >= items_.size()' 'static_cast<std::size_t>(index) > items_.size()' \
  '^CollectionPage\.'

# toolkit/: the address box and what a browser loads.
mutant keypad-enter toolkit/picture_face.cpp \
  'case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: return 13;' \
  'case GDK_KEY_Return: case GDK_KEY_ISO_Enter: return 13;' '^Browsing\.EnterAndGo'
mutant address-box-bubble toolkit/form1_window.cpp \
  'keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);' \
  'keys->set_propagation_phase(Gtk::PropagationPhase::BUBBLE);' '^Browsing\.EnterAndGo'
mutant refresh-keeps-stop-check toolkit/web_browser.cpp \
  $'void WebBrowserControl::Refresh() {\n  guard_.forget_stop();' 'void WebBrowserControl::Refresh() {' \
  "^Limits\.RefreshRightAfterStop"
mutant navigate-unchecked toolkit/web_browser.cpp \
  'if (!address) return;' '' '^Robustness\.CarelessAddressBoxText'
mutant opening-shows-password toolkit/web_browser.cpp \
  'return uri != nullptr ? browse::WithoutPassword(uri) : "";' 'return uri != nullptr ? uri : "";' \
  '^HostilePage\.APasswordInALinkShowsNowhere'

# toolkit/: windows a page asks for.
mutant new-window-without-click toolkit/web_browser.cpp \
  '.userPress = webkit_navigation_action_is_user_gesture(action) != FALSE,' '.userPress = true,' \
  '^Faults\.APageOpeningWindows'
mutant new-window-same-origin toolkit/web_browser.cpp \
  '.intoTheSite = web && SameOrigin(siteBaseAddress_, uri),' '.intoTheSite = web && !SameOrigin(siteBaseAddress_, uri),' \
  '^Browsing\.ANewWindowLink'

# The user's presses: a held key's repeat, and a release never seen.
mutant press-repeat-counts browse/user_presses.cpp \
  'return !repeat;' 'return true;' ""
mutant press-release-ignored browse/user_presses.cpp \
  'case InputKind::KeyRelease: held_.erase(key); return false;' 'case InputKind::KeyRelease: return false;' ""
mutant press-held-forever browse/user_presses.cpp \
  'atMs - down->second <= kLongestRepeatPauseMs' 'atMs - down->second >= 0' ""

# The page rules: script dialogs, print, new windows and downloads.
mutant dialog-hidden-tab-asked browse/page_rules.cpp \
  'facts.questionOpen || !facts.tabShown' 'facts.questionOpen' ""
mutant dialog-offer-from-first browse/page_rules.cpp \
  'facts.dialogsThisDocument >= 2' 'facts.dialogsThisDocument >= 1' ""
mutant print-press-prints-again browse/page_rules.cpp \
  'if (facts.pressPrintedAlready) return PrintDecision::Refuse;' '' ""
mutant print-asked-again browse/page_rules.cpp \
  'facts.tabShown && !facts.askedThisDocument && !facts.questionOpen' 'facts.tabShown && !facts.questionOpen' ""
mutant window-without-press browse/page_rules.cpp \
  'if (!facts.userPress || !facts.webAddress)' 'if (!facts.webAddress)' ""
mutant window-browser-every-request browse/page_rules.cpp \
  'return facts.pressOpenedBrowserAlready ? NewWindowDecision::Ignore : NewWindowDecision::OpenInDefaultBrowser;' \
  'return NewWindowDecision::OpenInDefaultBrowser;' ""
mutant download-while-dialog-open browse/page_rules.cpp \
  'if (facts.saveDialogOpen) return DownloadDecision::RefuseWhileSaveDialogOpen;' '' ""
mutant download-press-saves-again browse/page_rules.cpp \
  'facts.recentPress && !facts.pressDownloadedAlready' 'facts.recentPress' ""
mutant download-hidden-tab-asked browse/page_rules.cpp \
  'if (!facts.tabShown) return DownloadDecision::RefuseFromHiddenTab;' '' ""
mutant download-asked-again browse/page_rules.cpp \
  'facts.askedThisDocument || facts.questionOpen' 'facts.questionOpen' ""
mutant download-over-a-question browse/page_rules.cpp \
  'facts.askedThisDocument || facts.questionOpen' 'facts.askedThisDocument' ""
mutant download-unasked-dialog browse/page_rules.cpp \
  'return DownloadDecision::AskInPanel;' 'return DownloadDecision::SaveDialog;' ""

# When a tab's web process is ended: the watch's judgement over a window,
# the pace of its questions, Stop's escalation, a dialog flood, a tab that
# takes in without end.
mutant watch-late-boundary browse/process_rules.cpp \
  'atMs - askedAt_ >= limits_.lateAfterMs' 'atMs - askedAt_ > limits_.lateAfterMs' ""
mutant watch-window-not-full browse/process_rules.cpp \
  'if (atMs - since_ < limits_.windowMs) return false;' '' ""
mutant watch-busy-share browse/process_rules.cpp \
  'limits_.windowMs * limits_.busyPercent' 'limits_.windowMs * 100' ""
mutant watch-spans-out-of-window browse/process_rules.cpp \
  'span.to - std::max(span.from, start)' 'span.to - span.from' ""
mutant watch-pace-after-slow browse/process_rules.cpp \
  'atMs - lastSlowAnswerAt_ < limits_.windowMs' 'atMs == lastSlowAnswerAt_' ""
mutant stop-taken-while-loading browse/process_rules.cpp \
  'if (facts.processTookStop && !facts.stoppedLoadStillUnderWay)' 'if (facts.processTookStop)' ""
mutant stop-load-not-again browse/process_rules.cpp \
  'facts.loadWaiting ? StopDecision::EndProcessAndLoadAgain : StopDecision::EndProcess' 'StopDecision::EndProcess' ""
mutant dialog-flood-held-sooner browse/page_rules.cpp \
  'dismissedThisDocument > kDialogsDismissedAtOnce' 'dismissedThisDocument >= kDialogsDismissedAtOnce' ""
mutant intake-half-limit memory/engine_memory.cpp \
  'network.networkBytes < half' 'network.networkBytes <= half' ""
mutant intake-growth-ignored memory/engine_memory.cpp \
  ' || network.networkGrowthBytes < kIntakeGrowthBytes' '' ""
mutant intake-fewest-reads memory/engine_memory.cpp \
  'process.readsSinceLastLook > most->readsSinceLastLook' 'process.readsSinceLastLook < most->readsSinceLastLook' ""
mutant intake-any-reads memory/engine_memory.cpp \
  'most->readsSinceLastLook >= kIntakeReads' 'most->readsSinceLastLook > 0' ""
mutant guard-stop-never-taken toolkit/process_guard.cpp \
  'static_cast<ProcessGuard*>(data)->stopTaken_ = true;' '' '^Limits/EndlessFetch\.'
mutant guard-busy-page-kept toolkit/process_guard.cpp \
  '.processTookStop = self->stopTaken_,' '.processTookStop = true,' '^Limits/EndlessFetch\..*/StreamOfABusyPage'
mutant stop-leaves-dialog toolkit/web_browser.cpp \
  $'  requests_->end_dialogs();\n  guard_.stop();' '  guard_.stop();' \
  '^HostilePage/UserCommandsInEveryState\..*/ItsOwnDialogOpen'
mutant dialog-flood-not-held toolkit/page_requests.cpp \
  'if (delayMs > 0 && self->heldBack_ == nullptr) self->hold_back(dialog, delayMs);' '' \
  '^HostilePage\.AHiddenTabsEndlessDialogLoop'
mutant intake-not-watched toolkit/engine_memory_watch.cpp \
  $'    end_tab_taking_in();\n' '' '^Limits\.ATabTakingIn'

# What of a page's text reaches the window.
mutant shown-text-whole-head browse/shown_text.cpp \
  'while (head > 0 && IsContinuation(text, head)) --head;' '' ""
mutant shown-text-whole-tail browse/shown_text.cpp \
  'while (IsContinuation(text, tail)) ++tail;' '' ""
mutant shown-text-over-limit browse/shown_text.cpp \
  'std::size_t tail = text.size() - kept / 2;' 'std::size_t tail = text.size() - kept;' ""
mutant address-box-whole-address toolkit/simple_controls.cpp \
  'return text == shown_ ? written_ : text;' 'return text;' '^HostilePage\.TextsOfMegabytes'

# toolkit/: a change of the colour scheme that overtakes the first answer.
mutant colour-late-answer toolkit/colour_scheme.cpp \
  'if (!state->changeSeen) state->apply(*scheme);' 'state->apply(*scheme);' '^ColourSchemeTest\.'

# ---------------------------------------------------------------------------
# The run.

work=${MUTANTS_WORK:-}
keep_work=1
if [[ -z $work ]]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/lumarest-mutants.XXXXXX")
  keep_work=0
fi
mkdir -p "$work"
saved=""    # the file of the copy that holds a mutant, while one is applied
backup="$work/original"

restore() {
  if [[ -n $saved ]]; then
    cp "$backup" "$work/tree/$saved"
    touch "$work/tree/$saved"  # newer than the mutant's objects: rebuilt next time
    saved=""
  fi
}
finish() {
  restore
  if [[ $keep_work == 0 ]]; then rm -rf "$work"; fi
}
trap finish EXIT
trap 'echo "interrupted" >&2; exit 130' INT TERM

# A fresh copy each run; the files keep their times, so a kept build
# recompiles only what changed since.
rm -rf "$work/tree"
mkdir -p "$work/tree"
(cd "$source_tree" && tar --exclude=./.git --exclude=./.cache --exclude='./build*' -cf - .) | tar -xf - -C "$work/tree"
echo "building a copy of the tree in $work ..." >&2
cmake -S "$work/tree" -B "$work/build" -DLUMAREST_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 2; }
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 2; }

# Ids that docs/mutants.md lists as equivalent: rows "| `id` | why |".
equivalent_ids=$(sed -n 's/^| `\([a-z0-9-]*\)` |.*/\1/p' "$source_tree/docs/mutants.md" 2>/dev/null || true)

# The programs that hold the unit tests and the GUI tests matching regex, as
# CTest's own test commands name them.
test_programs() {
  echo unit_tests
  [[ -z $1 ]] && return 0
  (cd "$work/build" && ctest -N -V -L gui -R "$1") |
    sed -n 's|.*Test command: .*"\([^"]*/tests/gui/\([a-z0-9_]*\)\)".*|\2|p' | sort -u
}

# The unit tests, then the GUI tests that match regex (if any), each under
# the time limit; true when all pass.
run_tests() {
  timeout "$timeout_seconds" "$work/build/tests/unit/unit_tests" || return 1
  [[ -z $1 ]] && return 0
  (cd "$work/build" && timeout "$timeout_seconds" xvfb-run -a -s "-screen 0 1280x1024x24" \
     dbus-run-session -- ctest -L gui -R "$1" -j4 --timeout "$timeout_seconds" --no-tests=error)
}

killed=0 survived=0 equivalent=0 stillborn=0
survivors=()
for i in "${!ids[@]}"; do
  id=${ids[$i]} file=${files[$i]}
  [[ -n $only && ! $id =~ $only ]] && continue
  target="$work/tree/$file"
  # Where the text is, and that it is there exactly once.
  line=$(ORIGINAL=${originals[$i]} perl -0777 -ne '
    my $n = () = /\Q$ENV{ORIGINAL}\E/g;
    if ($n != 1) { print "count:$n\n"; exit }
    /\Q$ENV{ORIGINAL}\E/g; print 1 + (() = substr($_, 0, $-[0]) =~ /\n/g), "\n";' "$target")
  if [[ $line == count:* ]]; then
    echo "$id: the text is found ${line#count:} times in $file, not once" >&2
    stillborn=$((stillborn + 1))
    continue
  fi
  cp "$target" "$backup"
  saved=$file
  ORIGINAL=${originals[$i]} REPLACEMENT=${replacements[$i]} \
    perl -0777 -pi -e 's/\Q$ENV{ORIGINAL}\E/$ENV{REPLACEMENT}/' "$target"
  # Only the programs of the tests that run are built for a mutant.
  mapfile -t build_targets < <(test_programs "${tests[$i]}")
  if ! cmake --build "$work/build" -j"$jobs" --target "${build_targets[@]}" >"$work/mutant-build.log" 2>&1; then
    echo "$id ($file:$line): the mutant does not build" >&2
    stillborn=$((stillborn + 1))
    restore
    continue
  fi
  if run_tests "${tests[$i]}" >"$work/mutant-test.log" 2>&1; then
    if grep -qx "$id" <<<"$equivalent_ids"; then
      equivalent=$((equivalent + 1))
      echo "equivalent  $id  $file:$line"
    else
      survived=$((survived + 1))
      survivors+=("$id  $file:$line")
      echo "SURVIVED    $id  $file:$line"
    fi
  else
    killed=$((killed + 1))
    echo "killed      $id  $file:$line"
  fi
  restore
done

# The copy is built once more without any mutant, so a kept MUTANTS_WORK
# starts the next run clean.
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || true
for s in "${survivors[@]}"; do echo "survivor: $s"; done
if ((stillborn > 0)); then echo "$stillborn mutants could not be applied or built (see above)"; fi
echo "killed $killed / survived $survived / equivalent $equivalent"
((survived == 0 && stillborn == 0))

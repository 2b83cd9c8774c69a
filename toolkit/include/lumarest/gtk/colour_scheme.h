// Following the desktop's light or dark style.
//
// GTK 4.8 draws its dark style only when its own settings ask for it
// (gtk-application-prefer-dark-theme in settings.ini or XSettings, or a
// GTK_THEME such as "Adwaita:dark"). It does not read the switch that
// GNOME 42 and later and KDE publish through the XDG desktop portal: the
// setting "color-scheme" of the namespace "org.freedesktop.appearance",
// 0 for no preference, 1 for prefer dark and 2 for prefer light.
//
// A ColourSchemeFollower asks the portal for that setting without waiting
// for the answer, follows the portal's SettingChanged signal after that,
// and sets gtk-application-prefer-dark-theme to match. No preference gives
// GTK its own choice back. Where there is no session bus, no portal, an
// error answer or a value of another type, GTK's own choice stands and only
// a debug message is logged. A GTK_THEME the user has set is never
// overridden: the follower then does nothing at all.
#pragma once

#include <memory>
#include <optional>

#include <glib.h>

namespace lumarest::gtk {

enum class ColourScheme { NoPreference, PreferDark, PreferLight };

// The scheme a portal value stands for. The value is a uint32, inside as
// many variants as the portal wrapped it in: ReadOne and SettingChanged
// give it in one, the older Read in two. Unknown numbers mean no
// preference, as the portal's documentation asks; any other type gives
// nothing.
std::optional<ColourScheme> ColourSchemeOf(GVariant* value);

class ColourSchemeFollower {
 public:
  // Starts asking; returns at once.
  ColourSchemeFollower();
  ~ColourSchemeFollower();
  ColourSchemeFollower(const ColourSchemeFollower&) = delete;
  ColourSchemeFollower& operator=(const ColourSchemeFollower&) = delete;

  // True once the first question has been settled: the portal answered
  // (with a value or an error), there was no bus, or the follower had
  // nothing to do. Signals are followed from then on.
  bool answered() const;

  // What the follower and the replies still on their way share: a reply
  // may come after the follower is gone. Defined in colour_scheme.cpp.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace lumarest::gtk

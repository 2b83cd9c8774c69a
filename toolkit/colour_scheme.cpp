// ColourSchemeFollower; see colour_scheme.h.
//
// Everything here runs on the main thread: GDBus hands its results and
// signals to the main context the follower was made on, and GTK's settings
// may only be touched there.
#include "lumarest/gtk/colour_scheme.h"
#include "lumarest/gtk/glib_handles.h"
#include "lumarest/gtk/startup_marks.h"

#include <cstring>

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace lumarest::gtk {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";
constexpr const char* kLogDomain = "lumarest";

// A desktop without a portal is ordinary, not a fault: what went wrong is
// only worth a debug message.
void Debug(const char* what, const char* detail) {
  g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "colour scheme: %s: %s", what, detail);
}

}  // namespace

std::optional<ColourScheme> ColourSchemeOf(GVariant* given) {
  if (given == nullptr) return std::nullopt;
  GHandle<GVariant, g_variant_unref> value(g_variant_ref(given));
  // ReadOne and SettingChanged wrap the number in one variant, Read in two;
  // a deeper nesting is no answer of any portal.
  for (int depth = 0; depth < 2 && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT); ++depth) {
    value.reset(g_variant_get_variant(value.get()));
  }
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
  const guint32 number = g_variant_get_uint32(value.get());
  switch (number) {
    case 1:
      return ColourScheme::PreferDark;
    case 2:
      return ColourScheme::PreferLight;
    default:
      return ColourScheme::NoPreference;
  }
}

struct ColourSchemeFollower::State {
  // False once the follower is gone: results that still come in are dropped.
  bool alive = true;
  bool answered = false;
  // A change signalled before the first answer is newer than that answer,
  // which is then dropped.
  bool changeSeen = false;
  // True while gtk-application-prefer-dark-theme holds a value set here
  // rather than GTK's own.
  bool overriding = false;
  // Cancelled when the follower goes, so that the bus's answers still on
  // their way come back cancelled.
  OwnedCancellable cancellable;
  GRef<GDBusConnection> bus;
  guint subscription = 0;

  void apply(ColourScheme scheme);
};

namespace {

using StateRef = std::shared_ptr<ColourSchemeFollower::State>;

// The state as the user data of one asynchronous call; the call's callback
// takes it back.
gpointer Hold(const StateRef& state) { return new StateRef(state); }
StateRef TakeBack(gpointer data) {
  std::unique_ptr<StateRef> held(static_cast<StateRef*>(data));
  return *held;
}

void Ask(const StateRef& state, const char* method);

// The answer of ReadOne or Read, whose value is wrapped once or twice.
void Answered(const StateRef& state, const char* method, GVariant* reply, GError* error) {
  if (!state->alive) return;
  StartupMark("portal answered");
  // Read is the older portals' form of ReadOne (Settings version 1).
  if (error != nullptr && std::strcmp(method, "ReadOne") == 0 &&
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
    Ask(state, "Read");
    return;
  }
  state->answered = true;
  if (error != nullptr) {
    Debug("no answer from the portal", error->message);
    return;
  }
  const GHandle<GVariant, g_variant_unref> value(g_variant_get_child_value(reply, 0));
  const std::optional<ColourScheme> scheme = ColourSchemeOf(value.get());
  if (!scheme) {
    Debug("ignored an answer of type", g_variant_get_type_string(reply));
    return;
  }
  if (!state->changeSeen) state->apply(*scheme);
}

void Ask(const StateRef& state, const char* method) {
  struct Call {
    StateRef state;
    const char* method;
  };
  g_dbus_connection_call(
      state->bus.get(), kPortalName, kPortalPath, kSettingsInterface, method,
      g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1,
      state->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        GErrorHandle error;
        const GHandle<GVariant, g_variant_unref> reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
        Answered(call->state, call->method, reply.get(), error.get());
      },
      new Call{state, method});
}

void SettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                    gpointer data) {
  const StateRef& state = *static_cast<StateRef*>(data);
  if (!state->alive || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const char* space = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&s@v)", &space, &key, &value);
  if (std::strcmp(space, kNamespace) == 0 && std::strcmp(key, kKey) == 0) {
    if (const std::optional<ColourScheme> scheme = ColourSchemeOf(value)) {
      state->changeSeen = true;
      state->apply(*scheme);
    } else {
      Debug("ignored a change of type", g_variant_get_type_string(value));
    }
  }
  g_variant_unref(value);
}

void Connected(GObject*, GAsyncResult* result, gpointer data) {
  const StateRef state = TakeBack(data);
  GErrorHandle error;
  auto bus = GRef<GDBusConnection>::adopt(g_bus_get_finish(result, error.out()));
  if (!bus) {
    if (state->alive) {
      state->answered = true;
      Debug("no session bus", error.message().c_str());
    }
    return;
  }
  if (!state->alive) return;
  state->bus = std::move(bus);
  // The subscription comes first, so that no change made while the first
  // question is on its way is missed.
  state->subscription = g_dbus_connection_signal_subscribe(
      state->bus.get(), kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
      SettingChanged, Hold(state), [](gpointer held) { delete static_cast<StateRef*>(held); });
  StartupMark("portal asked");
  Ask(state, "ReadOne");
}

}  // namespace

void ColourSchemeFollower::State::apply(ColourScheme scheme) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  if (scheme == ColourScheme::NoPreference) {
    // GTK's own value comes back: settings.ini's, XSettings' or the default.
    if (overriding) gtk_settings_reset_property(settings, kPreferDark);
    overriding = false;
    return;
  }
  const gboolean dark = scheme == ColourScheme::PreferDark;
  gboolean current = FALSE;
  g_object_get(settings, kPreferDark, &current, nullptr);
  // Setting the value GTK already has would reload the theme for nothing,
  // and at start-up, where a desktop that prefers light says so, that time
  // counts.
  if (current == dark) return;
  g_object_set(settings, kPreferDark, dark, nullptr);
  overriding = true;
}

ColourSchemeFollower::ColourSchemeFollower() : state_(std::make_shared<State>()) {
  const char* theme = g_getenv("GTK_THEME");
  if (theme != nullptr && *theme != '\0') {
    // The user chose a theme and its variant for this program; GTK then
    // ignores prefer-dark anyway, and the portal is not asked.
    state_->answered = true;
    return;
  }
  // Gtk::Application has usually connected to the session bus already, so
  // this returns its connection at once; a program without one connects in
  // GIO's worker thread and start-up does not wait for it either way.
  g_bus_get(G_BUS_TYPE_SESSION, state_->cancellable.get(), Connected, Hold(state_));
}

ColourSchemeFollower::~ColourSchemeFollower() {
  state_->alive = false;
  // The state itself may outlive the follower, held by a call on its way:
  // the call is cancelled now, not when the state goes.
  g_cancellable_cancel(state_->cancellable.get());
  if (state_->subscription != 0) g_dbus_connection_signal_unsubscribe(state_->bus.get(), state_->subscription);
}

bool ColourSchemeFollower::answered() const { return state_->answered; }

}  // namespace lumarest::gtk

// Form1Window; see form1_window.h.
#include "lumarest/gtk/form1_window.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "lumarest/app_identity.h"
#include "lumarest/browse/address_rule.h"
#include "lumarest/gtk/newer_toolkit.h"
#include "lumarest/gtk/picture_face.h"
#include "lumarest/gtk/render_paths.h"
#include "lumarest/gtk/shortcuts.h"
#include "lumarest/gtk/web_browser.h"
#include "lumarest/gtk/web_session.h"
#include "lumarest/gtk/startup_marks.h"
#include "lumarest/gtk/window_icon.h"
#include "lumarest/main_window/startup.h"

// The bundle of toolbar pictures and icon, compiled into this library.
extern "C" GResource* lumarest_get_resource(void);

namespace lumarest::gtk {

namespace {

using main_window::Form1Description;

// What a default size must add to the client area's: the header bar, and
// the frame GTK draws itself where no compositor runs (the window's border
// and padding; a compositor's shadow lies outside the default size). The
// window's minimum is the header bar's with the frame around it, since the
// client area asks for no minimum of its own, so the two minimums differ by
// the frame.
std::pair<int, int> DecorationSize(Gtk::Window& window, Gtk::Widget& header) {
  int windowWidth = 0, windowHeight = 0, headerWidth = 0, headerHeight = 0, natural = 0, baseline = 0;
  window.measure(Gtk::Orientation::HORIZONTAL, -1, windowWidth, natural, baseline, baseline);
  window.measure(Gtk::Orientation::VERTICAL, -1, windowHeight, natural, baseline, baseline);
  header.measure(Gtk::Orientation::HORIZONTAL, -1, headerWidth, natural, baseline, baseline);
  // The header bar is as high as it would like to be, not only its minimum.
  int headerMinimum = 0;
  header.measure(Gtk::Orientation::VERTICAL, -1, headerMinimum, headerHeight, baseline, baseline);
  const int frameWidth = windowWidth - headerWidth;
  const int frameHeight = windowHeight - headerMinimum;
  return {frameWidth, frameHeight + headerHeight};
}

// GtkApplication adds its own resource path to the icon theme when it
// starts; adding it a second time would make the theme load all over again.
void AddIconResourcePath(const std::string& path) {
  const auto theme = Gtk::IconTheme::get_for_display(Gdk::Display::get_default());
  for (const std::string& present : theme->get_resource_path()) {
    if (present == path || present == path + "/") return;
  }
  theme->add_resource_path(path);
}

// The address of the Home tab's start page, as Navigate makes it.
std::optional<std::string> HomeAddress(const std::string& siteBaseAddress) {
  return browse::AddressToLoad(siteBaseAddress + std::string(main_window::kStartPaths[0]));
}

// The Home view, asked for its page at once. The engine starts a view's web
// process (from this thread, through its sandbox) at the view's first load,
// and the process then takes longer to come up than the rest of the window
// takes to build and show: so the Home page's process starts first, and
// comes up while the window is built. The Load handler's Navigate of the
// same address later is this load (web_browser.h); the other two tabs'
// pages keep their place behind the start gate.
WebKitWebView* HomeViewWithItsPage(const std::string& siteBaseAddress, const platform::Timings& timings,
                                   StoreNotices* storeNotices) {
  // The stores are checked as the session is made, by main or at the latest
  // here, before the first view.
  SharedNetworkSession(timings.storeBusyWait, storeNotices);
  WebKitWebView* view = NewBrowserView(timings);
  StartupMark("first view made");
  if (const std::optional<std::string> address = HomeAddress(siteBaseAddress)) {
    webkit_web_view_load_uri(view, address->c_str());
  }
  StartupMark("home page requested");
  return view;
}

}  // namespace

void InstallStyleSheet() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ChooseScrollBars();
  // Referencing the bundle keeps it in the program; it registers itself.
  g_resource_ref(lumarest_get_resource());
  AddIconResourcePath(std::string(kResourceBasePath) + "/icons");
  const auto display = Gdk::Display::get_default();
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(WindowStyleSheet());
  Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  // The dark sheet comes and goes with the theme. GTK has loaded the new
  // theme by the time these notifications arrive: its own handler of the
  // setting runs first.
  auto dark = Gtk::CssProvider::create();
  dark->load_from_data(DarkStyleSheet());
  auto follow = [display, dark, added = std::make_shared<bool>(false)] {
    const bool want = ThemeIsDark();
    if (want == *added) return;
    *added = want;
    if (want) {
      Gtk::StyleContext::add_provider_for_display(display, dark, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    } else {
      Gtk::StyleContext::remove_provider_for_display(display, dark);
    }
  };
  if (auto settings = Gtk::Settings::get_default()) {
    settings->property_gtk_application_prefer_dark_theme().signal_changed().connect(follow);
    settings->property_gtk_theme_name().signal_changed().connect(follow);
  }
  follow();
}

bool ThemeIsDark() {
  // The theme's own colours say it, for any theme and whatever chose its
  // variant.
  Gdk::RGBA background, text;
  if (!ThemeColours(text, background)) {
    // A theme that names no colours: only the setting can tell.
    auto settings = Gtk::Settings::get_default();
    return settings && settings->property_gtk_application_prefer_dark_theme().get_value();
  }
  const auto lightness = [](const Gdk::RGBA& c) {
    return 0.2126 * c.get_red() + 0.7152 * c.get_green() + 0.0722 * c.get_blue();
  };
  return lightness(text) > lightness(background);
}

// A type of its own, so that GTK calls the window's size allocation here.
Form1Window::Form1Window(const std::string& siteBaseAddress, const platform::Timings& timings,
                         StoreNotices* storeNotices)
    : Glib::ObjectBase("LumarestForm1Window"),
      homeView_(HomeViewWithItsPage(siteBaseAddress, timings, storeNotices)) {
  StartupMark("window construction begun");
  InstallStyleSheet();
  StartupMark("style sheets installed");
  const main_window::FormDescription& design = Form1Description();
  set_title(std::string(design.caption));
  set_icon_name(std::string(design.iconName));
  FollowScaleWithIcon(*this, std::string(design.iconName));
  set_resizable(design.sizable);
  set_titlebar(header_);
  header_.set_show_title_buttons(true);
  // Closing only hides the window, and whoever owns it deletes it then:
  // the controls go first, their views' signals with them, and then the
  // widgets. Were the close button to destroy the widgets at once, a view
  // that something else keeps alive (a download) would go on signalling to
  // controls whose widgets are gone.
  set_hide_on_close(true);
  set_child(client_);

  BrowserEvents events{
      .statusTextChange = [this](std::int16_t index, const std::string& text) {
        guarded([&] { form1_->WebBrowser1_StatusTextChange(index, text); });
      },
      .progressChange = [this](std::int16_t index, std::int32_t progress, std::int32_t max) {
        guarded([&] { form1_->WebBrowser1_ProgressChange(index, progress, max); });
      },
  };
  controls_ = std::make_unique<ControlSet>(client_, homeView_, siteBaseAddress, events, timings);
  if (const std::optional<std::string> home = HomeAddress(siteBaseAddress)) {
    controls_->browser(0).take_load_asked_early(*home);
  }
  downloads_ = std::make_unique<Downloads>(SharedNetworkSession(timings.storeBusyWait));
  closing_ = std::make_unique<WindowClosing>(*this, *controls_, timings.closeWait);
  // The stores were checked as the first view was made: what the user
  // must be told of them went to the notices this window was given.
  if (std::optional<StoreNotice> notice = storeNotices != nullptr ? storeNotices->take() : std::nullopt) {
    tell_user(notice->headline, notice->detail);
  }
  StartupMark("controls built");
  form1_ = std::make_unique<main_window::Form1>(form_ports(), siteBaseAddress);
  connect_handlers();
  install_window_keys();

  const auto [frameWidth, frameHeight] = DecorationSize(*this, header_);
  set_default_size(TwipsToPixels(static_cast<float>(design.clientWidth)) + frameWidth,
                   TwipsToPixels(static_cast<float>(design.clientHeight)) + frameHeight);

  // The hidden tabs' start pages go once the window is on the screen, or
  // when the start gate's latest has passed (a second, for the user): a
  // window that is never drawn (a display that shows nothing of it) must
  // not keep them from loading. On the screen means once the first frame
  // is out: starting their two web processes (each spawned from this
  // thread) inside the frame would make that frame late by as much. The
  // idle source runs after the frame clock's whole cycle, before the next.
  AfterFirstFrame(*this, sigc::track_obj(
                             [this] {
                               Glib::signal_idle().connect_once(
                                   sigc::track_obj([this] { controls_->open_start_gate(); }, *this),
                                   Glib::PRIORITY_DEFAULT);
                             },
                             *this));
  Glib::signal_timeout().connect_once(sigc::track_obj([this] { controls_->open_start_gate(); }, *this),
                                      static_cast<unsigned>(timings.startGateLatest.count()));
  client_.on_size_changed([this](int, int) { guarded([this] { form1_->Form_Resize(); }); });
  guarded([this] { form1_->Form_Load(); });
  StartupMark("loads requested");
}

Form1Window::~Form1Window() {
  // A download under way ends with the window, and leaves no partial file.
  downloads_->cancel_under_way();
}

// The X server may give the window any size, 1 by 1 included, where no
// window manager holds it to the minimum it asks for. GTK then takes its
// frame and title bar from that size and allocates its parts negative
// sizes, with a warning for each. The window lays itself out at least at
// its minimum instead; what does not fit is cut off at the window's edge.
void Form1Window::size_allocate_vfunc(int width, int height, int baseline) {
  int minimum = 0;
  int natural = 0;
  int minimumBaseline = 0;
  int naturalBaseline = 0;
  measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minimumBaseline, naturalBaseline);
  width = std::max(width, minimum);
  measure(Gtk::Orientation::VERTICAL, width, minimum, natural, minimumBaseline, naturalBaseline);
  height = std::max(height, minimum);
  Gtk::ApplicationWindow::size_allocate_vfunc(width, height, baseline);
}

bool Form1Window::on_close_request() {
  if (!closing_->may_close()) return true;  // it closes itself once the pages have answered
  return Gtk::ApplicationWindow::on_close_request();
}

float Form1Window::Width() const { return PixelsToTwips(get_width()); }
float Form1Window::Height() const { return PixelsToTwips(get_height()); }

main_window::Form1Ports Form1Window::form_ports() {
  ControlSet& c = *controls_;
  const auto box = [&c](std::string_view name) -> platform::TextBox* { return &c.text_box(name); };
  return main_window::Form1Ports{
      .form = *this,
      .SSTab1 = c.SSTab1(),
      .WebBrowser1 = c,
      .Combo1 = c.Combo1(),
      .StatusBar1 = c.StatusBar1(),
      .collection =
          {
              .List1 = c.list_box("List1"),
              .List2 = c.list_box("List2"),
              .Text11 = c.text_box("Text11"),
              .Text12 = c.text_box("Text12"),
              .cardEntryBoxes = {box("Text2"), box("Text3"), box("Text4"), box("Text5"), box("Text6"),
                                 box("Text13"), box("Text14"), box("Text18")},
              .priceBoxes = {box("Text7"), box("Text8"), box("Text9"), box("Text10"), box("Text15"),
                             box("Text16"), box("Text17")},
          },
  };
}

void Form1Window::connect_handlers() {
  ControlSet& c = *controls_;
  using Handler = void (main_window::Form1::*)();
  const std::pair<const char*, Handler> clicks[] = {
      {"Command1", &main_window::Form1::Command1_Click},   {"Command16", &main_window::Form1::Command16_Click},
      {"Command17", &main_window::Form1::Command17_Click}, {"Command18", &main_window::Form1::Command18_Click},
      {"Command19", &main_window::Form1::Command19_Click}, {"Command22", &main_window::Form1::Command22_Click},
      {"Command14", &main_window::Form1::Command14_Click}, {"Command15", &main_window::Form1::Command15_Click},
      {"Command20", &main_window::Form1::Command20_Click}, {"Command23", &main_window::Form1::Command23_Click},
      {"Command12", &main_window::Form1::Command12_Click}, {"Command24", &main_window::Form1::Command24_Click},
  };
  for (const auto& [name, handler] : clicks) {
    c.button(name).signal_clicked().connect([this, handler = handler] {
      guarded([&] { (form1_.get()->*handler)(); });
    });
  }

  // Every key reaches the address box's KeyDown, Enter included, which the
  // edit field would otherwise take for itself; the key then goes on to the
  // box's own handling.
  auto keys = Gtk::EventControllerKey::create();
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        std::int16_t keyCode = KeyCodeOf(keyval);
        std::int16_t shift = ShiftMaskOf(state);
        guarded([&] { form1_->Combo1_KeyDown(keyCode, shift); });
        return false;
      },
      false);
  c.Combo1().entry().add_controller(keys);
  // Why an edit of the address was refused goes to the status bar, where
  // the window says what its pages do.
  c.Combo1().on_edit_refused([&c](const std::string& reason) { c.StatusBar1().SetPanelText(1, reason); });
}

// The keys every browser window has, whatever has the focus, a page's own
// text field included (browsers keep these keys from pages too): Ctrl+L,
// F6 and Alt+D put the focus in the address box with its text selected;
// Ctrl+W and Ctrl+Q close the window, and so end the program; Ctrl+? and
// Ctrl+F1 open the shortcuts window. Taken in the capture phase, before the
// focused widget or the page sees them.
void Form1Window::install_window_keys() {
  auto controller = MakeKeyController();
  const auto add = [&](const KeyBinding& key, std::function<void()> action) {
    AddShortcut(*controller, key, std::move(action));
  };
  add(keys::kFocusAddress, [this] {
    Gtk::Entry& entry = controls_->Combo1().entry();
    entry.grab_focus();
    entry.select_region(0, -1);
  });
  add(keys::kCloseWindow, [this] { close(); });
  add(keys::kShowShortcuts, [this] { show_shortcuts(); });
  add_controller(controller);
  // The name GNOME's programs give the action, for whatever offers it.
  add_action("show-help-overlay", [this] { show_shortcuts(); });
}

void Form1Window::show_shortcuts() {
  if (!shortcutsWindow_) shortcutsWindow_.reset(MakeShortcutsWindow(*this));
  shortcutsWindow_->present();
}

template <typename Handler>
void Form1Window::guarded(Handler&& handler) {
  try {
    handler();
  } catch (const platform::PlatformError& error) {
    report_error(error.what());
  }
}

void Form1Window::report_error(const std::string& message) {
  lastError_ = message;
  show_message("Lumarest", message, AlertKind::Error);
}

void Form1Window::tell_user(const std::string& headline, const std::string& detail) {
  show_message(headline, detail, AlertKind::Warning);
}

void Form1Window::show_message(const std::string& headline, const std::string& detail, AlertKind kind) {
  // The Load handler runs before the window is first shown: the message
  // waits until the window has been put on the screen and raised, so that
  // it comes above it even where no window manager keeps a dialog above
  // its window.
  if (get_mapped()) {
    ShowAlert(*this, headline, detail, kind);
    return;
  }
  auto once = std::make_shared<sigc::connection>();
  *once = signal_map().connect([this, headline, detail, kind, once] {
    once->disconnect();
    Glib::signal_idle().connect_once(
        sigc::track_obj([this, headline, detail, kind] { ShowAlert(*this, headline, detail, kind); }, *this));
  });
}

}  // namespace lumarest::gtk

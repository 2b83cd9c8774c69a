// ControlSet; see control_set.h.
#include "lumarest/gtk/control_set.h"

#include <algorithm>
#include <sstream>

#include "lumarest/app_identity.h"
#include "lumarest/gtk/accessible.h"
#include "lumarest/gtk/caption_label.h"
#include "lumarest/gtk/picture_face.h"
#include "lumarest/gtk/web_session.h"
#include "lumarest/gtk/startup_marks.h"
#include <glib/gi18n.h>

namespace lumarest::gtk {
namespace {

using main_window::ControlDescription;
using main_window::ControlKind;

// The text colour of a control whose face colour the table fixes but whose
// text colour it leaves open: the window text of the light window the
// table's colours were chosen for.
constexpr main_window::Rgb kTextOnFixedFace{0, 0, 0};

// The plate behind a heading in a dark theme: the light page the headings'
// colour was chosen for.
constexpr main_window::Rgb kHeadingPlate{250, 250, 250};

// The picture sizes in logical pixels; every picture but G is 24 by 24.
std::pair<int, int> PictureSize(std::string_view picture) {
  return picture == "go.svg" ? std::pair{43, 40} : std::pair{24, 24};
}

// The CSS name of a control: its name, and for an element of a control
// array its index after an underscore ("Label7_0").
std::string WidgetName(const ControlDescription& control) {
  // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on a literal
  // added in front of a temporary string.
  std::string name(control.name);
  if (control.index != main_window::kNoIndex) name.append("_").append(std::to_string(control.index));
  return name;
}

std::string CssColour(const main_window::Rgb& c) {
  return "rgb(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

// A view is a group of the page's content, named after its tab's caption.
// The engine makes its views generic objects, which GTK 4.18 (following
// ARIA) never gives a name.
constexpr GtkAccessibleRole kViewRole = GTK_ACCESSIBLE_ROLE_GROUP;

Gtk::Button* MakePictureButton(const ControlDescription& control) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  const auto [width, height] = PictureSize(control.picture);
  const std::string resource = std::string(kResourceBasePath) + "/" + std::string(control.picture);
  button->set_child(*Gtk::make_managed<PictureFace>(resource, width, height));
  button->add_css_class("lumarest-picture-button");
  button->set_overflow(Gtk::Overflow::HIDDEN);
  // A picture button has no caption: its tool tip is also its name for
  // screen readers.
  SetAccessibleName(*button, std::string(control.toolTip));
  return button;
}

// A command button shows its caption centred, cut at the button's sides
// where it is longer than the button is wide.
Gtk::Button* MakeCommandButton(const ControlDescription& control) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  const std::string caption(control.text);
  button->set_child(*Gtk::make_managed<CaptionLabel>(caption));
  button->add_css_class("lumarest-command-button");
  SetAccessibleName(*button, caption);
  return button;
}

Gtk::Label* MakeLabel(const ControlDescription& control) {
  auto* label = Gtk::make_managed<CaptionLabel>(std::string(control.text));
  label->set_xalign(0.0f);
  label->set_yalign(0.0f);
  if (control.headingFont) label->add_css_class("lumarest-heading");
  // A label without text has nothing to read; the toolkit would read out
  // its class name instead.
  if (control.text.empty()) SetPresentational(*label);
  return label;
}

}  // namespace

WebKitWebView* NewBrowserView(const platform::Timings& timings) {
  return WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session",
                                                        SharedNetworkSession(timings.storeBusyWait),
                                                        "web-context", SharedWebContext(), "accessible-role",
                                                        kViewRole, nullptr)));
}

ControlSet::ControlSet(PlacedLayout& form, WebKitWebView* homeView, const std::string& siteBaseAddress,
                       const BrowserEvents& events, const platform::Timings& timings)
    : form_(form), siteBaseAddress_(siteBaseAddress), events_(events), timings_(timings), firstView_(homeView) {
  for (const ControlDescription& control : main_window::Form1Controls()) build(control);
}

ControlSet::~ControlSet() {
  browsers_ = {};  // they let go of their views first
  g_object_unref(firstView_);
}

PlacedLayout& ControlSet::parent_layout(const ControlDescription& control) {
  if (control.parent == main_window::Form1Description().name) return form_;
  if (control.parent == "SSTab1") return tabs_->page(control.page);
  const auto frame = frames_.find(control.parent);
  if (frame == frames_.end()) throw std::logic_error("unknown parent " + std::string(control.parent));
  return *frame->second;
}

void ControlSet::build(const ControlDescription& control) {
  if (control.kind == ControlKind::CommonDialog) return;  // no rectangle, nothing to show
  if (control.kind == ControlKind::WebBrowser) {
    add_browser(control);
    return;
  }
  PlacedLayout& parent = parent_layout(control);
  Gtk::Widget& widget = make(control);
  widget.set_name(WidgetName(control));
  if (!control.toolTip.empty()) widget.set_tooltip_text(std::string(control.toolTip));
  widget.set_visible(control.visible);
  widgets_[{std::string(control.name), control.index}] = &widget;
  name_for_screen_readers(control, widget);
  NameToolkitParts(widget);
  if (control.kind == ControlKind::StatusBar) {
    parent.dock_bottom(widget, static_cast<float>(control.rect->height));
    return;
  }
  const main_window::TwipRect& r = *control.rect;
  parent.place(widget, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width),
               static_cast<float>(r.height), control.tabOrder);
}

namespace {

// A box in a scrolled window is reached through its content (the text
// view, the list), so that is what carries the name.
Gtk::Widget& Content(Gtk::Widget& widget) {
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(&widget);
  if (scroller == nullptr || scroller->get_child() == nullptr) return widget;
  Gtk::Widget* child = scroller->get_child();
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(child); viewport != nullptr && viewport->get_child() != nullptr) {
    child = viewport->get_child();
  }
  return *child;
}

}  // namespace

void ControlSet::name_for_screen_readers(const ControlDescription& control, Gtk::Widget& widget) {
  if (control.labelledBy) {
    Gtk::Widget& label = this->widget(control.labelledBy->name, control.labelledBy->index);
    SetAccessibleLabelledBy(Content(widget), label);
    if (Gtk::Widget* button = DropDownButton(widget); button != nullptr) SetAccessibleLabelledBy(*button, label);
  }
  if (control.accessibleName.empty()) return;
  // The description marks the name for translation; it is translated here.
  const std::string name(_(std::string(control.accessibleName).c_str()));
  if (control.kind == ControlKind::DropDownCombo) {
    addressBox_->SetAccessibleName(name, Glib::ustring::sprintf(_("%s list"), name));
    return;
  }
  Gtk::Widget& content = Content(widget);
  SetAccessibleName(content, name);
  // A list view reaches screen readers as its list of rows.
  for (Gtk::Widget* part = content.get_first_child(); part != nullptr; part = part->get_next_sibling()) {
    if (gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(part->gobj())) == GTK_ACCESSIBLE_ROLE_LIST) {
      SetAccessibleName(*part, name);
    }
  }
}

Gtk::Widget& ControlSet::make(const ControlDescription& control) {
  const std::string name(control.name);
  switch (control.kind) {
    case ControlKind::GraphicalButton:
      return *MakePictureButton(control);
    case ControlKind::CommandButton:
      return *MakeCommandButton(control);
    case ControlKind::DropDownCombo:
      addressBox_ = std::make_unique<AddressBoxControl>();
      return addressBox_->widget();
    case ControlKind::DropDownList:
      return (dropDownLists_[name] = std::make_unique<DropDownListControl>(control.items))->widget();
    case ControlKind::TextBox: {
      auto& box = textBoxes_[name] = std::make_unique<TextBoxControl>(control.multiLine);
      box->SetText(std::string(control.text));
      return box->widget();
    }
    case ControlKind::ListBox:
      return (listBoxes_[name] = std::make_unique<ListBoxControl>())->widget();
    case ControlKind::Label:
      return *MakeLabel(control);
    case ControlKind::Frame: {
      auto* frame = Gtk::make_managed<Gtk::Frame>();
      SetAccessibleRole(*frame, GTK_ACCESSIBLE_ROLE_GROUP);
      auto* inside = Gtk::make_managed<PlacedLayout>();
      inside->set_origin(*frame);
      frame->set_child(*inside);
      frames_[name] = inside;
      return *frame;
    }
    case ControlKind::PictureBox: {
      auto* box = Gtk::make_managed<Gtk::Box>();
      box->add_css_class("lumarest-picture-box");
      // A group, which carries the box's name; GTK 4.18 makes a plain box a
      // generic object, which has none.
      SetAccessibleRole(*box, GTK_ACCESSIBLE_ROLE_GROUP);
      return *box;
    }
    case ControlKind::TabControl: {
      std::array<std::string, kTabPageCount> captions;
      const auto& design = main_window::SSTab1Description().captions;
      std::copy(design.begin(), design.end(), captions.begin());
      tabs_ = std::make_unique<TabControlWidget>(parent_layout(control), captions);
      return tabs_->notebook();
    }
    case ControlKind::StatusBar:
      statusBar_ = std::make_unique<StatusBarControl>();
      return statusBar_->widget();
    case ControlKind::ListView:
      return listViews_.emplace_back(std::make_unique<ListViewControl>(control.columns))->widget();
    case ControlKind::WebBrowser:
    case ControlKind::CommonDialog:
      break;
  }
  throw std::logic_error("no widget for " + name);
}

void ControlSet::add_browser(const ControlDescription& control) {
  // The five views share one network session but no web process: a page
  // that hangs its process (an endless script, a dialog it waits on) then
  // holds its own tab only. The engine starts a view's process at its first
  // load, so views 3 and 4, which never load, cost none.
  // A reference of this function's own, let go once the control holds its.
  WebKitWebView* view = control.index == 0 ? WEBKIT_WEB_VIEW(g_object_ref(firstView_)) : NewBrowserView(timings_);
  PlacedLayout& page = parent_layout(control);
  auto& browser = browsers_.at(static_cast<std::size_t>(control.index));
  browser = std::make_unique<WebBrowserControl>(page, view, static_cast<std::int16_t>(control.index),
                                                siteBaseAddress_, events_, timings_);
  g_object_unref(view);
  if (control.index != 0) browser->set_start_gate(&startGate_);
  Gtk::Widget& widget = browser->widget();
  widget.set_name(WidgetName(control));
  SetAccessibleLabelledBy(*Glib::wrap(GTK_WIDGET(view)), tabs_->tab_label(control.page));
  widgets_[{std::string(control.name), control.index}] = &widget;
  const main_window::TwipRect& r = *control.rect;
  page.place(widget, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width),
             static_cast<float>(r.height), control.tabOrder);
}

Gtk::Widget& ControlSet::widget(std::string_view name, int index) const {
  const auto it = widgets_.find({std::string(name), index});
  if (it == widgets_.end()) throw std::out_of_range("no control " + std::string(name));
  return *it->second;
}

Gtk::Button& ControlSet::button(std::string_view name) const {
  return dynamic_cast<Gtk::Button&>(widget(name));
}

WebBrowserControl& ControlSet::browser(int index) const {
  return *browsers_.at(static_cast<std::size_t>(index));
}

TextBoxControl& ControlSet::text_box(std::string_view name) const {
  const auto it = textBoxes_.find(name);
  if (it == textBoxes_.end()) throw std::out_of_range("no text box " + std::string(name));
  return *it->second;
}

ListBoxControl& ControlSet::list_box(std::string_view name) const {
  const auto it = listBoxes_.find(name);
  if (it == listBoxes_.end()) throw std::out_of_range("no list box " + std::string(name));
  return *it->second;
}

DropDownListControl& ControlSet::drop_down_list(std::string_view name) const {
  const auto it = dropDownLists_.find(name);
  if (it == dropDownLists_.end()) throw std::out_of_range("no drop-down list " + std::string(name));
  return *it->second;
}

platform::Browser& ControlSet::Item(std::int16_t index) {
  if (index < 0 || index >= static_cast<std::int16_t>(browsers_.size()) || !browsers_[static_cast<std::size_t>(index)]) {
    throw platform::PlatformError("WebBrowser1 has no element " + std::to_string(index));
  }
  return *browsers_[static_cast<std::size_t>(index)];
}

std::string WindowStyleSheet() {
  std::ostringstream css;
  // Compact controls: the design gives buttons 25 and the address box 21
  // pixels of height, less than the theme's defaults.
  css << "button.lumarest-picture-button { padding: 0; min-height: 0; min-width: 0; }\n"
         "button { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
         ".lumarest-addressbox entry, .lumarest-addressbox button, entry.lumarest-textbox, "
         "button.lumarest-drop-down-list { min-height: 0; min-width: 0; padding: 0 2px 0 4px; }\n"
         "button.lumarest-command-button { min-width: 0; padding-left: 4px; padding-right: 4px; }\n"
         ".lumarest-addressbox button { padding-left: 2px; padding-right: 2px; }\n"
         "notebook.lumarest-sstab > stack { background-color: @theme_bg_color; }\n"
         ".lumarest-statusbar { border-top: 1px solid alpha(currentColor, 0.2); padding: 0 6px; }\n"
         ".lumarest-progress-line, .lumarest-progress-line trough, .lumarest-progress-line progress "
         "{ min-height: 3px; margin: 0; }\n"
         ".lumarest-stopped-notice { padding: 12px; background: alpha(@theme_bg_color, 0.9); "
         "border-radius: 6px; }\n"
         ".lumarest-page-panel { padding: 12px; margin: 12px; background: @theme_bg_color; "
         "border: 1px solid alpha(currentColor, 0.3); border-radius: 6px; }\n"
         ".lumarest-find-bar { margin: 6px; }\n"
         ".lumarest-picture-box { border: 1px solid alpha(currentColor, 0.3); }\n";
  // Tabs of the tab control's tab height, its scroll arrows no higher: a
  // caption in a font taller than that makes its tab taller, never cut.
  const int tabHeight = TwipsToPixels(static_cast<float>(main_window::SSTab1Description().tabHeightTwips));
  constexpr int kTabPadding = 1;
  css << "notebook.lumarest-sstab > header > tabs > tab { min-height: " << std::max(0, tabHeight - 2 * kTabPadding)
      << "px; padding: " << kTabPadding << "px 10px; border-width: 0; }\n"
      << "notebook.lumarest-sstab > header > tabs > arrow { min-height: 0; min-width: 0; padding: 0 2px; "
         "border-width: 0; }\n";
  const main_window::HeadingFont& heading = main_window::HeadingFontDescription();
  css << ".lumarest-heading { font-family: \"" << heading.family << "\", " << heading.fallbackFamily
      << "; font-size: " << heading.points << "pt; font-weight: " << (heading.bold ? "bold" : "normal")
      << "; font-style: " << (heading.italic ? "italic" : "normal") << "; text-decoration-line: "
      << (heading.underline && heading.strikethrough ? "underline line-through"
          : heading.underline                        ? "underline"
          : heading.strikethrough                    ? "line-through"
                                                     : "none")
      << "; color: " << CssColour(heading.colour) << "; }\n";
  for (const ControlDescription& control : main_window::Form1Controls()) {
    const std::string id = std::string("#").append(WidgetName(control));
    if (control.background) {
      // Every node that paints a background of its own: the box's text
      // area, a list box's list and rows, and a list view's list, rows and
      // column headers.
      css << id;
      for (const char* node : {"text", "list", "row", "listview", "columnview", "header", "header button"}) {
        css << ", " << id << " " << node;
      }
      css << " { background: " << CssColour(*control.background) << "; background-image: none; }\n";
    }
    if (control.foreground || control.background) {
      css << id << ", " << id << " * { color: " << CssColour(control.foreground.value_or(kTextOnFixedFace))
          << "; }\n";
    }
  }
  return css.str();
}

std::string DarkStyleSheet() {
  return ".lumarest-heading { background: " + CssColour(kHeadingPlate) + "; border-radius: 4px; }\n";
}

}  // namespace lumarest::gtk

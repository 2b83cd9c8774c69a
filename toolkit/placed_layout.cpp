// PlacedLayout; see placed_layout.h.
#include "lumarest/gtk/placed_layout.h"

#include "lumarest/gtk/accessible.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumarest::gtk {

// The negated test also catches NaN, so NaN, zero and negative lengths all give 0; others round to
// the nearest pixel, halves upward.
int TwipsToPixels(float twips) {
  if (!(twips > 0.0f)) return 0;
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

float PixelsToTwips(int pixels) { return static_cast<float>(pixels) * kTwipsPerPixel; }

namespace {
using FocusFunc = gboolean (*)(GtkWidget*, GtkDirectionType);
using DisposeFunc = void (*)(GObject*);
// Shared by all layouts: the first constructor sets both pointers, and the thunks call through
// them.
FocusFunc parentFocus = nullptr;
DisposeFunc parentDispose = nullptr;
}  // namespace

PlacedLayout::PlacedLayout() : Glib::ObjectBase("LumarestPlacedLayout") {
  set_overflow(Gtk::Overflow::HIDDEN);
  // A group with no name of its own: screen readers pass through it to the
  // controls it places.
  SetAccessibleRole(*this, GTK_ACCESSIBLE_ROLE_GROUP);
  auto* klass = GTK_WIDGET_GET_CLASS(gobj());
  // The class struct belongs to the GType, not to one instance, so the first layout built installs
  // both thunks and later ones find FocusThunk already there.
  if (klass->focus != &FocusThunk) {
    parentFocus = GTK_WIDGET_CLASS(g_type_class_peek_parent(klass))->focus;
    klass->focus = &FocusThunk;
    auto* objectClass = G_OBJECT_CLASS(klass);
    parentDispose = G_OBJECT_CLASS(g_type_class_peek_parent(klass))->dispose;
    objectClass->dispose = &DisposeThunk;
  }
}

// Runs when GTK disposes the widget, which can come before the C++ destructor. The cast gives null
// once the wrapper is no longer a PlacedLayout; the parent's dispose must run either way.
void PlacedLayout::DisposeThunk(GObject* object) {
  if (auto* self = dynamic_cast<PlacedLayout*>(Glib::wrap(GTK_WIDGET(object)))) self->unparent_children();
  parentDispose(object);
}

void PlacedLayout::unparent_children() {
  std::vector<Placement> children;
  // Emptying children_ first means a second call, from dispose and then the destructor, finds
  // nothing, so each child is unparented once.
  children.swap(children_);
  for (Placement& p : children) p.widget->unparent();
}

gboolean PlacedLayout::FocusThunk(GtkWidget* widget, GtkDirectionType direction) {
  auto* self = dynamic_cast<PlacedLayout*>(Glib::wrap(widget));
  if (self != nullptr && (direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD)) {
    return self->move_focus_in_tab_order(direction == GTK_DIR_TAB_FORWARD);
  }
  return parentFocus(widget, direction);
}

PlacedLayout::~PlacedLayout() { unparent_children(); }

// The rectangle is in twips. Call order matters: a later child is drawn above earlier ones, and
// the cover test relies on children_ having that same order. A negative tabOrder keeps the child
// out of in_tab_order().
void PlacedLayout::place(Gtk::Widget& child, float left, float top, float width, float height,
                         int tabOrder) {
  children_.push_back({&child, left, top, width, height, tabOrder, false, false});
  child.set_parent(*this);
}

void PlacedLayout::dock_bottom(Gtk::Widget& child, float height) {
  // Left, top and width stay 0 because allocation ignores them for a docked child, and -1 leaves
  // it out of the tab order.
  children_.push_back({&child, 0, 0, 0, height, -1, true, false});
  child.set_parent(*this);
}

PlacedLayout::Placement& PlacedLayout::find(const Gtk::Widget& child) {
  // as_const picks the const overload; without it this function would call itself forever.
  return const_cast<Placement&>(std::as_const(*this).find(child));
}

const PlacedLayout::Placement& PlacedLayout::find(const Gtk::Widget& child) const {
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [&](const Placement& p) { return p.widget == &child; });
  if (it == children_.end()) throw std::logic_error("not a child of this layout");
  return *it;
}

void PlacedLayout::set_child_width(Gtk::Widget& child, float twips) {
  find(child).width = twips;
  // During an allocation the sizeChanged_ callback may call this; the loop that follows it reads
  // the new value, so no further pass is queued.
  if (!allocating_) queue_allocate();
}

void PlacedLayout::set_child_height(Gtk::Widget& child, float twips) {
  find(child).height = twips;
  if (!allocating_) queue_allocate();
}

// Gives the stored twips, not the allocated pixels, so a size raised to the child's minimum does
// not show here.
std::array<float, 4> PlacedLayout::child_rect(const Gtk::Widget& child) const {
  const Placement& p = find(child);
  return {p.left, p.top, p.width, p.height};
}

Gtk::SizeRequestMode PlacedLayout::get_request_mode_vfunc() const {
  return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void PlacedLayout::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural,
                                 int& minimumBaseline, int& naturalBaseline) const {
  // Every child is measured at allocation time; the layout itself asks for
  // nothing, so its window can shrink freely.
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void PlacedLayout::size_allocate_vfunc(int width, int height, int /*baseline*/) {
  allocating_ = true;
  // The callback runs before any child is measured, so it can resize them for this same pass. The
  // size is recorded only when a callback is set, so one set later still hears of the current size
  // at the next allocation.
  if ((width != lastWidth_ || height != lastHeight_) && sizeChanged_) {
    lastWidth_ = width;
    lastHeight_ = height;
    sizeChanged_(width, height);
  }
  double originX = 0, originY = 0;
  // This is the layout's own offset inside origin_. Child positions count from origin_, so with
  // the layout 30 pixels in, a child at 100 pixels goes to x = 70.
  if (origin_ != nullptr) translate_coordinates(*origin_, 0, 0, originX, originY);

  // Where each shown child went, for the cover test.
  std::vector<std::optional<Gtk::Allocation>> areas(children_.size());
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const Placement& p = children_[i];
    if (!p.widget->get_visible()) continue;
    int minWidth, natural, minBaseline, natBaseline, minHeight;
    const int wantHeight = TwipsToPixels(p.height);
    p.widget->measure(Gtk::Orientation::HORIZONTAL, -1, minWidth, natural, minBaseline, natBaseline);
    int w = p.dockedBottom ? width : TwipsToPixels(p.width);
    // GTK wants no child allocated below its minimum: a stored width of 80 pixels with a minimum
    // of 96 becomes 96, and the height is then measured for 96.
    w = std::max(w, minWidth);
    p.widget->measure(Gtk::Orientation::VERTICAL, w, minHeight, natural, minBaseline, natBaseline);
    const int h = std::max(wantHeight, minHeight);
    const int x = p.dockedBottom ? 0 : TwipsToPixels(p.left) - static_cast<int>(std::lround(originX));
    // A docked child sits on the bottom edge: height 300 and h 24 give y = 276.
    const int y = p.dockedBottom ? height - h
                                 : TwipsToPixels(p.top) - static_cast<int>(std::lround(originY));
    areas[i] = Gtk::Allocation(x, y, w, h);
    p.widget->size_allocate(*areas[i], -1);
  }
  // Has to wait for the whole loop, since each child is compared with those placed after it.
  hide_covered_from_screen_readers(areas);
  allocating_ = false;
}

namespace {

bool Contains(const Gtk::Allocation& outer, const Gtk::Allocation& inner) {
  // Shared edges count as inside, so a rectangle contains its equal.
  return inner.get_x() >= outer.get_x() && inner.get_y() >= outer.get_y() &&
         inner.get_x() + inner.get_width() <= outer.get_x() + outer.get_width() &&
         inner.get_y() + inner.get_height() <= outer.get_y() + outer.get_height();
}

}  // namespace

// A child that a later one (drawn above it) covers whole cannot be seen, so
// screen readers are not to read it either; once the cover shrinks or goes
// and part of it shows, they read it again.
void PlacedLayout::hide_covered_from_screen_readers(const std::vector<std::optional<Gtk::Allocation>>& areas) {
  for (std::size_t below = 0; below < children_.size(); ++below) {
    if (!areas[below]) continue;
    bool covered = false;
    for (std::size_t above = below + 1; above < children_.size() && !covered; ++above) {
      // One later child must cover the whole area alone; two that cover half each do not count.
      covered = areas[above] && Contains(*areas[above], *areas[below]);
    }
    Placement& p = children_[below];
    // The accessible state is sent only when it changes.
    if (covered == p.covered) continue;
    p.covered = covered;
    gtk_accessible_update_state(GTK_ACCESSIBLE(p.widget->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, covered, -1);
  }
}

// The pointers lead into children_, so they hold only until a child is added or removed.
std::vector<PlacedLayout::Placement*> PlacedLayout::in_tab_order() {
  std::vector<Placement*> order;
  for (Placement& p : children_) {
    if (p.tabOrder >= 0) order.push_back(&p);
  }
  // Equal numbers keep placement order: tab orders 2, 0, 2, -1 give the second child, the first,
  // then the third.
  std::stable_sort(order.begin(), order.end(),
                   [](const Placement* a, const Placement* b) { return a->tabOrder < b->tabOrder; });
  return order;
}

bool PlacedLayout::move_focus_in_tab_order(bool forward) {
  const auto direction = forward ? Gtk::DirectionType::TAB_FORWARD : Gtk::DirectionType::TAB_BACKWARD;
  std::vector<Placement*> order = in_tab_order();
  if (!forward) std::reverse(order.begin(), order.end());

  // Start with the child that holds the focus now, if any: it may move the
  // focus within itself first.
  const Gtk::Widget* current = get_focus_child();
  auto it = order.begin();
  if (current != nullptr) {
    it = std::find_if(order.begin(), order.end(), [&](const Placement* p) { return p->widget == current; });
    // The focused child has no place in the tab order, as with a docked one, so the search starts
    // at the first stop in the direction of travel.
    if (it == order.end()) it = order.begin();
  }
  for (; it != order.end(); ++it) {
    Gtk::Widget* child = (*it)->widget;
    // child_focus() returns false when the child has no further stop inside, and the loop tries
    // the next child.
    if (child->get_visible() && child->get_child_visible() && child->child_focus(direction)) return true;
  }
  // No wrapping round: false lets GTK carry the focus out of the layout.
  return false;
}

}  // namespace lumarest::gtk

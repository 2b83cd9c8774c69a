// The ports through which the program's handlers reach the window's controls.
//
// Each port speaks the operation names of the control it stands for
// (Navigate, GoBack, Tab, TabCaption, AddItem, ListIndex, ...), so that a
// handler reads like the behaviour it implements. The GTK 4 / WebKitGTK
// implementations live in toolkit/; the unit tests use hand-written fakes.
//
// A platform step that fails throws PlatformError. Only ApplyToActiveBrowser
// swallows it; every other handler lets it reach the toolkit.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumarest::platform {

// The one error type a failing platform step raises.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A control whose container-side size the resize handler sets, in twips.
// Left and Top are never written at run time, so the port offers no way to.
class Sizable {
 public:
  virtual ~Sizable() = default;
  virtual void SetWidth(float twips) = 0;
  virtual void SetHeight(float twips) = 0;
};

// One element of the WebBrowser1 control array.
class Browser : public virtual Sizable {
 public:
  virtual void Navigate(const std::string& url) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Stop() = 0;
  virtual void Refresh() = 0;
  virtual void ExecWB(std::int32_t cmdID, std::int32_t cmdexecopt) = 0;
  virtual std::string LocationURL() const = 0;
};

// ExecWB's command and option as the print button passes them.
inline constexpr std::int32_t OLECMDID_PRINT = 6;
inline constexpr std::int32_t OLECMDEXECOPT_PROMPTUSER = 1;

// The WebBrowser1 control array: elements 0 to kBrowserCount - 1, reached
// by index. The rule that picks the active browser, the resize rule and the
// window all count the browsers with this one constant.
inline constexpr std::int16_t kBrowserCount = 5;

class BrowserArray {
 public:
  virtual ~BrowserArray() = default;
  virtual Browser& Item(std::int16_t index) = 0;
};

// SSTab1.
class TabControl : public virtual Sizable {
 public:
  virtual std::int16_t Tab() const = 0;
  virtual void SetTabCaption(std::int16_t page, const std::string& caption) = 0;
  virtual void SetTabVisible(std::int16_t page, bool visible) = 0;
};

// StatusBar1: the text of a panel, items counted from 1.
class StatusBar {
 public:
  virtual ~StatusBar() = default;
  virtual void SetPanelText(int item, const std::string& text) = 0;
};

// Anything with an editable Text: text boxes and the address box.
class TextBox {
 public:
  virtual ~TextBox() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

// Combo1, whose text both the user and the browsers' progress write.
class AddressBox : public virtual TextBox {
 public:
  // The user is editing the text: the box has the focus, and either text
  // is selected in it, or its text is not the one SetText last wrote and
  // the user has changed it since the last EndUserEdit.
  virtual bool UserIsEditing() const = 0;
  // The user's edit is over (Enter or Go): the text counts as not being
  // edited until the user changes it again.
  virtual void EndUserEdit() = 0;
};

// A sorted list box. AddItem without an index puts the item at its sorted
// place; ListIndex is -1 while nothing is selected.
class ListBox {
 public:
  virtual ~ListBox() = default;
  virtual void AddItem(const std::string& item) = 0;
  virtual std::int16_t ListIndex() const = 0;
  virtual void RemoveItem(std::int16_t index) = 0;
};

// The form itself: its outer size (title bar included) in twips.
class FormWindow {
 public:
  virtual ~FormWindow() = default;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
};

}  // namespace lumarest::platform
